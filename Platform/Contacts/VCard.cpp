/*
 * Turns vCard text into contacts and contacts back into vCard 3.0 text. Reading runs in stages:
 * withoutByteOrderMark gives UTF-8, logicalLines joins folded lines, read gathers parsed
 * properties card by card, and contactFromCard maps a finished card onto a contact. Property
 * values keep their backslash escapes through the first three stages, because a value must be
 * split at its separators before it is unescaped. Writing goes the other way through writeCard,
 * which escapes values and folds lines. read reports problems card by card, while parse throws the
 * first one.
 */
#include "Platform/Contacts/VCard.hpp"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "Platform/Foundation/Data.hpp"

namespace contacts::vcard {

namespace {

// The cast matters: std::toupper is undefined for negative arguments, and bytes of non-ASCII text
// are negative where char is signed.
std::string upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

// Strips spaces and tabs only, so a newline that was decoded into a value stays. Text of nothing
// but blanks gives an empty string.
std::string trim(std::string_view text) {
    size_t start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(start, end - start));
}

// Splits at CR, LF or CRLF. The results are views into `text`, which must outlive them. Empty
// lines are kept, both because logicalLines ends a base64 run at one and because line numbers are
// counted from the positions here.
std::vector<std::string_view> physicalLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // CRLF counts as one line end. Taken as two, it would put an empty line after every
            // real one and cut a base64 run off after its first line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // A last line without a line end still counts; text that ends in a line end gives no extra
    // empty line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The name-and-parameters part ends at the first colon outside a quoted parameter value.
size_t valueColon(std::string_view line) {
    // In `ADR;X-SUBLOCALITY="a:b":;;Main St` the colon between the quotes is passed over and the
    // one after the closing quote is found. A quote that is never closed hides all later colons,
    // which gives npos.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

// The quotes stay in the parts; parseLine removes them from parameter values later. There is
// always at least one part, even for empty text, so callers may use the first without checking.
std::vector<std::string> splitUnquoted(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == separator && !quoted) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// Looks at the unparsed head of a line, because logicalLines must know how to join lines before
// parseLine can run. Both the bare 2.1 form `NOTE;QUOTED-PRINTABLE` and
// `NOTE;ENCODING=QUOTED-PRINTABLE` match.
bool isQuotedPrintable(std::string_view head) {
    for (const auto& part : splitUnquoted(head, ';')) {
        auto text = upper(trim(part));
        if (text == "QUOTED-PRINTABLE" || text == "ENCODING=QUOTED-PRINTABLE") return true;
    }
    return false;
}

bool isBase64(std::string_view head) {
    for (const auto& part : splitUnquoted(head, ';')) {
        auto text = upper(trim(part));
        if (text == "BASE64" || text == "ENCODING=BASE64" || text == "ENCODING=B") return true;
    }
    return false;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Gives raw bytes, not yet text: "=C3=A9" becomes the two bytes C3 A9, and toUtf8 must then read
// them in the property's charset. Soft line breaks are already joined by logicalLines.
std::string decodeQuotedPrintable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An "=" without two hex digits after it is kept as it stands, so "a=b" comes through
        // unchanged.
        if (text[i] == '=' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// U8_NEXT moves the offset on even over ill-formed bytes and reports them as a negative code
// point, so the first one settles the answer.
bool isUtf8(const std::string& text) {
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c < 0) return false;
    }
    return true;
}

// Text in `charset` as UTF-8. Bytes that claim UTF-8 (or nothing) but are not are read as Latin-1,
// as older phones wrote them; text that does not convert is read as Latin-1 too.
std::string toUtf8(const std::string& text, const std::string& charset) {
    auto name = upper(charset);
    if (text.empty()) return text;
    // US-ASCII is a subset of UTF-8, so both take the same check. Text that passes is returned
    // without a conversion.
    if (name.empty() || name == "UTF-8" || name == "US-ASCII") {
        if (isUtf8(text)) return text;
        name = "ISO-8859-1";
    }
    std::string from = name == "ISO-8859-1" ? name : charset;
    UErrorCode status = U_ZERO_ERROR;
    // Four output bytes for each input byte, with a little over for the terminator; the string is
    // cut to the converted length afterwards.
    std::string out(text.size() * 4 + 4, '\0');
    int32_t length = ucnv_convert("UTF-8", from.c_str(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                  static_cast<int32_t>(text.size()), &status);
    // An unknown charset name fails here too and is retried as Latin-1. The retry cannot recurse
    // again, because a failure with Latin-1 itself gives an empty string.
    if (U_FAILURE(status)) return from == "ISO-8859-1" ? std::string() : toUtf8(text, "ISO-8859-1");
    out.resize(static_cast<size_t>(length));
    return out;
}

// Reads one logical line into its group, name, parameters and decoded value.
// `item1.TEL;TYPE=CELL:123` gives the group "item1", the name "TEL", one TYPE parameter and the
// value "123". Throws ParseError for a line without a colon or a name and for base64 that does not
// decode. Backslash escapes stay in the value, since only the consumer knows whether it is one
// text or a list of components.
Property parseLine(std::string_view line) {
    Property property;
    auto colon = valueColon(line);
    if (colon == std::string_view::npos) throw ParseError("a content line has no value: " + std::string(line.substr(0, 40)));
    auto head = splitUnquoted(line.substr(0, colon), ';');
    std::string value(line.substr(colon + 1));
    auto name = trim(head[0]);
    // The last dot divides group and name. The group keeps its case here, so whoever compares
    // groups has to fold it.
    if (auto dot = name.rfind('.'); dot != std::string::npos) {
        property.group = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    property.name = upper(name);
    if (property.name.empty()) throw ParseError("a content line has no name");
    std::string encoding, charset;
    for (size_t i = 1; i < head.size(); ++i) {
        auto part = trim(head[i]);
        if (part.empty()) continue;
        Parameter parameter;
        if (auto equals = part.find('='); equals != std::string::npos) {
            parameter.name = upper(trim(part.substr(0, equals)));
            parameter.value = trim(part.substr(equals + 1));
            // Without its quotes a list such as `TYPE="HOME,FAX"` can be split at the comma by
            // Property::types.
            parameter.value.erase(std::remove(parameter.value.begin(), parameter.value.end(), '"'), parameter.value.end());
        } else {
            // 2.1 allows parameters without a name. `TEL;CELL:` is stored as TYPE=CELL, and the
            // four encoding words are stored as ENCODING, so later code sees one form for both
            // versions.
            auto bare = upper(part);
            if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT") {
                parameter.name = "ENCODING";
            } else {
                parameter.name = "TYPE";
            }
            parameter.value = part;
        }
        if (parameter.name == "ENCODING") encoding = upper(parameter.value);
        if (parameter.name == "CHARSET") charset = parameter.value;
        property.parameters.push_back(std::move(parameter));
    }
    if (encoding == "QUOTED-PRINTABLE") {
        // Decoding comes before the charset conversion because CHARSET describes the decoded
        // bytes, not the "=XX" text.
        value = toUtf8(decodeQuotedPrintable(value), charset);
    } else if (encoding == "BASE64" || encoding == "B") {
        // Joined lines may have brought blanks into the base64 text, so they are dropped before
        // decoding.
        std::string compact;
        for (char c : value)
            if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
        auto data = foundation::Data::fromBase64(compact);
        if (!data) throw ParseError("a base64 value does not decode: " + property.name);
        value.assign(reinterpret_cast<const char*>(data->data()), data->count());
        // Marks the value as raw bytes: it must not be unescaped or converted, and writeCard
        // encodes it again.
        property.binary = true;
    } else {
        value = toUtf8(value, charset);
    }
    property.value = std::move(value);
    return property;
}

}  // namespace

// Collects the types from repeated parameters as well as from comma lists: `TYPE=HOME;TYPE=FAX`
// and `TYPE=home,fax` both give HOME and FAX. The result is in upper case, so callers compare with
// upper-case words.
std::vector<std::string> Property::types() const {
    std::vector<std::string> out;
    for (const auto& parameter : parameters) {
        if (parameter.name != "TYPE") continue;
        for (const auto& part : splitUnquoted(parameter.value, ',')) {
            auto text = upper(trim(part));
            if (!text.empty()) out.push_back(text);
        }
    }
    return out;
}

// "\n" and "\N" become a newline; before any other character the backslash is simply dropped. A
// single backslash at the very end has nothing to escape and is kept.
std::string unescape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            if (next == 'n' || next == 'N') out += '\n';
            else out += next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Splits a structured value at separators that are not escaped, then unescapes each part.
// `Lee\;Kim;Anna` gives "Lee;Kim" and "Anna". There is always at least one part, so parts[0]
// exists even for an empty value.
std::vector<std::string> components(std::string_view value, char separator) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The pair is copied with its backslash, because unescape runs on the whole part
            // later. Dropping the backslash here would make an escaped backslash followed by "n"
            // turn into a newline.
            current += value[i];
            current += value[++i];
        } else if (value[i] == separator) {
            parts.push_back(unescape(current));
            current.clear();
        } else {
            current += value[i];
        }
    }
    parts.push_back(unescape(current));
    return parts;
}

