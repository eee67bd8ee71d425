/*
 * Starts the e-mail tab and shows the sheets its model asks for. start() gathers the services,
 * builds the model and the screen, installs the screen and subscribes to four model outputs, each
 * leading to one private method. The sheets share sheetConfig and are closed through the shared
 * presenter's hideAll. Only the confirmation sheet reports back to the screen's model.
 * Subscriptions to a sheet live in that sheet's bag, those to the model in the coordinator's.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCoordinator.hpp"

#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscibeSettings/EmailUnsubscribeSettingsView.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeConfirmationView.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorController.hpp"
#include "Vevizor_Nimbora/Flows/NoInternet/NoInternetConnectionModal.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorEvent.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"
#include "Vevizor_Nimbora/Services/Reachabilit.hpp"
#include "Vevizor_Nimbora/Views/Messages/MessageViewModel.hpp"
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"

namespace vevizor {

namespace {
// Shared by the no-connection view and tap events, so both are logged under the same screen name.
const AnalyticsParameters emailScreen{{"screen_name", foundation::Value("email_vevizor_screen")}};
}

ui::MessageConfig EmailVevizorCoordinator::sheetConfig() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
    // A window of its own: inside the tab's screen the banner and the tab bar would cover the buttons.
    config.presentationContext = ui::MessageConfig::PresentationContext::window(0);
    // Nothing closes a sheet by itself: there is no timeout, no tap on the dimmed area and no
    // swipe. Each method that shows one must therefore subscribe to something that calls hideAll,
    // or the sheet stays up.
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    config.interactiveHide = false;
    return config;
}

// Wraps the app's shared Gmail and Google objects in new adapters, so a repeated call still works
// on the same underlying state. The analytics entry may be null here.
EmailVevizorViewModel::Services EmailVevizorCoordinator::appServices() const {
    auto reachability = Reachabilit::shared();
    return {.storage = DefaultStorage::shared(),
            .engine = std::make_shared<GmailEngine>(GmailUnsubscriber::shared()),
            .accounts = std::make_shared<GoogleAccounts>(GoogleAuthorizer::shared()),
            .reachability = reachability->didBecomeReachable(),
            .analytics = analyticService,
            .faviconBaseURL = net::BuildSettings::shared()->value(SettingKey::faviconBaseURL)};
}

rx::Observable<rx::Unit> EmailVevizorCoordinator::start() {
    // Services set from outside must be in place before this call, as the model receives them only
    // here. If they lack analytics, the coordinator's own is filled in.
    auto made = services ? *services : appServices();
    if (!made.analytics) made.analytics = analyticService;
    viewModel_ = EmailVevizorViewModel::make(made);
    screen_ = std::make_shared<EmailVevizorController>(viewModel_);
    // Bound before the screen is installed, so that events caused by its first appearance find the
    // analytics already listening.
    if (analyticService) analyticService->bindEmailVevizorAnalytics(*viewModel_);
    router->setRootModule(screen_, false);

    // The subscriptions sit in the coordinator's own bag; a strong pointer in them would keep it
    // alive for good.
    std::weak_ptr<EmailVevizorCoordinator> weak = weakAs<EmailVevizorCoordinator>();
    const auto& output = viewModel_->output();
    output.showUnsubscribeConfirmation
        .subscribe([weak](const EmailVevizorViewModel::Row& row) {
            if (auto self = weak.lock()) self->showConfirmation(row);
        })
        .disposed(disposeBag);
    output.showUnsubscribeSettings
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->showSettings();
        })
        .disposed(disposeBag);
    output.showNoInternetConnection
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->showNoInternetConnection();
        })
        .disposed(disposeBag);
    output.showPolicy
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->openPolicy();
        })
        .disposed(disposeBag);
    return rx::Observable<rx::Unit>::never();
}

// Asks about one sender and, on a yes, passes the same row back to the model, which takes over
// from there. The sheet's model gets only the address.
void EmailVevizorCoordinator::showConfirmation(const EmailVevizorViewModel::Row& row) {
    // The same storage the screen's model was given, provided services has not been changed since
    // start(). Otherwise the sheet and the screen would work on different settings.
    auto storage = services ? services->storage : DefaultStorage::shared();
    auto sheetModel = EmailUnsubscribeConfirmationViewModel::make(row->emailUnscubscribeItem().email, storage, analyticService);
    auto sheet = EmailUnsubscribeConfirmationView::make(sheetModel);
    if (analyticService) analyticService->bindEmailUnsubscribeConfirmationAnalytics(*sheetModel);
    logAnalyticsEvent(EmailVevizorEvent(EmailVevizorEvent::Case::email_unsubscribe_modal_view));
    ui::MessagePresenter::shared().show(sheetConfig(), sheet);
    // The sheet's own bag ends these once the sheet is gone.
    std::weak_ptr<EmailVevizorViewModel> model = viewModel_;
    sheetModel->output().confirmed
        .subscribe([model, row](bool confirmed) {
            // Hiding releases the sheet and this very subscription: only copies are used after it.
            auto self = model.lock();
            auto confirmedRow = row;
            ui::MessagePresenter::shared().hideAll();
            // A refusal just closes the sheet; the model is not told. The weak pointer covers the
            // model having gone while the sheet was open.
            if (confirmed && self) self->input().unsubscribeConfirmed.onNext(confirmedRow);
        })
        .disposed(sheet->disposeBag);
}

// The sheet's model is given the storage directly, so apply carries no values: here it only closes
// the sheet.
void EmailVevizorCoordinator::showSettings() {
    auto storage = services ? services->storage : DefaultStorage::shared();
    auto sheetModel = EmailUnsubscribeSettingsViewModel::make(storage, analyticService);
    auto sheet = EmailUnsubscribeSettingsView::make(sheetModel);
    if (analyticService) analyticService->bindEmailUnsubscribeSettingsAnalytics(*sheetModel);
    logAnalyticsEvent(EmailVevizorEvent(EmailVevizorEvent::Case::email_settings_modal_view));
    ui::MessagePresenter::shared().show(sheetConfig(), sheet);
    sheetModel->output().apply.subscribe([](const rx::Unit&) { ui::MessagePresenter::shared().hideAll(); }).disposed(sheet->disposeBag);
}

void EmailVevizorCoordinator::showNoInternetConnection() {
    auto message = NoInternetConnectionModal::makeViewModel();
    // The factory returns a pair, of which only the first part, the view, is needed.
    auto [sheet, unused] = MessageViewFactory::modal();
    sheet->configure(message);
    logAnalyticsEvent("no_internet_connection", emailScreen);
    ui::MessagePresenter::shared().show(sheetConfig(), sheet);
    message->actionObservable()
        .filter([](const Action& action) { return action == Action::ok(); })
        .subscribe([message](const Action&) {
            logAnalyticsEvent("no_internet_connection_tap", emailScreen);
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(sheet->disposeBag);
}

// Does nothing when the link yields no valid address.
void EmailVevizorCoordinator::openPolicy() {
    if (auto address = url(HyperLink::privacy)) router->present(sdk::SafariViewController::make(*address), true);
}

}  // namespace vevizor
