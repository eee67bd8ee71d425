/*
 * Runs the swiping of one month by wiring the view model's outputs to navigation. Start builds the
 * model and the screen, pushes it, and then subscribes for back, share, the quit question and the
 * trash bin. The trash bin runs as a child flow whose remaining photos are fed back into the
 * model's input. The flow's result hangs on the release of the screen, so the closures here hold
 * the coordinator, the router, the screen and the model weakly or not at all.
 */
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeCoordinator.hpp"

#include "Platform/Foundation/Data.hpp"
#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewController.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinCoordinator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;
constexpr const char* openInBooks = "com.apple.UIKit.activity.OpenInIBooks";
}  // namespace

SwipeCoordinator::SwipeCoordinator(std::shared_ptr<CoordinatorFactory> factory, std::shared_ptr<Router> router,
                                   std::shared_ptr<MonthAssetsCalendarModel> month)
    : NewBaseCoordinator(std::move(router)), dataSource(std::move(month)) {
    coordinatorFactory = std::move(factory);
}

rx::Observable<int64_t> SwipeCoordinator::start() {
    auto viewModel = SwipeViewModel::make(dataSource, UserDefaultsSwipeStorage::standard());
    // The model has to outlive this call and the screen, because the trash flow's result is bound
    // to its input.
    viewModel_ = viewModel;
    auto controller = std::make_shared<SwipeViewController>(viewModel);
    analyticService->bindSwipeMainAnalytics(*viewModel);
    router->push(controller, true);
    const auto& output = viewModel->output();
    auto weak = weakAs<SwipeCoordinator>();
    std::weak_ptr<Router> weakRouter = router;
    std::weak_ptr<ui::ViewController> screen = controller;
    // Only the swipe screen itself: once it has gone, nothing under it is popped in its place.
    auto pop = [weakRouter, screen](const auto&) {
        // The check against the top controller makes a late or repeated leave signal harmless:
        // with another screen on top, or this one already gone, nothing is popped.
        auto r = weakRouter.lock();
        auto shown = screen.lock();
        if (r && shown && r->rootController()->topViewController() == shown) r->popModule(true);
    };

    output.back.subscribe(pop).disposed(disposeBag);
    output.share
        .subscribe([weak](const std::shared_ptr<ui::Image>& image) {
            auto self = weak.lock();
            if (!self) return;
            logAnalyticsEvent("swipe_main_share_tap", screenNameParameters("swipe_main_screen"));
            self->showShareSheet(image);
        })
        .disposed(disposeBag);
    output.forceBackWithoutAskingModel.subscribe(pop).disposed(disposeBag);
    std::weak_ptr<SwipeViewModel> weakModel = viewModel;
    // Each back request shows a new sheet, and flatMapLatest drops the answer of an earlier one.
    // The sheet is hidden on either answer, before the filter, so that staying closes it too; only
    // true gets through to pop.
    output.backWithAskingModal
        .flatMapLatest([weak, weakModel](const Unit&) {
            auto self = weak.lock();
            auto model = weakModel.lock();
            if (!self || !model) return rx::Observable<bool>::empty();
            return self->showQuitSheet(model).doOn({.onNext = [](bool) { ui::MessagePresenter::shared().hideAll(); }});
        })
        .filter([](bool leave) { return leave; })
        .subscribe(pop)
        .disposed(disposeBag);
    // The month and the additions are captured by value, while the coordinator is looked up at the
    // time of the tap. If it has gone, the empty observable leaves the model's input untouched.
    output.showTrashBin
        .flatMap([weak, month = dataSource, additions = output.trashBinAdditions](const SwipeViewModel::Tiles& tiles) {
            auto self = weak.lock();
            if (!self) return rx::Observable<SwipeTrashBinResult>::empty();
            return self->coordinate(std::make_shared<SwipeTrashBinCoordinator>(self->router, tiles, month, additions));
        })
        .map([](const SwipeTrashBinResult& result) { return std::optional<SwipeViewModel::Tiles>(result.stillDislikedItems); })
        .bind(viewModel->input().trashBinStillDislikedItems)
        .disposed(disposeBag);
    // The relay starts at 0 and keeps the latest count, so a screen released before any count
    // arrives still yields a number. It is captured by the closure below, and its value is read at
    // the moment of release, not when start returns.
    rx::BehaviorRelay<int64_t> processed(0);
    output.processedAssetCount.bind(processed).disposed(disposeBag);
    return rx::deallocated(*controller).map([processed](const Unit&) { return processed.value(); });
}

// The picture is handed over as PNG data, not as an image object; one that cannot be encoded adds
// no item. The handler holds the coordinator weakly and logs nothing once the flow has ended.
void SwipeCoordinator::showShareSheet(const std::shared_ptr<ui::Image>& image) {
    std::vector<foundation::Value> items;
    if (auto png = image->pngData()) items.emplace_back(foundation::Data(*png));
    auto sheet = ui::ActivityViewController::make(std::move(items));
    sheet->excludedActivityTypes = {openInBooks};
    auto weak = weakAs<SwipeCoordinator>();
    sheet->completionWithItemsHandler = [weak](std::optional<std::string> type, bool completed) {
        if (weak.lock()) logShareCompletion(type, completed);
    };
    router->present(sheet, true);
}

// Called when the sheet reports its end, so the screen view and its outcome are logged together,
// in that order. The activity type goes only into the success event, as "Unknown" when none was
// given.
void SwipeCoordinator::logShareCompletion(const std::optional<std::string>& activityType, bool completed) {
    const auto screen = screenNameParameters("swipe_main_share_screen");
    logAnalyticsEvent("swipe_main_share_screen_view", screen);
    if (completed) {
        auto parameters = screen;
        parameters["type"] = foundation::Value(activityType.value_or("Unknown"));
        logAnalyticsEvent("swipe_main_share_success", parameters);
    } else {
        logAnalyticsEvent("swipe_main_share_close_tap", screen);
    }
}

// Three taps are merged into one yes-or-no answer: quit gives true, while cancel and opening the
// trash give false because the swipe screen stays. The caller hides the sheet when the answer
// arrives.
rx::Observable<bool> SwipeCoordinator::showQuitSheet(const std::shared_ptr<SwipeViewModel>& viewModel) {
    auto sheet = makeView<SwipeQuitView>();
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    // The sheet has no timeout, since the flow needs an explicit answer.
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    ui::MessagePresenter::shared().show(config, sheet);
    const auto screen = screenNameParameters("swipe_quit_screen");
    logAnalyticsEvent("swipe_quit_screen_view", screen);
    auto openTrash = viewModel->input().openTrashBin;
    return rx::merge(sheet->openTrashBinSubject.map([openTrash, screen](const Unit&) {
                         // The request to open the trash goes to the model before false is
                         // returned, so it is sent before the caller hides the sheet.
                         openTrash.onNext({});
                         logAnalyticsEvent("swipe_quit_trash_bin_tap", screen);
                         return false;
                     }),
                     sheet->cancelTapSubject.map([](const Unit&) { return false; }),
                     sheet->quitTapSubject.map([screen](const Unit&) {
                         logAnalyticsEvent("swipe_quit_tap", screen);
                         return true;
                     }))
        .take(1);
}

}  // namespace vevizor