namespace {

// One logical line and the physical line it starts on (from 1).
struct LogicalLine {
    std::string text;
    size_t line;
};

// The text as UTF-8 without a byte-order mark: exports from desktop tools start with one, and some
// write UTF-16.
std::string withoutByteOrderMark(std::string_view text) {
    // substr clamps to the text's length, so a text shorter than the mark just compares unequal.
    auto startsWith = [&](std::string_view mark) { return text.substr(0, mark.size()) == mark; };
    if (startsWith("\xEF\xBB\xBF")) return std::string(text.substr(3));
    const char* from = startsWith("\xFF\xFE") ? "UTF-16LE" : startsWith("\xFE\xFF") ? "UTF-16BE" : nullptr;
    if (!from) return std::string(text);
    auto body = text.substr(2);
    UErrorCode status = U_ZERO_ERROR;
    // A UTF-16 unit of two bytes takes at most three bytes in UTF-8, so twice the input size is
    // enough.
    std::string out(body.size() * 2 + 4, '\0');
    int32_t length = ucnv_convert("UTF-8", from, out.data(), static_cast<int32_t>(out.size()), body.data(),
                                  static_cast<int32_t>(body.size()), &status);
    // Text that does not convert goes on unchanged, and the line reader then deals with it as it
    // is.
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<size_t>(length));
    return out;
}

