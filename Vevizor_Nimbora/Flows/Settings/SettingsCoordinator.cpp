/*
 * Runs the settings tab: it builds the view model and the screen, makes the screen the router's
 * root and answers the view model's outputs by showing what they call for. A tapped field leads to
 * a web page, a store page, a mail composer, a pushed screen or an alert. The PIN switch and the
 * deletion alert work both ways, their results going back through the view model's inputs. The
 * view model is reached through a weak reference, and steps that need it do nothing once it is
 * gone. The free functions ahead of the class methods hold the steps that need no state of this
 * coordinator beyond its router and analytics.
 */
#include "Vevizor_Nimbora/Flows/Settings/SettingsCoordinator.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/FeedbackGenerator.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/Widgets/AddVoiceShortcutViewController.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/About/AboutController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/OtherApps/OtherAppsPromotion.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Settings/StoreReview.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SupportMail.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/NewTabBarController.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarView.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "Vevizor_Nimbora/Views/BluredMessageView.hpp"
#include "Vevizor_Nimbora/Views/DoneAnimationView.hpp"
#include "Vevizor_Nimbora/Views/LoaderBlurView.hpp"
#include "Vevizor_Nimbora/Views/Messages/DoneBlurView.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"

namespace vevizor {

namespace {

// Shared by the view, cancel and confirm events of the deletion alert, so all three carry the same
// screen name.
const AnalyticsParameters deleteAccountModal = screenNameParameters("delete_account_modal");

// The backdrop for the deletion loader: black at 70 percent opacity behind a centred message.
ui::MessageConfig centredSettingsMessage() {
    auto config = MessageViewFactory::config(AlertType::center);
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    return config;
}

}  // namespace

void showWebPage(CoordinatorBase& coordinator, HyperLink link) {
    // A link without an address opens nothing.
    if (auto address = url(link)) coordinator.router->present(sdk::SafariViewController::make(*address), true);
}

// Confirms only a PIN that was set or changed. Switching the PIN off, or closing the screen
// without passing, ends without a message.
void confirmPinChange(PINMode mode, PinClose close) {
    if (close != PinClose::pass || (mode != PINMode::set && mode != PINMode::reset)) return;
    auto done = DoneAnimationView::make(mode == PINMode::set ? L10n::SecretStorage::youAreSet()
                                                             : L10n::SecretStorage::changesSaved(),
                                        "");
    auto config = MessageViewFactory::config(AlertType::center);
    config.duration = ui::MessageConfig::Duration::after(2);
    ui::MessagePresenter::shared().show(config, done);
    ui::NotificationFeedbackGenerator().notificationOccurred(ui::NotificationFeedbackGenerator::FeedbackType::success);
}

// Presents the screen at once, but dismissal and confirmation hang on the returned stream and run
// only when it is subscribed to. Each caller must therefore subscribe, even with an empty handler,
// and only once, because a second subscription would dismiss again.
rx::Observable<PinClose> showPinScreen(CoordinatorBase& coordinator, PINMode mode) {
    auto pinModel = PinViewModel::make(mode);
    auto screen = std::make_shared<PinController>(pinModel);
    screen->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    // Bound before the screen is presented, so that analytics listen from its first event.
    if (coordinator.analyticService) coordinator.analyticService->bindPinAnalytics(*pinModel);
    coordinator.router->present(screen, true);
    std::weak_ptr<Router> router = coordinator.router;
    return pinModel->output.close.doOn({.onNext = [router, mode](const PinClose& close) {
        // The PIN screen is told to go before the confirmation is shown. With the router gone
        // there is nothing to dismiss, but the confirmation still follows.
        if (auto shown = router.lock()) shown->dismissModule();
        confirmPinChange(mode, close);
    }});
}

// Without a store link there is no text at all, and the caller then shares nothing.
std::optional<std::string> shareAppText() {
    auto page = appStoreLink();
    if (!page) return std::nullopt;
    return L10n::Share::App::message(*page);
}

// Creates what was not supplied, shows the screen and then connects the outputs. The subscriptions
// last as long as this coordinator's dispose bag.
rx::Observable<rx::Unit> SettingsCoordinator::start() {
    if (!api) api = std::make_shared<API>();
    auto viewModel = SettingsViewModel::make(api, storage ? storage : DefaultStorage::shared(), GoogleAuthorizer::shared());
    auto screen = std::make_shared<SettingsController>(viewModel);
    controller_ = screen;
    viewModel_ = viewModel;
    router->setRootModule(screen, false);
    if (analyticService) analyticService->bindSettingsAnalytics(*viewModel);

    std::weak_ptr<SettingsCoordinator> weak = weakAs<SettingsCoordinator>();
    // Only the newest switch change counts: a further one drops the stream of the PIN flow before
    // it. The handler is empty because usePinChanged does its work inside the stream; subscribing
    // is what sets it going.
    viewModel->output().isUsePinOn
        .flatMapLatest([weak](const bool& on) {
            auto self = weak.lock();
            return self ? self->usePinChanged(on) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    showOtherAppsOnTap(*this, viewModel->output().crossSellingTap);
    viewModel->output().accountDeletionDone
        .subscribe([weak](const bool& deleted) {
            if (auto self = weak.lock()) self->finishAccountDeletion(deleted);
        })
        .disposed(disposeBag);
    viewModel->output().showFieldDetail
        .subscribe([weak](const SettingsField& field) {
            if (auto self = weak.lock()) self->showFieldDetail(field);
        })
        .disposed(disposeBag);
    viewModel->output().showYouAreLoggedOut
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->showLoggedOut();
        })
        .disposed(disposeBag);
    // The root of a tab has no end to report, so the caller receives neither a value nor a
    // completion.
    return rx::Observable<rx::Unit>::never();
}

void SettingsCoordinator::showFieldDetail(const SettingsField& field) {
    using Case = SettingsField::Case;
    switch (field.fieldCase) {
    case Case::app: {
        // The key is the app's raw value with a suffix: a raw value of "notes" would look up
        // "notesStoreIdentifier". With the setting missing or empty, the tap does nothing.
        auto identifier = net::BuildSettings::shared()->value(rawValue(field.app) + "StoreIdentifier");
        if (identifier && !identifier->empty()) openAppStorePage(*this, *identifier);
        break;
    }
    case Case::logIn: switchToEmailTab(); break;
    case Case::about: showAbout(); break;
    case Case::share: showShareSheet(); break;
    case Case::feedback: showSupportMail(); break;
    case Case::rate: requestReviewInActiveScene(); break;
    case Case::terms: showWebPage(*this, HyperLink::terms); break;
    case Case::billing: showWebPage(*this, HyperLink::billing); break;
    case Case::privacy: showWebPage(*this, HyperLink::privacy); break;
    // The handler is empty because showPinScreen already dismisses and confirms; the subscription
    // is still needed to make that happen.
    case Case::changePin:
        // Changing asks for the PIN in use; with none set there is nothing to change.
        if (PinStorage::standard().isPinSet()) showPinScreen(*this, PINMode::reset).subscribe([](const PinClose&) {}).disposed(disposeBag);
        break;
    case Case::deleteAccount: showDeleteAccountAlert(); break;
    // Nothing opens for these. The PIN row works through isUsePinOn, and the logged-out message
    // comes through showYouAreLoggedOut.
    case Case::usePin:
    case Case::siri:
    case Case::logOut: break;
    }
}

// Reaches the tab bar through whatever controller is on top, and gives up quietly if that one is
// not inside the expected tab bar controller.
void SettingsCoordinator::switchToEmailTab() {
    auto top = ui::Application::topMostViewController(router->rootController());
    auto* tabs = top ? dynamic_cast<NewTabBarController*>(top->tabBarController()) : nullptr;
    if (!tabs) return;
    const auto& items = tabs->tabBarView->items;
    // Index 1 is used below, so at least two tabs are required.
    if (items.size() < 2) return;
    // Two steps for one tab: select moves the bar's own selection, and the tap event tells the
    // subject's listeners, as a touch would. Both must name the same index.
    tabs->tabBarView->select(1);
    tabs->tabBarView->itemTappedSubject.onNext(TabBarTap{items[1]});
}

void SettingsCoordinator::showAbout() {
    auto about = std::make_shared<AboutController>();
    // Assigned before the push, so the screen has its model by the time its view loads.
    about->viewModel = std::make_shared<AboutViewModel>();
    router->push(about, true);
}

void SettingsCoordinator::showShareSheet() {
    auto text = shareAppText();
    if (!text) return;
    router->present(makeSettingsShareSheet(*text), true);
}

// Prefers the composer inside the app and falls back to a mail link opened by the system, with an
// empty body. Without a recipient neither is tried.
void SettingsCoordinator::showSupportMail() {
    auto recipient = supportMailAddress();
    if (!recipient) return;
    if (sdk::MailComposeViewController::canSendMail()) {
        auto composer = sdk::MailComposeViewController::make();
        // The composer does not close itself; mailComposeController, called through this delegate,
        // does it.
        composer->setMailComposeDelegate(std::weak_ptr<sdk::MailComposeViewControllerDelegate>(weakAs<SettingsCoordinator>()));
        composer->setSubject(supportMailSubject);
        composer->setToRecipients({*recipient});
        router->present(composer, true);
        return;
    }
    if (auto url = supportMailAppURL(*recipient, supportMailSubject, "")) ui::Application::shared().open(*url);
}

// Result and error are ignored: sent, saved, cancelled or failed, the composer is closed.
void SettingsCoordinator::mailComposeController(sdk::MailComposeViewController& controller, sdk::MailComposeResult,
                                                const std::optional<foundation::Error>&) {
    controller.dismiss(true);
}

// A shortcut in the callback stores true and none stores false, so this also records a failed
// attempt as not added.
void SettingsCoordinator::addVoiceShortcutViewControllerDidFinish(widgets::AddVoiceShortcutViewController& controller,
                                                                  const std::optional<widgets::VoiceShortcut>& shortcut,
                                                                  const std::optional<foundation::Error>&) {
    (storage ? storage : DefaultStorage::shared())->setIsUserAddedSiri(shortcut.has_value());
    controller.dismiss(true);
}

// Cancelling leaves the stored flag as it was.
void SettingsCoordinator::addVoiceShortcutViewControllerDidCancel(widgets::AddVoiceShortcutViewController& controller) {
    controller.dismiss(true);
}

void SettingsCoordinator::showDeleteAccountAlert() {
    auto model = viewModel_.lock();
    // With no view model nobody could take the answer, so the alert is not shown and no view event
    // is logged.
    if (!model) return;
    logAnalyticsEvent("delete_account_modal_view", deleteAccountModal);
    std::weak_ptr<SettingsCoordinator> weak = weakAs<SettingsCoordinator>();
    // The answer reaches the view model whether or not the coordinator is still there.
    auto answer = model->input().deleteAccount;
    auto cancel = ui::AlertAction::make(L10n::Button::Title::cancel(), ui::AlertActionStyle::cancel,
                                        [weak, answer](ui::AlertAction&) {
                                            if (weak.lock()) logAnalyticsEvent("cancel_account_deletion_tap", deleteAccountModal);
                                            answer.onNext(false);
                                        });
    auto remove = ui::AlertAction::make(L10n::Button::Title::delete_(), ui::AlertActionStyle::destructive,
                                        [weak, answer](ui::AlertAction&) {
                                            if (weak.lock()) {
                                                // The loader goes up before the answer is sent. If
                                                // deletion finished at once after an earlier answer,
                                                // finishAccountDeletion would hide everything first
                                                // and the loader would then appear and stay.
                                                ui::MessagePresenter::shared().show(centredSettingsMessage(), LoaderBlurView::make());
                                                logAnalyticsEvent("confirm_account_deletion_tap", deleteAccountModal);
                                            }
                                            answer.onNext(true);
                                        });
    UIAlertController::make(router->rootController(), L10n::Onboarding::deleteAccount2(),
                            L10n::Onboarding::allDataWithinAppWillBeLost(), {cancel, remove});
}

void SettingsCoordinator::finishAccountDeletion(bool deleted) {
    // Takes the loader down, and has to come before the result is shown, or it would remove that
    // message too.
    ui::MessagePresenter::shared().hideAll();
    // The user hears either way: the account is gone, or it is still there and nothing was lost.
    auto message = BluredMessageView::make(deleted ? L10n::Onboarding::yourAccountHasBeenDeleted()
                                                   : L10n::Error::somethingWentWrong());
    message->accessibilityIdentifier = deleted ? "accountDeleted" : "accountDeletionFailed";
    auto config = MessageViewFactory::config(AlertType::center);
    config.duration = ui::MessageConfig::Duration::automatic();
    ui::MessagePresenter::shared().show(config, message);
}

void SettingsCoordinator::showLoggedOut() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::after(2);
    // The user cannot swipe the message away; it leaves by its own duration.
    config.interactiveHide = false;
    config.eventListeners.push_back([](ui::MessageEvent event) {
        // Other events, such as the message appearing, are passed over: the clean-up belongs after
        // it has gone.
        if (event != ui::MessageEvent::didHide) return;
        // After the presenter has finished with this message.
        foundation::DispatchQueue::main()->async([] { ui::MessagePresenter::shared().hideAll(); });
    });
    ui::MessagePresenter::shared().show(config, makeView<MessageBlurView>(L10n::youAreLoggedOut()));
}


