/*
 * Supplies the two text lines for each kind of incomplete item, with a missing-information text
 * where the contact has a gap, and announces changes of its tick.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/Older/IncompletedContactViewModel.hpp"

#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

std::string IncompletedContactViewModel::nameTitle() const { return ContactsHelper::fullName(contact_); }

std::optional<std::string> IncompletedContactViewModel::detailTitle() const { return firstPhoneNumber(contact_); }

void IncompletedContactViewModel::setIsSelected(bool selected) {
    isSelected_ = selected;
    // Sent on each call, even when the tick already had this value.
    selectionSubject.onNext(selected);
}

std::string IncompletedNameContactViewModel::nameTitle() const { return missingInformationTitle(type()); }

std::optional<std::string> IncompletedNumberContactViewModel::detailTitle() const {
    // The fallback means this line always holds a value, with or without an address.
    return firstEmailAddress(contact()).value_or(missingInformationTitle(type()));
}

std::optional<std::string> IncompletedNumberEmailContactViewModel::detailTitle() const { return missingInformationTitle(type()); }

}  // namespace vevizor