// Joins physical lines into the lines that parseLine expects. A line that starts with a blank
// continues the previous one, a quoted-printable line that ends in "=" takes in the next, and
// base64 data goes on over unindented lines until an empty line or a line with a colon.
std::vector<LogicalLine> logicalLines(std::string_view text) {
    auto lines = physicalLines(text);
    // Folded continuations, quoted-printable soft breaks, 2.1 base64 runs.
    std::vector<LogicalLine> logical;
    bool base64Run = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto line = lines[i];
        if (!logical.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // Only the first blank belongs to the fold; further ones are part of the value. This
            // test comes before the base64 one, so indented base64 lines are joined here as well.
            logical.back().text.append(line.substr(1));
            continue;
        }
        if (base64Run) {
            if (trim(line).empty()) {
                base64Run = false;
                continue;
            }
            // The base64 alphabet has no colon, so a line with one must be the next property. The
            // run then ends and the line is handled as a new one.
            if (valueColon(line) == std::string_view::npos) {
                logical.back().text.append(trim(line));
                continue;
            }
            base64Run = false;
        }
        if (trim(line).empty()) continue;
        // The number is that of the first physical line, counted from 1, so a message about a
        // folded property points to where it starts.
        logical.push_back({std::string(line), i + 1});
        auto colon = valueColon(line);
        auto head = colon == std::string_view::npos ? line : line.substr(0, colon);
        if (isQuotedPrintable(head)) {
            // The loop tests the joined text again after each step, so a value broken over several
            // lines is gathered whole. The next line is added with its leading blanks, which
            // belong to the text here and do not mark a fold. An "=" on the last line of the text
            // stays.
            while (!logical.back().text.empty() && logical.back().text.back() == '=' && i + 1 < lines.size()) {
                logical.back().text.pop_back();
                logical.back().text.append(lines[++i]);
            }
        } else if (isBase64(head)) {
            base64Run = true;
        }
    }
    return logical;
}

// A card being read: what it holds so far and the first thing found wrong in it.
struct OpenCard {
    Card card;
    size_t beginLine = 0;
    std::optional<Problem> fault;
    int nested = 0;            // an agent's card inside this one (2.1 writes "AGENT:" and the card)
    bool agentPending = false;  // the last line was an empty AGENT value

    // "card "Anna Lee" at line 12", from the name lines read so far.
    std::string description() const {
        // FN wins over N wherever it stands: it replaces a name built from N and ends the search.
        std::string name;
        for (const auto& property : card.properties) {
            if (property.name == "FN" && !trim(property.value).empty()) {
                name = trim(unescape(property.value));
                break;
            }
            if (property.name == "N" && name.empty()) {
                auto parts = components(property.value);
                // N is stored family name first. The indexes 1, 2 and 0 put given and middle name
                // before it, so `Lee;Anna;;;` reads as "Anna Lee".
                for (size_t index : {size_t(1), size_t(2), size_t(0)}) {
                    if (index >= parts.size() || trim(parts[index]).empty()) continue;
                    name += (name.empty() ? "" : " ") + trim(parts[index]);
                }
            }
        }
        return "the card at line " + std::to_string(beginLine) + (name.empty() ? "" : " (\"" + name + "\")");
    }

    // Keeps the first fault only, so later ones, often its consequences, do not replace it.
    void fail(size_t line, const std::string& reason) {
        if (!fault) fault = Problem{line, reason};
    }

    // The problem that keeps the card out, with the card named; none for a good card.
    std::optional<Problem> problem() const {
        if (!fault) return std::nullopt;
        return Problem{fault->line, description() + ": " + fault->message};
    }
};

// A card without a VERSION line is accepted.
bool readableVersion(const std::string& version) { return version.empty() || version == "2.1" || version == "3.0"; }

}  // namespace

