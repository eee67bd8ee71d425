#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"
#include "tests/Vevizor_Nimbora/Flows/Organize/NewContacts/ContactsFlowSupport.hpp"

namespace vevizor::testing {

// `count` contacts named prefix0, prefix1... sharing one phone number, as a group is listed.
inline ContactList members(const std::string& prefix, int count) {
    ContactList list;
    for (int i = 0; i < count; ++i) list.push_back(person(prefix + std::to_string(i), "", {"1"}));
    return list;
}

}  // namespace vevizor::testing
