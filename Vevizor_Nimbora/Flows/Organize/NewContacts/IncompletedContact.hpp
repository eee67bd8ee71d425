#pragma once

#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"

namespace vevizor {

// What an incomplete contact lacks: a name; a phone number (it has an e-mail address); both a phone
// number and an e-mail address.
enum class IncompletedType { name, number, emailNumber };

std::string rawValue(IncompletedType type);

// One entry of the incomplete list. A contact without a name and without a number has two entries.
struct IncompletedContact {
    IncompletedType type;
    contacts::Contact value;
    bool operator==(const IncompletedContact&) const = default;
};

}  // namespace vevizor
