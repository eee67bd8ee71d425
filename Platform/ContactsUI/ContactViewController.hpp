#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Contacts/Contact.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {
class Button;
class ScrollView;
class StackView;
class TextField;
}  // namespace ui

namespace contactsui {

class ContactViewController;

class ContactViewControllerDelegate {
public:
    virtual ~ContactViewControllerDelegate() = default;
    // The card closed: the contact as saved after an edit, none after Cancel.
    virtual void didCompleteWith(ContactViewController& controller, const std::optional<contacts::Contact>& contact) = 0;
};

// The phone's own card of one contact: every field it holds, read from the address book with every key
// (the contact given may carry only a few), drawn as the phone draws it (the picture or the initials
// in a circle, the name and the work lines under it, then one rounded group per field with its label
// over its value, numbers and addresses in the tint) in the system colours of the light or dark
// appearance; and editable: Edit turns the texts into fields, Done saves them in one update and
// shows the card again. Cancel (shown when it is the first screen of its navigation controller) ends
// it without a contact.
class ContactViewController : public ui::ViewController {
public:
    static std::shared_ptr<ContactViewController> forContact(const contacts::Contact& contact);
    explicit ContactViewController(contacts::Contact contact);
    std::string className() const override { return "ContactViewController"; }

    std::weak_ptr<ContactViewControllerDelegate> delegate;
    bool allowsEditing = true;
    const contacts::Contact& contact() const { return contact_; }
    bool isEditing() const { return editing_; }
    // The last save's error text; empty after a successful save.
    const std::string& saveError() const { return saveError_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Every card shown in this process, by identifier, in order (test hook).
    static std::vector<std::string> shownLog();
    static void clearShownLog();

private:
    struct Row {
        std::string key;
        std::string caption;
        std::string value;
        bool tinted = false;  // a number or an address the phone acts on
    };
    std::vector<Row> rows() const;
    void render();
    void renderHeader();
    void updateCancel();
    void edit();
    void done();
    void cancel();

    contacts::Contact contact_;
    bool editing_ = false;
    std::string saveError_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::StackView> stack_;
    std::shared_ptr<ui::StackView> header_;
    std::shared_ptr<ui::Button> editButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::vector<std::pair<std::string, std::shared_ptr<ui::TextField>>> fields_;
};

}  // namespace contactsui
