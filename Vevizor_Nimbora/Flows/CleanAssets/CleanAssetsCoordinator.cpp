/*
 * Runs the cleaning grid and the screens opened from it. start builds the view model and the grid
 * controller, pushes the grid, and routes the model's outputs to pickers, previews and sheets,
 * whose results flow back into the model's inputs. The deletion road is described to
 * CleanAssetsDeletionSequence as a set of callbacks. viewModel_ is the state these methods share,
 * set by start before the grid is pushed. Subscriptions hold the coordinator and the router
 * weakly, because they sit in the coordinator's own dispose bag.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"

#include <array>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/DateRangePicker.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsTransitionManager.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressController.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDeletionSequence.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewController.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AssetsDeletingProgressEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/DeletedAssetsEvent.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SortOptionEvent.hpp"
#include "Vevizor_Nimbora/Views/Sheets/AssetsSortingView.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"

namespace vevizor {

using Close = AssetsDeletingProgressViewModel::Close;

// The enum's position is the index, so the strings must keep the order in which Referrer declares
// its cases, and a new case needs an entry here. The array is static, so the returned reference
// stays valid.
const std::string& rawValue(CleanAssetsCoordinator::Referrer referrer) {
    static const std::array<std::string, 4> values{"storage", "photos", "videos", "swipe"};
    return values[static_cast<size_t>(referrer)];
}

CleanAssetsCoordinator::CleanAssetsCoordinator(std::shared_ptr<Router> router,
                                               std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                                               CleanAssetsScreenType screenType, Referrer referrer)
    : NewBaseCoordinator(std::move(router)), screenType(std::move(screenType)), referrer(referrer) {
    // A null factory leaves the member as the base class set it. The parameter hides the member of
    // the same name, hence the explicit this.
    if (coordinatorFactory) this->coordinatorFactory = std::move(coordinatorFactory);
}

// Installs the transition manager before the grid exists, so it is in place by the time the grid
// can push a preview.
std::shared_ptr<CleanAssetsViewController> CleanAssetsCoordinator::makeGrid(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    AssetsTransitionManager::install();
    return std::make_shared<CleanAssetsViewController>(viewModel);
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::start() {
    auto viewModel = CleanAssetsViewModel::make(screenType, std::make_shared<AssetFetcher>(), gridRules());
    viewModel_ = viewModel;
    auto controller = makeGrid(viewModel);
    // Analytics are bound before the push, so the grid's first appearance is not missed.
    bindGridAnalytics(viewModel);
    router->push(controller);

    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    std::weak_ptr<Router> weakRouter = router;
    // Every picker's result is delivered, also of one opened before the latest.
    std::weak_ptr<CleanAssetsViewModel> weakModel = viewModel;
    viewModel->output().showDatesPicker
        .flatMap([weak](const CleanAssetsViewModel::DateBounds& bounds) {
            auto self = weak.lock();
            return self ? self->showDatePicker(bounds) : rx::Observable<DatePickerResult>::empty();
        })
        .subscribe([weakModel](const DatePickerResult& result) {
            auto model = weakModel.lock();
            if (!model) return;
            // A chosen range and a reset share one input, the reset as an empty optional. A cancel
            // goes to an input of its own and sends no range.
            switch (result.kind) {
                case DatePickerResult::Kind::dateRange:
                    model->input().selectedRangeSubject.onNext(CleanAssetsViewModel::DateRange{result.fromDate, result.toDate});
                    return;
                case DatePickerResult::Kind::reset: model->input().selectedRangeSubject.onNext(std::nullopt); return;
                case DatePickerResult::Kind::cancel: model->input().cancelDateRangeSelection.onNext({}); return;
            }
        })
        .disposed(disposeBag);
    // The empty subscriber is what makes this work: flatMap runs nothing until someone subscribes,
    // so without it a tapped photo would open no preview.
    viewModel->output().showPreview
        .flatMap([weak](const CleanAssetsViewModel::Preview& preview) {
            auto self = weak.lock();
            return self ? self->showAssetsPreview(preview) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    viewModel->output().backTap
        .subscribe([weakRouter](const rx::Unit&) {
            if (auto r = weakRouter.lock()) r->popModule(true);
        })
        .disposed(disposeBag);

    viewModel->output().showSortingView
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->showSortingView();
        })
        .disposed(disposeBag);

    viewModel->output().openSettings
        .subscribe([](const rx::Unit&) {
            auto url = foundation::URL::string(ui::Application::openSettingsURLString);
            if (url && ui::Application::shared().canOpenURL(*url)) ui::Application::shared().open(*url);
        })
        .disposed(disposeBag);
    viewModel->output().showVideoPreview
        .flatMap([weak](const std::shared_ptr<CleanAssetsPreviewModel>& video) {
            auto self = weak.lock();
            return self ? self->showVideoDetails(video) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);

    // The latest grid content, for the check after the prompts.
    auto latestSections = std::make_shared<std::vector<CleanAssetsSection>>();
    // The deletion sequence asks for the content at a single moment, while dataSource is a stream,
    // so the last list is kept aside. Both lambdas share the vector, which outlives this call;
    // until the first list arrives it is empty and the answer is false.
    viewModel->output().dataSource
        .subscribe([latestSections](const std::vector<CleanAssetsSection>& sections) { *latestSections = sections; })
        .disposed(disposeBag);

    const auto& output = viewModel->output();
    CleanAssetsDeletionSequence::Grid grid{
        output.showDeleteConfirmation, output.showAssetsDeletingProgress, output.deletedAssetsSizeCount,
        output.assetsDeletionError, viewModel->input().deleteAssets, [latestSections] {
            // One tile is enough for true. Items of other kinds are passed over, so a grid left
            // with nothing but such items counts as empty.
            for (const auto& section : *latestSections) {
                for (const auto& item : section.items) {
                    if (std::dynamic_pointer_cast<CleanAssetsPreviewModel>(item)) return true;
                }
            }
            return false;
        }};
    // Filled by position, so the order must follow the fields of Screens. Where an answer is
    // expected and the coordinator is gone, the callback returns an empty stream, which completes
    // without a value, so no made-up answer reaches the sequence.
    CleanAssetsDeletionSequence::Screens screens{
        [weak] { auto self = weak.lock(); return self ? self->presentDeleteConfirmation() : rx::Observable<bool>::empty(); },
        [weak](int64_t count) {
            auto self = weak.lock();
            return self ? self->showDeletingProgress(count) : rx::Observable<Close>::empty();
        },
        [weak](int64_t size, int64_t count) {
            auto self = weak.lock();
            return self ? self->showDeletedAssets(size, count) : rx::Observable<rx::Unit>::empty();
        },
        [weak] {
            auto self = weak.lock();
            return self ? self->dismissTopPresentedController(true) : rx::Observable<rx::Unit>::empty();
        },
        [weak] {
            auto self = weak.lock();
            return self ? self->showFeedbackPrompts() : rx::Observable<bool>::empty();
        },
        [weakRouter] {
            if (auto r = weakRouter.lock()) r->popModule(true);
        },
        [weak](int64_t count) {
            if (auto self = weak.lock()) self->recordDeletion(count);
        },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The stored count goes up by one for each call, not by the number of photos, and only
            // where countsGridDeletions allows it. The synchronize below runs either way.
            if (self->countsGridDeletions()) self->storage->setDeletionsCount(self->storage->deletionsCount() + 1);
            // The photos are gone for good: a kill from here on must not lose the records of it.
            foundation::UserDefaults::standard()->synchronize();
        },
    };
    CleanAssetsDeletionSequence::bind(grid, screens, disposeBag);
    bindReviewRequest(output.showReviewModel);

    // The flow ends when the controller is released, however it was popped. That works because the
    // subscriptions above do not capture the controller; a strong capture would keep it alive and
    // hold the signal back.
    return rx::deallocated(*controller);
}

void CleanAssetsCoordinator::bindGridAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    analyticService->bindCleanAssetsAnalytics(viewModel);
}

// Presents the picker and returns its outcome as a stream. The handler holds its own handle on the
// subject, so the outcome is still delivered after this method has returned, and the buffer of one
// keeps it for a subscriber that comes late.
rx::Observable<CleanAssetsCoordinator::DatePickerResult> CleanAssetsCoordinator::showDatePicker(
    const CleanAssetsViewModel::DateBounds& bounds) {
    auto configuration = ui::DateRangePickerConfiguration::defaultConfiguration();
    configuration.cancelButtonTitle = L10n::Button::Title::cancel();
    configuration.doneButtonTitle = L10n::Reusable::done();
    configuration.backgroundColor = UIColor::themed("backgroundPageBackground");
    configuration.textColor = ColorAsset("white").color();
    configuration.selectedColor = UIColor::themed("buttonBackgroundPrimaryActive");
    configuration.selectedTextColor = ColorAsset("white").color();
    configuration.strokeColor = UIColor::themed("backgroundBottomSheetListStroke");
    configuration.innerStrokeColor = UIColor::themed("backgroundListStroke");
    configuration.separatorColor = UIColor::themed("backgroundListSubscriptionStrokeDefault");
    const auto look = datePickerRangeLook();
    configuration.rangeDateFormat = look.format;
    configuration.rangePlaceholder = "";
    configuration.rangeTextColor = ColorAsset("white").color();
    configuration.clearImage = UIImage::named("closeDarkBackground24px");
    if (look.clearImageAsTemplate)
        configuration.clearImage = configuration.clearImage->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
    auto picker = ui::DateRangePickerController::make(ui::DateSelectionMode::range, configuration);
    picker->setTitle(L10n::CleanPhotos::selectDates());
    picker->minimumDate = bounds.minimumDate;
    picker->maximumDate = bounds.maximumDate;
    rx::ReplaySubject<DatePickerResult> results{1};
    picker->dismissHandler = [results](const ui::DateRangePickerController::Result& closed) {
        // Closing without a range is not the same as cancelling: it leaves the selection cleared,
        // so it is reported as a reset.
        if (closed.kind == ui::DateRangePickerController::Result::Kind::cancelled) {
            results.onNext({DatePickerResult::Kind::cancel, {}, {}});
        } else if (!closed.range) {
            results.onNext({DatePickerResult::Kind::reset, {}, {}});
        } else {
            // The picker hands days at their start; the range ends with its last day's end.
            const auto calendar = foundation::Calendar::current();
            // For a range ending on 5 May, the start of that day plus one calendar day is 6 May
            // 00:00, and 0.001 s less is 5 May 23:59:59.999, so the whole last day falls inside. A
            // calendar day is added and not 86,400 seconds, because a day on which the clocks
            // change is shorter or longer.
            const auto dayAfter = calendar.dateByAdding(foundation::Calendar::Component::day, 1,
                                                        calendar.startOfDay(closed.range->second));
            const auto end = dayAfter ? foundation::Date(dayAfter->timeIntervalSinceReferenceDate() - 0.001) : closed.range->second;
            results.onNext({DatePickerResult::Kind::dateRange, closed.range->first, end});
        }
    };
    auto navigation = ui::NavigationController::make(picker);
    // Full screen leaves no pull-down gesture to dismiss the picker, so closing it is left to its
    // own controls.
    navigation->modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
    router->present(navigation, true);
    return results;
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::showAssetsPreview(const CleanAssetsViewModel::Preview& preview) {
    std::vector<AssetsPreviewViewModel::Tile> tiles;
    for (const auto& item : preview.items)
        if (auto tile = std::dynamic_pointer_cast<CleanAssetsPreviewModel>(item)) tiles.push_back(tile);
    // The pages follow the grid's list: a photo with a new tile there shows and ticks that one.
    rx::Observable<std::vector<AssetsPreviewViewModel::Tile>> current = rx::Observable<std::vector<AssetsPreviewViewModel::Tile>>::never();
    // Without a view model the stream stays silent, and the pages get no newer list than the tiles
    // they were opened with.
    if (viewModel_) {
        current = viewModel_->output().dataSource.map([](const std::vector<CleanAssetsSection>& sections) {
            std::vector<AssetsPreviewViewModel::Tile> listed;
            for (const auto& section : sections)
                for (const auto& item : section.items)
                    if (auto tile = std::dynamic_pointer_cast<CleanAssetsPreviewModel>(item)) listed.push_back(tile);
            return listed;
        });
    }
    auto model = AssetsPreviewViewModel::make(std::move(tiles), std::dynamic_pointer_cast<CleanAssetsPreviewModel>(preview.item),
                                              std::move(current));
    analyticService->bindAssetsPreviewAnalytics(*model);
    auto controller = std::make_shared<AssetsPreviewController>(model);
    // Ticks made on the pages go straight into the grid model's input, so both screens work
    // through the same view model.
    if (viewModel_) model->output().onToggleCellSelection.bind(viewModel_->input().onToggleCellSelection).disposed(disposeBag);
    std::weak_ptr<Router> weakRouter = router;
    model->output().onDoneTap
        .subscribe([weakRouter](const rx::Unit&) {
            if (auto r = weakRouter.lock()) r->popModule(true);
        })
        .disposed(disposeBag);
    router->push(controller, true);
    return rx::deallocated(*controller);
}

// Shows the sorting sheet for the kind of asset this grid lists. The answer does not come back as
// a stream: the applied order goes straight to the model's sortingType input.
void CleanAssetsCoordinator::showSortingView() {
    auto sheet = AssetsSortingView::make(screenType.assetsType(), storage);
    const auto screenName = screenType.analyticsScreenName();
    logAnalyticsEvent(SortOptionEvent::view(screenName));
    ui::MessagePresenter::shared().show(bottomSheetConfig(), sheet);
    std::weak_ptr<CleanAssetsViewModel> model = viewModel_;
    sheet->applySortSubject
        .subscribe([model, screenName](AssetsSortType order) {
            ui::MessagePresenter::shared().hideAll();
            logAnalyticsEvent(SortOptionEvent::apply(rawValue(order), screenName));
            if (auto m = model.lock()) m->input().sortingType.onNext(order);
        })
        .disposed(disposeBag);
}

rx::Observable<bool> CleanAssetsCoordinator::presentDeleteConfirmation() {
    return presentDeleteAssetsConfirmation(screenType.analyticsScreenName(), weakAs<CleanAssetsCoordinator>());
}

// Shows the sheet as soon as it is called, not on subscription, and answers true for delete and
// false for cancel. The owner only decides about logging: once it has gone, a tap still hides the
// sheet and still gives its answer.
rx::Observable<bool> presentDeleteAssetsConfirmation(const std::string& screenName, std::weak_ptr<const void> owner) {
    auto sheet = DeleteAssetsConfirmationView::make();
    logAnalyticsEvent("confirm_deleting_alert_screen_view", screenNameParameters(screenName));
    ui::MessagePresenter::shared().show(bottomSheetConfig(), sheet);
    // Builds the handler for one button. The event name is kept as a bare pointer and read at the
    // tap, so it must be a string that lives on, such as a literal.
    auto answer = [owner, screenName](const char* event, bool value) {
        return [owner, screenName, event, value](const rx::Unit&) {
            if (owner.lock()) logAnalyticsEvent(event, screenNameParameters(screenName));
            ui::MessagePresenter::shared().hideAll();
            return value;
        };
    };
    // The first tap decides and ends the stream, so a second one while the sheet is leaving counts
    // for nothing. Logging and hiding happen inside the map, once per subscription, so the result
    // should have a single subscriber.
    return rx::merge(sheet->deleteConfirmedSubject.map(answer("delete_tap", true)),
                     sheet->cancelTapSubject.map(answer("cancel_tap", false)))
        .take(1);
}

// Presents the progress screen and answers how it closed. It reads viewModel_ without a check, so
// it may run only after start.
rx::Observable<Close> CleanAssetsCoordinator::showDeletingProgress(int64_t assetsCount) {
    const auto& output = viewModel_->output();
    auto model = AssetsDeletingProgressViewModel::make(
        assetsCount, output.assetsDeletionError,
        output.deletedAssetsSizeCount.map([](const DeletedSizeCount&) { return rx::Unit{}; }));
    auto controller = std::make_shared<AssetsDeletingProgressController>(model);
    // Blocks the pull-down dismissal, so the screen goes away through the close stream and the
    // sequence gets its answer.
    controller->isModalInPresentation = true;
    analyticService->bindDeletingProgressAnalytics(*model);
    router->present(controller, true);
    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    // Only the first close counts. Its value is passed on when the dismissal has finished, so that
    // the next screen is not presented while this one is still leaving. The lambda also keeps the
    // model alive for as long as the stream is in use.
    return model->output.close.take(1).flatMapLatest([weak, model](Close close) {
        auto self = weak.lock();
        if (!self) return rx::Observable<Close>::empty();
        return self->dismissTopPresentedController(true).map([close](const rx::Unit&) { return close; });
    });
}

void CleanAssetsCoordinator::recordDeletion(int64_t assetsCount) {
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    vevizor::recordDeletion(screenType, assetsCount, *storage, *analyticService);
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::showDeletedAssets(int64_t freedBytes, int64_t count) {
    return showDeletedAssets(freedBytes, count, referrer);
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::showDeletedAssets(int64_t freedBytes, int64_t count, Referrer shownReferrer,
                                                                   std::optional<int64_t> recentlyDeletedBytes) {
    auto model = std::make_shared<DeletedAssetsViewModel>(freedBytes, recentlyDeletedBytes);
    auto controller = std::make_shared<DeletedAssetsViewController>(model);
    const std::string kinds = rawValue(screenType.assetsType());
    // With the units held to MB and GB, a small amount is still expressed in MB, so the logged
    // sizes do not switch to KB or bytes.
    const double size = formattedByteCount(freedBytes, foundation::ByteCountFormatter::Units::useMB |
                                                           foundation::ByteCountFormatter::Units::useGB);
    analyticService->bindDeletedAssetsAnalytics(*model, DeletedAssetsEvent::view(kinds, rawValue(shownReferrer), size, count));
    router->present(controller, true);
    // The user may pull the sheet down: then "Got It" never comes, and the road ends with the screen.
    return model->input.gotIt.takeUntil(rx::deallocated(*controller));
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::dismissTopPresentedController(bool animated) {
    return vevizor::dismissTopPresentedController(router, animated);
}

// Nothing happens until someone subscribes, and the controller to dismiss is looked up at that
// moment, so the stream can be built early and still finds what is on top then.
rx::Observable<rx::Unit> dismissTopPresentedController(const std::shared_ptr<Router>& router, bool animated) {
    std::weak_ptr<Router> weakRouter = router;
    return rx::Observable<rx::Unit>::create([weakRouter, animated](rx::AnyObserver<rx::Unit> observer) {
        auto r = weakRouter.lock();
        // A controller inside a container presents from the container: look up the parents too.
        std::shared_ptr<ui::ViewController> presented;
        for (std::shared_ptr<ui::ViewController> owner = r ? r->rootController() : nullptr; owner && !presented;
             owner = owner->parentShared())
            presented = owner->presentedViewController();
        while (presented && presented->presentedViewController()) presented = presented->presentedViewController();
        if (!presented) return rx::Disposable();
        // With A presented by the root and B by A, the search goes down to B, so B alone is
        // dismissed and A stays. The value is sent from the completion, which lets callers chain
        // the next screen.
        presented->dismiss(animated, [observer] {
            observer.onNext({});
            observer.onCompleted();
        });
        return rx::Disposable();
    });
}

}  // namespace vevizor
