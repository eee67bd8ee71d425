#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/Services/MailComposeViewController.hpp"
#include "Platform/Widgets/Intents.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/PinGate.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SettingsField.hpp"

namespace vevizor {

class APIService;
class SettingsController;
class SettingsViewModel;

// Opens a legal page in the in-app browser through the coordinator's router; nothing without an
// address.
void showWebPage(CoordinatorBase& coordinator, HyperLink link);

// The confirmation after a PIN screen closed: "You're all set!" or "Changes Saved!" with the success
// haptic when a PIN was set or changed; nothing for any other ending.
void confirmPinChange(PINMode mode, PinClose close);

// The PIN screen in `mode` over the whole screen, its analytics bound; each close dismisses the
// top-most screen (the PIN screen) and confirms a PIN set or changed. The vault's coordinator shows
// it the same way.
rx::Observable<PinClose> showPinScreen(CoordinatorBase& coordinator, PINMode mode);

// "Hi! Clean up your iPhone storage in 1 tap" with the app's store page; none without its settings.
std::optional<std::string> shareAppText();

// The settings tab: its screen is the tab's root and every row becomes an action here. It never
// ends; it lives as long as the tab bar.
class SettingsCoordinator final : public NewBaseCoordinator<rx::Unit>, public sdk::MailComposeViewControllerDelegate,
                                  public widgets::AddVoiceShortcutViewControllerDelegate {
public:
    explicit SettingsCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}

    rx::Observable<rx::Unit> start() override;

    // The backend facade; the app's own when left empty.
    std::shared_ptr<const APIService> api;

    // The tab's screen once started.
    std::shared_ptr<SettingsController> controller() const { return controller_.lock(); }

    void mailComposeController(sdk::MailComposeViewController& controller, sdk::MailComposeResult result,
                               const std::optional<foundation::Error>& error) override;
    // The system's add-to-Siri screen: whether a shortcut came back is kept as "isUserAddedSiri", then
    // the screen is dismissed; a cancel only dismisses it. No row offers that screen.
    void addVoiceShortcutViewControllerDidFinish(widgets::AddVoiceShortcutViewController& controller,
                                                 const std::optional<widgets::VoiceShortcut>& shortcut,
                                                 const std::optional<foundation::Error>& error) override;
    void addVoiceShortcutViewControllerDidCancel(widgets::AddVoiceShortcutViewController& controller) override;

private:
    void showFieldDetail(const SettingsField& field);
    void switchToEmailTab();
    void showAbout();
    void showShareSheet();
    void showSupportMail();
    void showDeleteAccountAlert();
    void finishAccountDeletion(bool deleted);
    void showLoggedOut();
    rx::Observable<rx::Unit> usePinChanged(bool on);

    std::weak_ptr<SettingsController> controller_;
    std::weak_ptr<SettingsViewModel> viewModel_;
};

}  // namespace vevizor
