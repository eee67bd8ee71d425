#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Platform/Rx/SectionModel.hpp"

namespace vevizor {

// The given name, empty when it was not fetched.
inline std::string givenNameOf(const contacts::Contact& contact) {
    return contact.isKeyAvailable(contacts::ContactKey::givenName) ? contact.givenName() : std::string();
}

// Sections headed by the upper-cased first character of the given name ("" for none), in canonical
// order (so "" first and digits before letters); rows by given name, equal ones in list order.
template <class Row, class ContactOf>
std::vector<rx::SectionModel<std::string, Row>> sectionsByGivenName(const std::vector<Row>& rows, ContactOf contactOf) {
    std::map<std::string, std::vector<Row>, bool (*)(const std::string&, const std::string&)> groups(
        [](const std::string& a, const std::string& b) { return foundation::canonicallyLess(a, b); });
    for (const auto& row : rows) groups[foundation::uppercased(foundation::firstGrapheme(givenNameOf(contactOf(row))))].push_back(row);
    std::vector<rx::SectionModel<std::string, Row>> sections;
    for (auto& [key, items] : groups) {
        std::stable_sort(items.begin(), items.end(), [&contactOf](const Row& a, const Row& b) {
            return foundation::canonicallyLess(givenNameOf(contactOf(a)), givenNameOf(contactOf(b)));
        });
        sections.emplace_back(key, std::move(items));
    }
    return sections;
}

}  // namespace vevizor
