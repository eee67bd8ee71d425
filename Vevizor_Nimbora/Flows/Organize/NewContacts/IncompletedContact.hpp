#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"

namespace vevizor {

// What an incomplete contact lacks: a name; a phone number (it has an e-mail address); both a phone
// number and an e-mail address.
enum class IncompletedType { name, number, emailNumber };

std::string rawValue(IncompletedType type);

// The texts both incomplete-contact lists show: what a kind lacks, in place of the missing field.
std::string missingInformationTitle(IncompletedType type);
// Whether the missing information takes the first line (the name) rather than the second.
inline bool lacksName(IncompletedType type) { return type == IncompletedType::name; }
// None when the contact has none or the key was not fetched.
std::optional<std::string> firstPhoneNumber(const contacts::Contact& contact);
std::optional<std::string> firstEmailAddress(const contacts::Contact& contact);

// One entry of the incomplete list. A contact without a name and without a number has two entries.
struct IncompletedContact {
    IncompletedType type;
    contacts::Contact value;
    bool operator==(const IncompletedContact&) const = default;
};

}  // namespace vevizor