// Compares the wanted state with the stored PIN and opens the matching flow: on with no PIN stored
// asks for a new one, off with a PIN stored asks for it before switching off. The returned stream
// emits only when the flow is abandoned.
rx::Observable<rx::Unit> SettingsCoordinator::usePinChanged(bool on) {
    auto model = viewModel_.lock();
    if (!model) return rx::Observable<rx::Unit>::empty();
    // A new PIN only while none is set, and switching off only with the PIN in use; a switch out of
    // step with the stored PIN is put back to it.
    const bool isPinSet = PinStorage::standard().isPinSet();
    if (on == isPinSet) {
        // With on true and a PIN already stored, true is sent back and no screen opens. This
        // starts no loop, because setting the switch from code raises no value-changed event.
        model->input().switchPin.onNext(isPinSet);
        return rx::Observable<rx::Unit>::empty();
    }
    auto switchPin = model->input().switchPin;
    // A pass is filtered out, since the switch already stands where the user put it; any other way
    // of closing goes on to the step that puts it back.
    return showPinScreen(*this, on ? PINMode::set : PINMode::switchOff)
        .filter([](const PinClose& close) { return close != PinClose::pass; })
        .map([switchPin, on](const PinClose&) {
            // Here on differs from the stored state, so its opposite is the old position: an
            // abandoned switch-off has on false and sends true.
            switchPin.onNext(!on);
            return rx::Unit{};
        });
}

}  // namespace vevizor
