#pragma once

#include <optional>
#include <string>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/IncompletedContact.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactPresentable.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Selectable.hpp"

namespace vevizor {

// An item of the older incomplete-contacts collection: a contact, its tick, and what it lacks.
class IncompletedContactCellPresentable : public ContactPresentable, public Selectable {
public:
    virtual IncompletedType type() const = 0;
    // Every new value of the tick.
    virtual rx::Observable<bool> selection() const = 0;
};

// The item family: the base shows the full name over the first phone number; each kind replaces
// the line of what it lacks. The texts are those of the newer incomplete list.
class IncompletedContactViewModel : public IncompletedContactCellPresentable {
public:
    explicit IncompletedContactViewModel(contacts::Contact contact) : contact_(std::move(contact)) {}

    virtual std::string nameTitle() const;
    virtual std::optional<std::string> detailTitle() const;

    // ContactPresentable reads the overridable texts, so a kind's replacement shows.
    std::optional<std::string> title() const final { return nameTitle(); }
    std::optional<std::string> subtitle() const final { return detailTitle(); }
    const contacts::Contact& contact() const final { return contact_; }

    bool isSelected() const final { return isSelected_; }
    // Stores the tick first, so an observer reading it back sees the new value.
    void setIsSelected(bool selected) final;
    rx::Observable<bool> selection() const final { return selectionSubject; }

    const rx::PublishSubject<bool> selectionSubject;

private:
    const contacts::Contact contact_;
    bool isSelected_ = false;
};

class IncompletedNameContactViewModel final : public IncompletedContactViewModel {
public:
    using IncompletedContactViewModel::IncompletedContactViewModel;
    IncompletedType type() const override { return IncompletedType::name; }
    std::string nameTitle() const override;
};

class IncompletedNumberContactViewModel final : public IncompletedContactViewModel {
public:
    using IncompletedContactViewModel::IncompletedContactViewModel;
    IncompletedType type() const override { return IncompletedType::number; }
    // The first e-mail address stands in for the missing number when there is one.
    std::optional<std::string> detailTitle() const override;
};

class IncompletedNumberEmailContactViewModel final : public IncompletedContactViewModel {
public:
    using IncompletedContactViewModel::IncompletedContactViewModel;
    IncompletedType type() const override { return IncompletedType::emailNumber; }
    std::optional<std::string> detailTitle() const override;
};

}  // namespace vevizor