ReadResult read(std::string_view raw, size_t maximumBytes) {
    ReadResult result;
    if (raw.size() > maximumBytes) {
        result.problems.push_back({0, "the vCard text is too long"});
        return result;
    }
    auto text = withoutByteOrderMark(raw);
    std::optional<OpenCard> current;
    // Files the open card under cards or problems and leaves none open. It may only be called
    // while a card is open. The version is checked here because the VERSION line may stand
    // anywhere in the card; a fault found earlier is the one reported.
    auto close = [&] {
        if (!readableVersion(current->card.version))
            current->fail(current->beginLine, "vCard " + current->card.version + " is not read (2.1 and 3.0 are)");
        if (auto problem = current->problem()) result.problems.push_back(std::move(*problem));
        else result.cards.push_back(std::move(current->card));
        current.reset();
    };
    for (const auto& [line, number] : logicalLines(text)) {
        auto colon = valueColon(line);
        if (colon != std::string::npos) {
            auto name = upper(trim(std::string_view(line).substr(0, colon)));
            auto value = upper(trim(std::string_view(line).substr(colon + 1)));
            if (name == "BEGIN" && value == "VCARD") {
                // A BEGIN directly after an empty AGENT value opens the agent's card inside this
                // one. Counting it lets its END close the inner card, where it would otherwise end
                // the outer one too early.
                if (current && current->agentPending) {
                    ++current->nested;
                    current->agentPending = false;
                    continue;
                }
                // A BEGIN at any other place means the open card was never finished. It is filed
                // as a problem and the new card starts fresh, so the damage stays within one card.
                if (current) {
                    current->fail(current->beginLine, "it has no END:VCARD before the next card");
                    close();
                }
                current.emplace();
                current->beginLine = number;
                continue;
            }
            if (name == "END" && value == "VCARD") {
                if (current && current->nested > 0) --current->nested;
                else if (current) close();
                continue;
            }
        }
        // Skips text outside any card and everything in an agent's card, so that the agent's name
        // and numbers do not mix with the owner's.
        if (!current || current->nested > 0) continue;
        // Only the line directly before a BEGIN may announce an agent, so each property read first
        // clears the flag.
        current->agentPending = false;
        try {
            auto property = parseLine(line);
            // The version is kept apart from the properties, so contactFromCard never meets it and
            // cannot report it as unmapped.
            if (property.name == "VERSION") current->card.version = trim(property.value);
            else {
                current->agentPending = property.name == "AGENT" && trim(property.value).empty();
                current->card.properties.push_back(std::move(property));
            }
        } catch (const ParseError& error) {
            // The rest of the card is still read, so that its name can be told.
            current->fail(number, error.what());
        }
    }
    if (current) {
        // The text ended inside a card. A fault noted earlier in that card still takes precedence.
        current->fail(current->beginLine, "it has no END:VCARD");
        close();
    }
    return result;
}

std::vector<Card> parse(std::string_view text, size_t maximumBytes) {
    auto result = read(text, maximumBytes);
    if (!result.problems.empty()) {
        const auto& first = result.problems.front();
        throw ParseError(first.line ? "line " + std::to_string(first.line) + ": " + first.message : first.message);
    }
    return std::move(result.cards);
}

// ---- cards to contacts

