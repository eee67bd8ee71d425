#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Foundation/Unicode.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

// The given name, empty when it was not fetched.
inline std::string givenNameOf(const contacts::Contact& contact) {
    return contact.isKeyAvailable(contacts::ContactKey::givenName) ? contact.givenName() : std::string();
}

// Sections headed by the upper-cased first character of the given name ("" for none), in canonical
// order (so "" first and digits before letters); rows by given name, equal ones in list order, except
// that the rows without a given name go by the full name they show (in book order the demo book's
// hundred such rows read unsorted).
template <class Row, class ContactOf>
std::vector<rx::SectionModel<std::string, Row>> sectionsByGivenName(const std::vector<Row>& rows, ContactOf contactOf) {
    std::map<std::string, std::vector<Row>, bool (*)(const std::string&, const std::string&)> groups(
        [](const std::string& a, const std::string& b) { return foundation::canonicallyLess(a, b); });
    for (const auto& row : rows) groups[foundation::uppercased(foundation::firstGrapheme(givenNameOf(contactOf(row))))].push_back(row);
    std::vector<rx::SectionModel<std::string, Row>> sections;
    for (auto& [key, items] : groups) {
        if (key.empty()) {
            std::vector<std::pair<std::string, Row>> named;
            named.reserve(items.size());
            for (auto& row : items) named.emplace_back(ContactsHelper::fullName(contactOf(row)), std::move(row));
            std::stable_sort(named.begin(), named.end(),
                             [](const auto& a, const auto& b) { return foundation::canonicallyLess(a.first, b.first); });
            items.clear();
            for (auto& entry : named) items.push_back(std::move(entry.second));
        } else {
            std::stable_sort(items.begin(), items.end(), [&contactOf](const Row& a, const Row& b) {
                return foundation::canonicallyLess(givenNameOf(contactOf(a)), givenNameOf(contactOf(b)));
            });
        }
        sections.emplace_back(key, std::move(items));
    }
    return sections;
}

// The list after an address-book change: an item made by `make` for each entry not yet listed, in
// the new list's order, then the items whose entries remain, in their old order, so their ticks survive.
template <class Row, class Entry, class EntryOf, class Make>
std::vector<Row> rebuildKeepingSelection(const std::vector<Row>& current, const std::vector<Entry>& incoming, EntryOf entryOf,
                                         Make make) {
    std::vector<Row> rows;
    for (const auto& entry : incoming)
        if (std::none_of(current.begin(), current.end(), [&](const Row& row) { return entryOf(row) == entry; }))
            rows.push_back(make(entry));
    for (const auto& row : current)
        if (std::find(incoming.begin(), incoming.end(), entryOf(row)) != incoming.end()) rows.push_back(row);
    return rows;
}

// The ticked rows of a live list (rows with an `isSelected` flag and an `input.isSelected` for the
// check box), in row order.
template <class Row>
std::vector<Row> tickedRows(const std::vector<Row>& rows) {
    std::vector<Row> ticked;
    for (const auto& row : rows)
        if (row->isSelected) ticked.push_back(row);
    return ticked;
}

// A live contact list taken anew: its rows, and its selection, which is the ticked rows among them.
// A ticked row whose entry left the list leaves the selection with it, so it is neither counted nor
// deleted by a question asked before it left.
template <class Row>
struct RelistedRows {
    std::vector<Row> rows;
    std::vector<Row> ticked;
};

template <class Row, class Entry, class EntryOf, class Make>
RelistedRows<Row> relistKeepingTicks(const std::vector<Row>& current, const std::vector<Entry>& incoming, EntryOf entryOf, Make make) {
    auto rows = rebuildKeepingSelection(current, incoming, entryOf, make);
    auto ticked = tickedRows(rows);
    return {std::move(rows), std::move(ticked)};
}

// Stores the tick first, so a reader of the flag sees it when the check box hears it.
template <class Row>
void setRowSelected(const Row& row, bool value) {
    row->isSelected = value;
    row->input.isSelected.onNext(value);
}

// Empty search: sections by given name. Otherwise one section "": full names starting with the
// text, then the other names containing it, case aside, each part in list order.
template <class Row, class ContactOf>
std::vector<rx::SectionModel<std::string, Row>> contactSections(const std::vector<Row>& rows, const std::string& search, ContactOf contactOf) {
    if (search.empty()) return sectionsByGivenName(rows, contactOf);
    const auto needle = foundation::lowercased(search);
    std::vector<Row> prefixed, containing;
    for (const auto& row : rows) {
        const auto name = foundation::lowercased(ContactsHelper::fullName(contactOf(row)));
        if (foundation::hasPrefix(name, needle))
            prefixed.push_back(row);
        else if (name.find(needle) != std::string::npos)
            containing.push_back(row);
    }
    prefixed.insert(prefixed.end(), containing.begin(), containing.end());
    return {rx::SectionModel<std::string, Row>(std::string(), std::move(prefixed))};
}

}  // namespace vevizor
