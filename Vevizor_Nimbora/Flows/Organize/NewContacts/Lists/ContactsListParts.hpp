#pragma once

#include <cstdint>
#include <memory>

#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Factories/Alert.hpp"

namespace vevizor {

// The contact lists' question before deleting `count` contacts.
Alert deleteContactsAlert(int64_t count);

// The contact lists' select-all button: "Select All", and "Deselect All" while selected.
class ContactsSelectionButton final : public ui::Button {
public:
    static std::shared_ptr<ContactsSelectionButton> make();
    ContactsSelectionButton();
    std::string className() const override { return "SelectionButton"; }
};

// The contact lists' delete button, coloured by whether it is enabled; it starts disabled.
class ContactsDeleteButton final : public ui::Button {
public:
    static std::shared_ptr<ContactsDeleteButton> make();
    ContactsDeleteButton();
    std::string className() const override { return "DeleteButton"; }
    void setEnabled(bool enabled) override;

private:
    void recolor();
};

}  // namespace vevizor