namespace {

// Accepts a full date with or without dashes and a date without a year. "1985-04-12T00:00:00Z" is
// cut at the "T" and leaves the digits 19850412, while "--04-12" gives month 4 and day 12.
// Anything else, such as "1985-04" or a written month, gives nothing, and the caller then treats
// the property as unmapped.
std::optional<foundation::DateComponents> parseDate(std::string_view raw) {
    auto text = trim(raw);
    if (auto t = text.find('T'); t != std::string::npos) text = text.substr(0, t);
    std::string digits;
    // The leading dashes must be noted before the loop drops all dashes.
    bool noYear = text.rfind("--", 0) == 0;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        else if (c != '-') return std::nullopt;
    foundation::DateComponents date;
    try {
        if (noYear && digits.size() == 4) {
            date.month = std::stoi(digits.substr(0, 2));
            date.day = std::stoi(digits.substr(2, 2));
        } else if (!noYear && digits.size() == 8) {
            date.year = std::stoi(digits.substr(0, 4));
            date.month = std::stoi(digits.substr(4, 2));
            date.day = std::stoi(digits.substr(6, 2));
            if (*date.year == 1604) date.year.reset();  // the year phones write for "no year"
        } else {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Both branches that get here have set month and day, so they can be read without a check.
    if (*date.month < 1 || *date.month > 12 || *date.day < 1 || *date.day > 31) return std::nullopt;
    return date;
}

// Names are compared exactly, and parseLine stores them in upper case, so callers must ask in
// upper case. The first parameter with the name wins.
std::optional<std::string> parameter(const Property& property, const std::string& name) {
    for (const auto& p : property.parameters)
        if (p.name == name) return p.value;
    return std::nullopt;
}

bool hasType(const std::vector<std::string>& types, const char* type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Derives a label from the TYPE parameters. Order decides where several types apply, with the more
// specific first; no known type gives no label.
std::optional<std::string> standardLabel(const Property& property) {
    auto types = property.types();
    bool fax = hasType(types, "FAX");
    if (property.name == "TEL") {
        // Fax comes before the plain places: HOME with FAX is a home fax, and would be labelled as
        // the home number if HOME were tested first.
        if (fax && hasType(types, "HOME")) return "_$!<HomeFAX>!$_";
        if (fax && hasType(types, "WORK")) return "_$!<WorkFAX>!$_";
        if (fax) return "_$!<OtherFAX>!$_";
        // An iPhone number often carries CELL as well, so it has to be tested before the mobile
        // types.
        if (hasType(types, "IPHONE")) return labels::iPhone;
        if (hasType(types, "CELL") || hasType(types, "MOBILE")) return labels::mobile;
        if (hasType(types, "MAIN")) return labels::main;
        if (hasType(types, "PAGER")) return "_$!<Pager>!$_";
    }
    if (property.name == "URL" && hasType(types, "HOMEPAGE")) return "_$!<HomePage>!$_";
    // Reached by other properties and by numbers with no telephone type. `TEL;TYPE=HOME,CELL` has
    // already returned as mobile.
    if (hasType(types, "HOME")) return labels::home;
    if (hasType(types, "WORK")) return labels::work;
    if (hasType(types, "OTHER")) return labels::other;
    return std::nullopt;
}

}  // namespace

// Maps a card's properties onto contact fields. Where a single-valued field is given twice, the
// later property wins, whereas lists and notes gather all. Properties that find no field are
// copied to `unmapped` if the caller passed one; null means they are dropped.
MutableContact contactFromCard(const Card& card, std::vector<Property>* unmapped) {
    // Labels are collected in a pass of their own, because an X-ABLabel line usually follows the
    // value it belongs to. Groups are compared in upper case, so "Item1" and "item1" match.
    std::map<std::string, std::string> groupLabels;
    for (const auto& property : card.properties)
        if (property.name == "X-ABLABEL" && !property.group.empty()) groupLabels[upper(property.group)] = unescape(property.value);
    auto labelOf = [&](const Property& property) -> std::optional<std::string> {
        // The group's own label is exact and goes before one guessed from TYPE, which cannot
        // express custom labels.
        if (!property.group.empty())
            if (auto found = groupLabels.find(upper(property.group)); found != groupLabels.end()) return found->second;
        return standardLabel(property);
    };
    // Binary values are raw bytes, in which a backslash is data, so they are not unescaped.
    auto text = [](const Property& property) { return property.binary ? property.value : unescape(property.value); };

    MutableContact contact;
    Contact::Fields f;
    std::optional<std::string> formattedName;
    std::vector<std::string> notes;
    bool showAsCompany = false;
    for (const auto& property : card.properties) {
        const auto& name = property.name;
        bool mapped = true;
        if (name == "N") {
            auto parts = components(property.value);
            // Short values such as `Lee;Anna` are filled up with empty parts, so that all five
            // indexes are valid. The maximum keeps longer lists from being cut.
            parts.resize(std::max<size_t>(parts.size(), 5));
            f.familyName = parts[0];
            f.givenName = parts[1];
            f.middleName = parts[2];
            f.namePrefix = parts[3];
            f.nameSuffix = parts[4];
        } else if (name == "FN") {
            formattedName = text(property);
        } else if (name == "NICKNAME") {
            f.nickname = text(property);
        } else if (name == "ORG") {
            auto parts = components(property.value);
            f.organizationName = parts[0];
            if (parts.size() > 1) f.departmentName = parts[1];
        } else if (name == "TITLE") {
            f.jobTitle = text(property);
        } else if (name == "NOTE") {
            notes.push_back(text(property));
        } else if (name == "BDAY") {
            f.birthday = parseDate(property.value);
            // A date that cannot be read is passed on as unmapped and so is not lost.
            mapped = f.birthday.has_value();
        } else if (name == "X-ALTBDAY") {
            f.nonGregorianBirthday = parseDate(property.value);
            if (f.nonGregorianBirthday)
                if (auto era = parameter(property, "X-ERA")) f.nonGregorianBirthday->era = std::atoll(era->c_str());
            mapped = f.nonGregorianBirthday.has_value();
        } else if (name == "PHOTO" && property.binary) {
            // Only photos held in the card arrive here. A PHOTO that gives a link is not binary
            // and falls through to the unmapped ones.
            f.imageData = foundation::Data(reinterpret_cast<const uint8_t*>(property.value.data()), property.value.size());
        } else if (name == "TEL") {
            f.phoneNumbers.push_back(LabeledValue<PhoneNumber>::make(labelOf(property), {trim(text(property))}));
        } else if (name == "EMAIL") {
            f.emailAddresses.push_back(LabeledValue<std::string>::make(labelOf(property), trim(text(property))));
        } else if (name == "URL") {
            f.urlAddresses.push_back(LabeledValue<std::string>::make(labelOf(property), trim(text(property))));
        } else if (name == "ADR") {
            auto parts = components(property.value);
            // ADR has seven components: post office box, extended address, street, city, state,
            // postal code and country. Missing ones are filled with empty text.
            parts.resize(std::max<size_t>(parts.size(), 7));
            PostalAddress address;
            std::string street;
            // The contact has one street field, so the first three components go into it on lines
            // of their own and empty ones are left out. `;;Main St 5;Berlin` gives just "Main St
            // 5".
            for (const auto& piece : {parts[0], parts[1], parts[2]})
                if (!piece.empty()) street += (street.empty() ? "" : "\n") + piece;
            address.street = street;
            address.city = parts[3];
            address.state = parts[4];
            address.postalCode = parts[5];
            address.country = parts[6];
            address.subLocality = parameter(property, "X-SUBLOCALITY").value_or("");
            address.subAdministrativeArea = parameter(property, "X-SUBADMINISTRATIVEAREA").value_or("");
            address.isoCountryCode = parameter(property, "X-COUNTRYCODE").value_or("");
            f.postalAddresses.push_back(LabeledValue<PostalAddress>::make(labelOf(property), std::move(address)));
        } else if (name == "X-ABDATE" || name == "ANNIVERSARY" || name == "X-ANNIVERSARY") {
            auto date = parseDate(property.value);
            mapped = date.has_value();
            if (date) {
                auto label = labelOf(property);
                // The two anniversary properties say by their name what the date is; an X-ABDATE
                // without a label stays without one.
                if (!label && name != "X-ABDATE") label = labels::anniversary;
                f.dates.push_back(LabeledValue<foundation::DateComponents>::make(label, *date));
            }
        } else if (name == "X-SOCIALPROFILE") {
            auto types = property.types();
            SocialProfile profile{trim(text(property)), parameter(property, "X-USER").value_or(""),
                                  parameter(property, "X-USERID").value_or(""), ""};
            for (const auto& p : property.parameters)
                if (p.name == "TYPE") profile.service = p.value;
            f.socialProfiles.push_back(LabeledValue<SocialProfile>::make(labelOf(property), std::move(profile)));
        } else if (name == "IMPP") {
            auto value = trim(text(property));
            auto service = parameter(property, "X-SERVICE-TYPE").value_or("");
            // With no service parameter the scheme serves as one: "xmpp:anna" gives the service
            // "xmpp" and the name "anna". With a service given, the prefix is removed only if it
            // repeats that service, as in "skype:anna" for "Skype"; any other colon is taken as
            // part of the name.
            if (auto colon = value.find(':'); colon != std::string::npos && service.empty()) {
                service = value.substr(0, colon);
                value = value.substr(colon + 1);
            } else if (colon != std::string::npos && equalsIgnoringCase(value.substr(0, colon), service)) {
                value = value.substr(colon + 1);
            }
            f.instantMessageAddresses.push_back(LabeledValue<InstantMessageAddress>::make(labelOf(property), {value, service}));
        } else if (name == "X-AIM" || name == "X-JABBER" || name == "X-SKYPE" || name == "X-SKYPE-USERNAME" ||
                   name == "X-ICQ" || name == "X-MSN" || name == "X-YAHOO" || name == "X-QQ" || name == "X-GTALK") {
            // Every name tested in the condition above needs an entry here, since at() throws for
            // a missing key.
            static const std::map<std::string, std::string> services{
                {"X-AIM", "AIM"}, {"X-JABBER", "Jabber"}, {"X-SKYPE", "Skype"}, {"X-SKYPE-USERNAME", "Skype"},
                {"X-ICQ", "ICQ"}, {"X-MSN", "MSN"}, {"X-YAHOO", "Yahoo"}, {"X-QQ", "QQ"}, {"X-GTALK", "GoogleTalk"}};
            f.instantMessageAddresses.push_back(
                LabeledValue<InstantMessageAddress>::make(labelOf(property), {trim(text(property)), services.at(name)}));
        } else if (name == "X-ABRELATEDNAMES") {
            f.contactRelations.push_back(LabeledValue<ContactRelation>::make(labelOf(property), {text(property)}));
        } else if (name == "X-PHONETIC-FIRST-NAME") {
            f.phoneticGivenName = text(property);
        } else if (name == "X-PHONETIC-MIDDLE-NAME") {
            f.phoneticMiddleName = text(property);
        } else if (name == "X-PHONETIC-LAST-NAME") {
            f.phoneticFamilyName = text(property);
        } else if (name == "X-MAIDENNAME") {
            f.previousFamilyName = text(property);
        } else if (name == "X-ABSHOWAS") {
            showAsCompany = equalsIgnoringCase(trim(property.value), "COMPANY");
        } else if (name == "X-ANDROID-CUSTOM") {
            auto parts = components(property.value);
            // The first component tells what kind of Android entry this is and the second holds
            // its value. Kinds other than these two are unmapped.
            if (parts.size() > 1 && parts[0] == "vnd.android.cursor.item/nickname") f.nickname = parts[1];
            else if (parts.size() > 1 && parts[0] == "vnd.android.cursor.item/relation")
                f.contactRelations.push_back(LabeledValue<ContactRelation>::make(std::nullopt, {parts[1]}));
            else mapped = false;
        } else if (name == "X-ABLABEL" || name == "PRODID" || name == "REV" || name == "LABEL") {
            // Labels are read with their group; the rest describes the file, not the person.
        } else {
            mapped = false;
        }
        if (!mapped && unmapped) unmapped->push_back(property);
    }
    // FN is only a fallback, used when neither a name nor an organisation was given. It goes whole
    // into the given name, because it does not say where the family name starts.
    if (f.givenName.empty() && f.familyName.empty() && f.middleName.empty() && f.organizationName.empty() && formattedName)
        f.givenName = *formattedName;
    // Several NOTE properties become one note, a line break between each two.
    for (size_t i = 0; i < notes.size(); ++i) f.note += (i ? "\n" : "") + notes[i];
    f.contactType = showAsCompany ? ContactType::organization : ContactType::person;
    // The contact has an empty identifier, as a card carries none that is read here. `f` is moved
    // from and must not be used after this.
    MutableContact made(Contact::make("", std::move(f), Contact::everyKey()));
    return made;
}

// ---- contacts to cards

namespace {

// The reverse of unescape, with one difference: CR is dropped, so a CRLF in the text comes out as
// a single "\n". Separators must be escaped so that components does not split the value there.
std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// Parameter values have no backslash escapes, so quotes and line breaks are removed and a value
// with ";", ":" or "," is put in quotes. `Mitte; Nord` becomes `"Mitte; Nord"`, which valueColon
// and splitUnquoted pass over on reading.
std::string quoteParameter(std::string_view value) {
    std::string clean;
    for (char c : value)
        if (c != '"' && c != '\n' && c != '\r') clean += c;
    if (clean.find_first_of(";:,") != std::string::npos) return "\"" + clean + "\"";
    return clean;
}

// Writes the forms parseDate reads: "1985-04-12" with a year and "--04-12" without. A missing
// month or day is written as 01.
std::string dateText(const foundation::DateComponents& date) {
    char buffer[32];
    if (date.year)
        std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(*date.year),
                      static_cast<long long>(date.month.value_or(1)), static_cast<long long>(date.day.value_or(1)));
    else
        std::snprintf(buffer, sizeof buffer, "--%02lld-%02lld", static_cast<long long>(date.month.value_or(1)),
                      static_cast<long long>(date.day.value_or(1)));
    return buffer;
}

// The reverse of standardLabel. A custom label has no type and gives nothing; its text travels in
// the X-ABLabel line alone. When a label is added to one of the two, the other needs it as well.
std::optional<std::string> typeForLabel(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    static const std::map<std::string, std::string> types{
        {labels::home, "HOME"},         {labels::work, "WORK"},         {labels::other, "OTHER"},
        {labels::mobile, "CELL"},       {labels::iPhone, "IPHONE"},     {labels::main, "MAIN"},
        {"_$!<HomeFAX>!$_", "HOME,FAX"}, {"_$!<WorkFAX>!$_", "WORK,FAX"}, {"_$!<OtherFAX>!$_", "FAX"},
        {"_$!<Pager>!$_", "PAGER"},     {"_$!<HomePage>!$_", "HOMEPAGE"}};
    if (auto found = types.find(*label); found != types.end()) return found->second;
    return std::nullopt;
}

// Folds at 75 octets without cutting a UTF-8 sequence.
void appendFolded(std::string& out, const std::string& line) {
    size_t start = 0;
    size_t limit = 75;
    while (line.size() - start > limit) {
        // `cut` is the first byte of the next piece. If a two-byte character lies at offsets 74
        // and 75, offset 75 is a continuation byte, so the cut moves back to 74 and the character
        // goes whole to the next line.
        size_t cut = start + limit;
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        if (cut == start) cut = start + limit;  // no character boundary in reach: cut the bytes
        out.append(line, start, cut - start);
        out += "\r\n ";
        start = cut;
        // The blank that starts a continuation counts towards the 75, which leaves 74 for text. A
        // line of 200 ASCII characters is written as 75, 74 and 51.
        limit = 74;
    }
    out.append(line, start, std::string::npos);
    out += "\r\n";
}

}  // namespace

// Writes one card, and after the contact's own fields the properties in `extra`, which take the
// form contactFromCard hands out as unmapped. All lines go through `line`, so each is folded and
// ends in CRLF.
std::string writeCard(const Contact& contact, const std::vector<Property>& extra) {
    const auto& f = contact.fieldsForStorage();
    auto has = [&](ContactKey key) { return contact.isKeyAvailable(key); };
    std::string out;
    auto line = [&](const std::string& text) { appendFolded(out, text); };
    int item = 0;
    // Every labelled value goes in a group of its own with its exact label, and a TYPE for readers
    // that know only those.
    auto labelled = [&](const std::string& name, const std::optional<std::string>& label, const std::string& parameters,
                        const std::string& value) {
        // The value arrives already escaped, since an address has separators that must stay bare.
        // The first home number comes out as `item1.TEL;TYPE=HOME:` and the number, followed by
        // `item1.X-ABLabel:` and the label.
        auto type = typeForLabel(label);
        std::string typeParameter = type ? ";TYPE=" + *type : "";
        if (!label) {
            line(name + parameters + typeParameter + ":" + value);
            return;
        }
        // The counter runs through the whole card, so no two labelled values share a group and
        // contactFromCard can pair each with its own label.
        std::string group = "item" + std::to_string(++item);
        line(group + "." + name + parameters + typeParameter + ":" + value);
        line(group + ".X-ABLabel:" + escape(*label));
    };
    line("BEGIN:VCARD");
    line("VERSION:3.0");
    // N and FN are written even when empty, because vCard 3.0 requires both.
    line("N:" + escape(f.familyName) + ";" + escape(f.givenName) + ";" + escape(f.middleName) + ";" +
         escape(f.namePrefix) + ";" + escape(f.nameSuffix));
    std::string full;
    for (const auto* part : {&f.namePrefix, &f.givenName, &f.middleName, &f.familyName, &f.nameSuffix})
        if (!part->empty()) full += (full.empty() ? "" : " ") + *part;
    // Without a personal name the organisation stands in as the name to show.
    if (full.empty()) full = f.organizationName;
    line("FN:" + escape(full));
    // Leaves out empty values and keys the contact was not fetched with, so a partial contact does
    // not appear to have an empty field.
    auto textLine = [&](ContactKey key, const char* name, const std::string& value) {
        if (has(key) && !value.empty()) line(std::string(name) + ":" + escape(value));
    };
    textLine(ContactKey::nickname, "NICKNAME", f.nickname);
    textLine(ContactKey::phoneticGivenName, "X-PHONETIC-FIRST-NAME", f.phoneticGivenName);
    textLine(ContactKey::phoneticMiddleName, "X-PHONETIC-MIDDLE-NAME", f.phoneticMiddleName);
    textLine(ContactKey::phoneticFamilyName, "X-PHONETIC-LAST-NAME", f.phoneticFamilyName);
    textLine(ContactKey::previousFamilyName, "X-MAIDENNAME", f.previousFamilyName);
    if (!f.organizationName.empty() || !f.departmentName.empty())
        line("ORG:" + escape(f.organizationName) + (f.departmentName.empty() ? "" : ";" + escape(f.departmentName)));
    textLine(ContactKey::jobTitle, "TITLE", f.jobTitle);
    textLine(ContactKey::note, "NOTE", f.note);
    if (has(ContactKey::birthday) && f.birthday) line("BDAY:" + dateText(*f.birthday));
    if (has(ContactKey::nonGregorianBirthday) && f.nonGregorianBirthday)
        line("X-ALTBDAY" + (f.nonGregorianBirthday->era ? ";X-ERA=" + std::to_string(*f.nonGregorianBirthday->era) : "") +
             ":" + dateText(*f.nonGregorianBirthday));
    for (const auto& phone : f.phoneNumbers) labelled("TEL", phone.label, "", escape(phone.value.stringValue));
    // INTERNET comes in addition to the label's type; the two TYPE parameters are read back as one
    // list.
    for (const auto& email : f.emailAddresses) labelled("EMAIL", email.label, ";TYPE=INTERNET", escape(email.value));
    for (const auto& address : f.postalAddresses) {
        const auto& a = address.value;
        std::string parameters;
        if (!a.subLocality.empty()) parameters += ";X-SUBLOCALITY=" + quoteParameter(a.subLocality);
        if (!a.subAdministrativeArea.empty())
            parameters += ";X-SUBADMINISTRATIVEAREA=" + quoteParameter(a.subAdministrativeArea);
        if (!a.isoCountryCode.empty()) parameters += ";X-COUNTRYCODE=" + quoteParameter(a.isoCountryCode);
        // The post office box and extended address stay empty, and the whole street goes into the
        // third component. Its line breaks are escaped, so reading gives the same street text
        // back.
        labelled("ADR", address.label, parameters,
                 ";;" + escape(a.street) + ";" + escape(a.city) + ";" + escape(a.state) + ";" + escape(a.postalCode) + ";" +
                     escape(a.country));
    }
    for (const auto& url : f.urlAddresses) labelled("URL", url.label, "", escape(url.value));
    for (const auto& date : f.dates) labelled("X-ABDATE", date.label, "", dateText(date.value));
    for (const auto& profile : f.socialProfiles) {
        const auto& p = profile.value;
        std::string parameters;
        if (!p.service.empty()) parameters += ";TYPE=" + quoteParameter(p.service);
        if (!p.username.empty()) parameters += ";X-USER=" + quoteParameter(p.username);
        if (!p.userIdentifier.empty()) parameters += ";X-USERID=" + quoteParameter(p.userIdentifier);
        labelled("X-SOCIALPROFILE", profile.label, parameters, escape(p.urlString));
    }
    for (const auto& im : f.instantMessageAddresses)
        labelled("IMPP", im.label, im.value.service.empty() ? "" : ";X-SERVICE-TYPE=" + quoteParameter(im.value.service),
                 escape(im.value.username));
    for (const auto& relation : f.contactRelations) labelled("X-ABRELATEDNAMES", relation.label, "", escape(relation.value.name));
    if (has(ContactKey::contactType) && f.contactType == ContactType::organization) line("X-ABShowAs:COMPANY");
    if (has(ContactKey::imageData) && f.imageData && !f.imageData->isEmpty())
        line("PHOTO;ENCODING=b:" + f.imageData->base64EncodedString());
    for (const auto& property : extra) {
        std::string text = property.group.empty() ? property.name : property.group + "." + property.name;
        // The value was decoded when it was read, so its old encoding and charset no longer hold.
        // Binary values get a new ENCODING below.
        for (const auto& p : property.parameters)
            if (p.name != "ENCODING" && p.name != "CHARSET") text += ";" + p.name + "=" + quoteParameter(p.value);
        if (property.binary) {
            text += ";ENCODING=b:" + foundation::Data(reinterpret_cast<const uint8_t*>(property.value.data()),
                                                     property.value.size()).base64EncodedString();
        } else {
            text += ":";
            // The text still has the escapes it was read with, and escaping it again would double
            // them. Only a real newline, which quoted-printable can leave behind, is replaced,
            // because it would end the line.
            for (char c : property.value) text += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        line(text);
    }
    line("END:VCARD");
    return out;
}

// The cards simply follow one another, in the order of the contacts; an empty list gives empty
// text.
std::string write(const std::vector<Contact>& contacts) {
    std::string out;
    for (const auto& contact : contacts) out += writeCard(contact);
    return out;
}

}  // namespace contacts::vcard
