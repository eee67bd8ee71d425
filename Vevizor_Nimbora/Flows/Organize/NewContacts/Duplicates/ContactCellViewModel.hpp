#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Color.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactPresentable.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Selectable.hpp"

namespace vevizor {

// What a contact row of a duplicate group shows and how its check box follows the selection. The
// row's two lines are read as `contactTitle` and `contactDetail`; the list item's `title` and
// `subtitle` give the same two texts.
class ContactCellPresentable : public ContactPresentable, public Selectable {
public:
    virtual std::string contactTitle() const = 0;
    virtual std::string contactDetail() const = 0;
    std::optional<std::string> title() const final { return contactTitle(); }
    std::optional<std::string> subtitle() const final { return contactDetail(); }
    virtual bool isSelectionAvailable() const = 0;
    // Every write of the selection, also one that keeps the value.
    virtual rx::Observable<bool> selectionObservable() const = 0;
};

// One contact of a duplicate group (a member, or the group's merged contact, which cannot be
// selected). The second line is overridable: name and e-mail groups tell it differently.
class ContactCellViewModel : public ContactCellPresentable {
public:
    ContactCellViewModel(contacts::Contact contact, bool isSelectionAvailable, std::string dublicatedNumber);

    std::string contactTitle() const override;
    std::string contactDetail() const override { return detailText(); }
    const contacts::Contact& contact() const override { return contact_; }
    void setContact(contacts::Contact contact) { contact_ = std::move(contact); }
    bool isSelectionAvailable() const override { return isSelectionAvailable_; }
    void setIsSelectionAvailable(bool available) { isSelectionAvailable_ = available; }
    bool isSelected() const override { return isSelected_; }
    void setIsSelected(bool selected) override;
    rx::Observable<bool> selectionObservable() const override { return selectionSubject; }

    // The phones as stored, in order, joined by " / ".
    virtual std::string detailText() const;
    // Sets the flag without telling the cell (the group then tells it itself).
    void storeSelection(bool selected) { isSelected_ = selected; }

    const std::string dublicatedNumber;
    const rx::PublishSubject<bool> selectionSubject;
    // Colours a row may be given; none by default, and this class never sets them.
    std::optional<ui::Color> backgroundColor;
    std::optional<ui::Color> borderColor;

private:
    contacts::Contact contact_;
    bool isSelected_ = false;
    bool isSelectionAvailable_;
};

// A member of a name group: the phones, like the base.
class NameContactCellViewModel : public ContactCellViewModel {
public:
    using ContactCellViewModel::ContactCellViewModel;
};

// The merged contact of a name group: its phones without repeats.
class MergedNameContactCellViewModel : public ContactCellViewModel {
public:
    using ContactCellViewModel::ContactCellViewModel;
    std::string detailText() const override;
};

// A member of an e-mail group: the group's address.
class EmailContactCellViewModel : public ContactCellViewModel {
public:
    using ContactCellViewModel::ContactCellViewModel;
    std::string detailText() const override { return dublicatedNumber; }
};

class MergedEmailContactCellViewModel : public ContactCellViewModel {
public:
    using ContactCellViewModel::ContactCellViewModel;
    std::string detailText() const override { return dublicatedNumber; }
};

namespace ContactTexts {
// The phone numbers' texts joined by " / "; `distinct` drops repeats (first one kept). Empty when the
// contact has none or its phones were not fetched.
std::string phoneNumbers(const contacts::Contact& contact, bool distinct);
}  // namespace ContactTexts

}  // namespace vevizor
