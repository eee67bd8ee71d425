/*
 * Supplies the texts of a duplicate group's rows and passes selection changes on to the cells. The
 * ordinary and the merged name row share one phone formatter and differ only in whether repeats
 * are dropped.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/ContactCellViewModel.hpp"

#include <algorithm>
#include <vector>

#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

std::string ContactTexts::phoneNumbers(const contacts::Contact& contact, bool distinct) {
    if (!contact.isKeyAvailable(contacts::ContactKey::phoneNumbers)) return {};
    std::vector<std::string> texts;
    for (const auto& number : contact.phoneNumbers()) {
        const auto& text = number.value.stringValue;
        // Repeats are found by exact text, so "12 34" and "1234" both stay.
        if (distinct && std::find(texts.begin(), texts.end(), text) != texts.end()) continue;
        texts.push_back(text);
    }
    std::string joined;
    // The separator goes in only once something is joined: "12" and "34" give "12 / 34", a single
    // "12" stays as it is.
    for (const auto& text : texts) joined += (joined.empty() ? "" : " / ") + text;
    return joined;
}

ContactCellViewModel::ContactCellViewModel(contacts::Contact contact, bool isSelectionAvailable, std::string number)
    : dublicatedNumber(std::move(number)), contact_(std::move(contact)), isSelectionAvailable_(isSelectionAvailable) {}

std::string ContactCellViewModel::contactTitle() const { return ContactsHelper::fullName(contact_); }

void ContactCellViewModel::setIsSelected(bool selected) {
    // The flag is stored before the emission, so an observer that reads isSelected() sees the new
    // value.
    isSelected_ = selected;
    selectionSubject.onNext(selected);
}

std::string ContactCellViewModel::detailText() const { return ContactTexts::phoneNumbers(contact_, false); }

std::string MergedNameContactCellViewModel::detailText() const { return ContactTexts::phoneNumbers(contact(), true); }

}  // namespace vevizor
