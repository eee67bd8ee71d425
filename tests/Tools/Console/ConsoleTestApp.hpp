/*
 * Builds a small app whose every control leaves a visible trace, so that a test can drive it and
 * read the result from the status label or the screen. build() creates the home screen and wires
 * its buttons to the methods that present an alert, ask the device's prompt or push a second
 * screen. It has to run before navigation is shown or a member is used, as the pointers are null
 * until then. The button handlers capture this, so the TestApp must outlive their use.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/ViewController.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace consoletest {

// A small app to drive: a home screen with a greeting, a name field, a button that presents an
// alert, one that asks the device's deletion prompt, and one that pushes a second screen.
struct TestApp {
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Label> status;
    std::shared_ptr<ui::TextField> name;
    std::shared_ptr<ui::Button> alertButton;

    // Buttons differ only in title, identifier and height on the screen. It is static so that
    // tests can make extra buttons of the same size for screens of their own.
    static std::shared_ptr<ui::Button> button(const std::string& title, const std::string& identifier, double y) {
        auto b = ui::Button::make(ui::ButtonType::system);
        b->setTitle(title);
        b->accessibilityIdentifier = identifier;
        b->setFrame(ui::CGRect(20, y, 200, 44));
        return b;
    }

    // Calling it again replaces the members with a fresh screen, with the status back at "Ready";
    // a relaunch relies on this.
    void build() {
        auto home = std::make_shared<ui::ViewController>();
        home->setTitle("Home");
        navigation = ui::NavigationController::make(home);
        auto root = home->view();
        status = ui::Label::make();
        status->setText("Ready");
        status->accessibilityIdentifier = "status";
        status->setFrame(ui::CGRect(20, 120, 300, 30));
        root->addSubview(status);
        name = ui::TextField::make();
        name->placeholder = "Name";
        name->setFrame(ui::CGRect(20, 160, 300, 40));
        root->addSubview(name);
        alertButton = button("Clean", "clean", 220);
        alertButton->addTarget([this](ui::Control&) { presentAlert(); }, ui::touchUpInside);
        root->addSubview(alertButton);
        auto ask = button("Delete photos", "ask", 280);
        ask->addTarget([this](ui::Control&) { askDeletion(); }, ui::touchUpInside);
        root->addSubview(ask);
        auto next = button("Next", "next", 340);
        next->addTarget([this](ui::Control&) { pushDetail(); }, ui::touchUpInside);
        root->addSubview(next);
        // Two buttons with one title, share1 at y 450 and share2 at y 500, make "Share" ambiguous:
        // "Share@2" is the lower one and sets "Shared 2".
        for (int i = 1; i <= 2; ++i) {
            auto share = button("Share", "share" + std::to_string(i), 400 + 50 * i);
            share->addTarget([this, i](ui::Control&) { status->setText("Shared " + std::to_string(i)); }, ui::touchUpInside);
            root->addSubview(share);
        }
        // Not hidden, but its x of 600 puts it past the right edge, so only its position keeps it
        // off the outline.
        auto off = ui::Label::make();
        off->setText("Far away");
        off->setFrame(ui::CGRect(600, 400, 100, 30));
        root->addSubview(off);
        // Lies within the screen, so only the hidden flag keeps it off the outline.
        auto hidden = ui::Label::make();
        hidden->setText("Secret");
        hidden->setFrame(ui::CGRect(20, 550, 100, 30));
        hidden->setHidden(true);
        root->addSubview(hidden);
    }

    void presentAlert() {
        auto alert = ui::AlertController::make("Clean up?", "Two items go.");
        alert->addAction(ui::AlertAction::make("Cancel", ui::AlertActionStyle::cancel,
                                               [this](ui::AlertAction&) { status->setText("Kept"); }));
        alert->addAction(ui::AlertAction::make("Delete", ui::AlertActionStyle::destructive,
                                               [this](ui::AlertAction&) { status->setText("Cleaned"); }));
        navigation->present(alert, true);
    }

    void askDeletion() {
        // The answer may come after the screen is gone, so the callback holds the label weakly and
        // then does nothing, where a captured this could dangle.
        auto weakStatus = std::weak_ptr<ui::Label>(status);
        device::Device::current()->presentPrompt(device::PromptKind::photoDeletion, {{"items", "2 photos"}},
                                                 [weakStatus](const device::PromptAnswer& answer) {
                                                     // Shows the raw answer: "allow" gives "Deletion:
                                                     // allow", "deny" gives "Deletion: deny".
                                                     if (auto s = weakStatus.lock()) s->setText("Deletion: " + answer.value);
                                                 });
    }

    // The push is animated, so the home screen's controls leave the outline only once the
    // transition has been settled.
    void pushDetail() {
        auto detail = std::make_shared<ui::ViewController>();
        detail->setTitle("Detail");
        auto label = ui::Label::make();
        label->setText("Details here");
        label->setFrame(ui::CGRect(20, 120, 300, 30));
        detail->view()->addSubview(label);
        navigation->push(detail, true);
    }
};

}  // namespace consoletest
