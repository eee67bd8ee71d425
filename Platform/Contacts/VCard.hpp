#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Contacts/Contact.hpp"

namespace contacts::vcard {

// One content line: group, name (upper-cased), parameters (names upper-cased, values as written) and
// the value decoded from its transfer encoding (quoted-printable, base64) and charset into UTF-8.
// Escapes are left in the value: structured values are split with `components`.
struct Parameter {
    std::string name;   // "TYPE" for 2.1's bare types (TEL;CELL)
    std::string value;
    bool operator==(const Parameter&) const = default;
};

struct Property {
    std::string group;
    std::string name;
    std::vector<Parameter> parameters;
    std::string value;     // text; for binary values the raw bytes
    bool binary = false;   // value holds decoded base64 bytes

    // Values of parameters named `name`, TYPE lists split at commas, upper-cased.
    std::vector<std::string> types() const;
    bool operator==(const Property&) const = default;
};

struct Card {
    std::string version;  // "2.1", "3.0" or "4.0" as written
    std::vector<Property> properties;
};

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What keeps a card out of a read: the physical line it was found on (from 1; 0 for the whole text)
// and a message naming the card ("the card at line 12 ("Anna Lee"): a content line has no value").
struct Problem {
    size_t line = 0;
    std::string message;
};

struct ReadResult {
    std::vector<Card> cards;        // the good ones, in file order
    std::vector<Problem> problems;  // one for each card left out, in file order
};

// Reads every card of a .vcf text it can: 2.1 (bare types, quoted-printable with soft line breaks,
// base64 ending at a blank line, CHARSET) and 3.0 (folding, escapes, ENCODING=b), after a UTF-8 or
// UTF-16 byte-order mark. Lines outside a card are skipped. A card with a line that does not read,
// without END, or of another version (4.0) is left out with a problem; a text over `maximumBytes`
// reads nothing.
ReadResult read(std::string_view text, size_t maximumBytes = 64 * 1024 * 1024);
// The same, all or nothing: the first problem throws ParseError.
std::vector<Card> parse(std::string_view text, size_t maximumBytes = 64 * 1024 * 1024);

// A structured or list value split at unescaped `separator`, each part unescaped (\n, \, \; \\).
std::vector<std::string> components(std::string_view value, char separator = ';');
std::string unescape(std::string_view value);

// The contact a card describes: names, organisation, phones, e-mails, URLs, addresses, dates,
// photo, notes and the extensions phones write (phonetic names, maiden name, social profiles,
// related names, labels of grouped properties). The card's X- properties the contact has no field
// for stay in the card; `unmapped` receives them.
MutableContact contactFromCard(const Card& card, std::vector<Property>* unmapped = nullptr);

// Writes contacts as vCard 3.0, folded at 75 octets, with every field of the contact and the
// `extra` properties appended to each card that has them.
std::string write(const std::vector<Contact>& contacts);
std::string writeCard(const Contact& contact, const std::vector<Property>& extra = {});

}  // namespace contacts::vcard
