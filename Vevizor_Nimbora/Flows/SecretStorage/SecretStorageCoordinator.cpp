/*
 * Opens the vault's grid and carries out what its view model asks for: confirmations, share
 * sheets, the picker, PIN screens, previews and settings. Requests arrive as streams subscribed in
 * start, and answers go back through the view model's inputs, so the view models present nothing
 * themselves. The handlers hold the coordinator weakly because their subscriptions sit in its own
 * disposeBag. Previews get their own view model and wiring, and share the delete question and the
 * share sheet with the grid.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/SecretStorageCoordinator.hpp"

#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/FeedbackGenerator.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/SecretAssetPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageController.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Views/Messages/DeleteConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/Messages/WelcomeToSecretStorageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

namespace {

const AnalyticsParameters welcomeScreen{{"screen_name", foundation::Value("secret_storage_welcome_screen")}};

void successHaptic() { ui::NotificationFeedbackGenerator().notificationOccurred(ui::NotificationFeedbackGenerator::FeedbackType::success); }

}  // namespace

// The work is done when start is called, not when its result is subscribed to; the result only
// reports the end of the flow.
rx::Observable<rx::Unit> SecretStorageCoordinator::start() {
    auto provider = SecretStorageProvider::shared();
    viewModel_ = SecretStorageViewModel::make(provider);
    auto controller = std::make_shared<SecretStorageController>(viewModel_);
    auto welcome = makeView<WelcomeToSecretStorageView>();
    // Bound before the push, so analytics is already listening when the screen appears.
    if (analyticService) analyticService->bindSecretStorageAnalytics(*viewModel_);
    router->push(controller, true);

    auto weak = weakAs<SecretStorageCoordinator>();
    std::weak_ptr<WelcomeToSecretStorageView> weakWelcome = welcome;
    std::weak_ptr<SecretStorageController> weakGrid = controller;
    // Offers the welcome card shortly after the vault is opened. The wait leaves time to go back,
    // so everything is checked again afterwards: a grid without a navigation controller has been
    // left, and a card shown on an earlier visit is not shown again.
    viewModel_->viewObservable()
        .delaySubscription(0.3, rx::MainScheduler::instance())
        .subscribe([weak, weakWelcome, weakGrid](const rx::Unit&) {
            auto self = weak.lock();
            auto card = weakWelcome.lock();
            auto grid = weakGrid.lock();
            // Not over a vault that was left already.
            if (!self || !card || !grid || !grid->navigationController() || PinStorage::standard().isPinModalShown()) return;
            ui::MessagePresenter::shared().show(MessageViewFactory::config(AlertType::center), card);
            logAnalyticsEvent("secret_storage_welcome_screen_view", welcomeScreen);
            // Written only once the card has been shown, so a visit that ended too early leaves it
            // for the next one.
            PinStorage::standard().setIsPinModalShown(true);
        })
        .disposed(disposeBag);

    const auto& presentation = viewModel_->output.presentation;
    auto input = viewModel_->input;
    // A newer request replaces the older one, whose answer is then ignored. Cancel is filtered
    // out, so deleteConfirmed hears only a real confirmation.
    presentation.delete_
        .flatMapLatest([weak](const std::string& title) {
            auto self = weak.lock();
            return self ? self->showDeleteConfirmation(title) : rx::Observable<DeleteConfirmationResult>::empty();
        })
        .filter([](const DeleteConfirmationResult& result) { return result == DeleteConfirmationResult::delete_; })
        .map([](const DeleteConfirmationResult&) { return rx::Unit{}; })
        .bind(input.deleteConfirmed)
        .disposed(disposeBag);
    presentation.shareActivity
        .subscribe([weak](const std::vector<foundation::URL>& urls) {
            if (auto self = weak.lock()) self->showShareSheet(urls);
        })
        .disposed(disposeBag);
    presentation.picker.configuration
        .subscribe([weak](const photosui::PickerConfiguration& configuration) {
            if (auto self = weak.lock()) self->showPicker(configuration);
        })
        .disposed(disposeBag);
    // Each event closes the picker, but only one that carries a value goes on to ask about the
    // originals.
    presentation.picker.alert
        .subscribe([weak](const std::optional<rx::Unit>& picked) {
            auto self = weak.lock();
            if (!self) return;
            auto picker = self->picker_.lock();
            // Runs after the dismissal, by which time the coordinator may be gone, so it is locked
            // again here.
            auto next = [weak, picked] {
                auto self = weak.lock();
                if (self && picked) self->showRemoveOriginalsAlert();
            };
            // The question comes once the picker is gone.
            if (picker) picker->dismiss(true, next);
            else next();
        })
        .disposed(disposeBag);
    // Each answer belongs to the latest request of its stream.
    presentation.pin.flatMapLatest([weak](const PINMode& mode) { return showPin(weak, mode); })
        .subscribe([](const PinClose&) {})
        .disposed(disposeBag);
    // The preview is built anew for each chosen cell.
    presentation.preview
        .subscribe([weak](const std::shared_ptr<SecretAssetCellViewModel>& cell) {
            if (auto self = weak.lock()) self->showPreview(cell);
        })
        .disposed(disposeBag);
    presentation.settings.subscribe([](const rx::Unit&) { openAppSettings(); }).disposed(disposeBag);

    // The card is hidden before the PIN screen opens. The empty subscriber is needed although it
    // ignores the result: without a subscription the taps would open nothing.
    welcome->createPinTapSubject
        .flatMapLatest([weak](const rx::Unit&) {
            logAnalyticsEvent("create_pin_tap", welcomeScreen);
            ui::MessagePresenter::shared().hideAll();
            return showPin(weak, PINMode::set);
        })
        .subscribe([](const PinClose&) {})
        .disposed(disposeBag);
    // Nothing needs storing here, because the card was marked as shown when it appeared.
    welcome->laterTapSubject
        .subscribe([](const rx::Unit&) {
            logAnalyticsEvent("later_pin_tap", welcomeScreen);
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
    // The delayed handler holds the card only weakly, so the card must outlive this call or it
    // would be gone before its turn.
    welcome_ = welcome;
    // Fires when the grid controller is destroyed, however it was left, so no way of going back
    // needs its own signal.
    return rx::deallocated(*controller);
}

// If the coordinator is gone, the empty stream completes without an answer and no screen opens.
rx::Observable<PinClose> SecretStorageCoordinator::showPin(const std::weak_ptr<SecretStorageCoordinator>& weak, PINMode mode) {
    auto self = weak.lock();
    return self ? showPinScreen(*self, mode) : rx::Observable<PinClose>::empty();
}

rx::Observable<SecretStorageCoordinator::DeleteConfirmationResult> SecretStorageCoordinator::showDeleteConfirmation(const std::string& title) {
    auto sheet = makeView<DeleteConfirmationView>(title);
    ui::MessagePresenter::shared().show(MessageViewFactory::config(AlertType::bottom), sheet);
    // The first tap on either button ends the stream, so one sheet gives one answer. The sheet is
    // hidden before that answer reaches the caller, and the capture in doOn keeps the sheet alive
    // while an answer is awaited.
    return rx::merge(sheet->deleteConfirmedSubject.map([](const rx::Unit&) { return DeleteConfirmationResult::delete_; }),
                     sheet->cancelTapSubject.map([](const rx::Unit&) { return DeleteConfirmationResult::cancel; }))
        .take(1)
        .doOn({.onNext = [sheet](const DeleteConfirmationResult&) { ui::MessagePresenter::shared().hideAll(); }});
}

void SecretStorageCoordinator::showShareSheet(const std::vector<foundation::URL>& urls) {
    std::vector<foundation::Value> items;
    for (const auto& url : urls) items.emplace_back(url.absoluteString());
    auto sheet = ui::ActivityViewController::make(std::move(items));
    // The haptic confirms a finished share; a cancelled one ends silently.
    sheet->completionWithItemsHandler = [](std::optional<std::string>, bool completed) {
        if (completed) successHaptic();
    };
    router->present(sheet, true);
}

void SecretStorageCoordinator::showPicker(const photosui::PickerConfiguration& configuration) {
    auto picker = std::make_shared<photosui::PickerViewController>(configuration);
    picker->delegate = viewModel_;
    // Remembered so that the alert handler in start can dismiss this picker; if it is already gone
    // by then, the question follows at once.
    picker_ = picker;
    viewModel_->input.galleryView.onNext({});
    router->present(picker, true);
}

void SecretStorageCoordinator::showRemoveOriginalsAlert() {
    using Tap = SecretStorageViewModel::Tap;
    // The actions capture the tap input and not the coordinator, so an answer still arrives
    // without holding the coordinator.
    auto tap = viewModel_->input.tap;
    auto alert = ui::AlertController::make(L10n::SecretStorage::removeFiles(), L10n::SecretStorage::actionCannotBeUpdone(),
                                           ui::AlertControllerStyle::alert);
    alert->addAction(ui::AlertAction::make(L10n::Reusable::remove(), ui::AlertActionStyle::defaultStyle,
                                           [tap](ui::AlertAction&) { tap.onNext(Tap::alertRemove); }));
    // This is the alert's cancel action, so backing out counts as keeping both copies and deletes
    // nothing.
    alert->addAction(ui::AlertAction::make(L10n::Reusable::keepBoth(), ui::AlertActionStyle::cancel,
                                           [tap](ui::AlertAction&) { tap.onNext(Tap::alertKeepBoth); }));
    router->rootController()->present(alert, true);
}

void SecretStorageCoordinator::showPreview(const std::shared_ptr<SecretAssetCellViewModel>& cell) {
    auto preview = SecretAssetPreviewViewModel::make(cell, SecretStorageProvider::shared());
    auto screen = std::make_shared<SecretAssetPreviewController>(preview);
    // The navigation controller is needed for the screen's title, close button and bar, which the
    // preview also hides and shows on a tap.
    auto navigation = ui::NavigationController::make(screen);
    navigation->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    if (analyticService) analyticService->bindSecretAssetPreviewAnalytics(*preview);
    router->present(navigation, true);
    auto weak = weakAs<SecretStorageCoordinator>();
    // A confirmed answer goes into the preview's own input, not the grid's. The preview's view
    // model then emits its close, which dismisses the screen below, and asks the provider to
    // update the item.
    auto confirmed = preview->input.deleteConfirmed;
    preview->output.delete_
        .flatMapLatest([weak](const std::string& title) {
            auto self = weak.lock();
            return self ? self->showDeleteConfirmation(title) : rx::Observable<DeleteConfirmationResult>::empty();
        })
        .filter([](const DeleteConfirmationResult& result) { return result == DeleteConfirmationResult::delete_; })
        .map([](const DeleteConfirmationResult&) { return rx::Unit{}; })
        .bind(confirmed)
        .disposed(disposeBag);
    preview->output.video
        .subscribe([weak](const foundation::URL& url) {
            if (auto self = weak.lock()) self->playVideo(url);
        })
        .disposed(disposeBag);
    preview->output.shareActivity
        .subscribe([weak](const foundation::URL& url) {
            if (auto self = weak.lock()) self->showShareSheet({url});
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::NavigationController> weakNavigation = navigation;
    // Only the latest preview's close is followed.
    previewCloseBag_ = rx::DisposeBag();
    // Going back and a confirmed deletion both dismiss the whole navigation controller, so the
    // value is not looked at. The weak pointer lets the screen be freed if it is dismissed some
    // other way.
    preview->output.close
        .subscribe([weakNavigation](const SecretAssetPreviewViewModel::Close&) {
            if (auto shown = weakNavigation.lock()) shown->dismiss(true);
        })
        .disposed(previewCloseBag_);
}

// The URL comes from the preview's video stream, which lets through only videos for which the
// vault gives a file.
void SecretStorageCoordinator::playVideo(const foundation::URL& url) {
    auto player = std::make_shared<ui::PlayerViewController>();
    player->player = media::Player::make(media::PlayerItem::make(url));
    router->present(player, true);
    player->player->play();
}

}  // namespace vevizor
