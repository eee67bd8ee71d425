/*
 * Runs the trash bin as a chain of screens driven by one view model: start() presents the sheet,
 * then turns the model's outputs into a confirmation, a progress screen and a result screen, and
 * feeds the user's answers back into its inputs. Three routes lead out: closing the sheet,
 * stopping a deletion and acknowledging a finished one. Each dismisses what is still presented,
 * reads the latest list of remaining photos and hands it to finish(), which emits a single result.
 * Recording a deletion hangs on the model's own report and not on the screens.
 */
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinCoordinator.hpp"

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressController.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDeletionSequence.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewController.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewController.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/DeletedAssetsEvent.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

namespace {
using Close = AssetsDeletingProgressViewModel::Close;
using Unit = rx::Unit;
constexpr const char* screenName = "swipe";
}  // namespace

SwipeTrashBinCoordinator::SwipeTrashBinCoordinator(std::shared_ptr<Router> router, Tiles dataSource,
                                                   std::shared_ptr<MonthAssetsCalendarModel> monthAssetsModel,
                                                   rx::Observable<Tiles> additions)
    : NewBaseCoordinator(std::move(router)),
      dataSource(std::move(dataSource)),
      monthAssetsModel(std::move(monthAssetsModel)),
      additions_(std::move(additions)) {
    coordinatorFactory = std::make_shared<CoordinatorFactory>();
}

// The routes out are independent subscriptions, and more than one can arrive here. The flag is set
// before the emission, so a second call, even one made by a listener while it handles the result,
// returns without emitting.
void SwipeTrashBinCoordinator::finish(Tiles still) {
    if (finished_) return;
    finished_ = true;
    resultSubject.onNext(SwipeTrashBinResult{std::move(still)});
}

// The returned subject emits from finish(), with the photos still in the trash. The model is
// created before anything else because the helpers below read it through viewModel_.
rx::Observable<SwipeTrashBinResult> SwipeTrashBinCoordinator::start() {
    viewModel_ = SwipeTrashBinViewModel::make(std::make_shared<AssetFetcher>(), dataSource, monthAssetsModel,
                                              UserDefaultsSwipeStorage::standard());
    auto controller = std::make_shared<SwipeTrashBinViewController>(viewModel_);
    controller->isModalInPresentation = true;
    analyticService->bindSwipeTrashBinAnalytics(*viewModel_);
    router->present(controller, true);

    // The subscriptions live in this object's disposeBag, so a strong capture would make it own
    // itself and never be freed. Handlers that need the coordinator lock the pointer and do
    // nothing, or yield an empty stream, once it is gone.
    auto weak = weakAs<SwipeTrashBinCoordinator>();
    const auto& output = viewModel_->output();
    const auto& input = viewModel_->input();
    additions_.bind(input.addItems).disposed(disposeBag);

    // Closed: the restore-all path asks twice; only the first counts.
    output.close.take(1)
        .withLatestFrom(output.stillDislikedItems)
        .flatMap([weak](const Tiles& still) {
            auto self = weak.lock();
            if (!self) return rx::Observable<Tiles>::empty();
            return dismissTopPresentedController(self->router, true).map([still](const Unit&) { return still; });
        })
        .subscribe([weak](const Tiles& still) {
            if (auto self = weak.lock()) self->finish(still);
        })
        .disposed(disposeBag);

    // A refusal arrives as false and is dropped, so the sheet stays up and the user can ask again;
    // flatMap keeps listening for the next request.
    output.showDeleteConfirmation
        .flatMap([weak](const Unit&) {
            auto self = weak.lock();
            return self ? self->showDeleteConfirmation() : rx::Observable<bool>::empty();
        })
        .filter([](bool confirmed) { return confirmed; })
        .subscribe([deleteAssets = input.deleteAssets](bool) { deleteAssets.onNext({}); })
        .disposed(disposeBag);

    // A done deletion is recorded when the library reports it, whether or not the user still waits.
    output.deletedAssetsSizeCount
        .subscribe([weak](const DeletedSizeCount& deleted) {
            if (auto self = weak.lock()) self->recordDeletedPhotos(deleted.count);
        })
        .disposed(disposeBag);

    // Two subscriptions below split this stream by how the progress screen closed. Without share()
    // each would run the chain itself, and one deletion would put up two progress screens.
    auto closes = output.showAssetsDeletingProgress
                      .flatMapLatest([weak](int64_t count) {
                          auto self = weak.lock();
                          return self ? self->showDeletingProgress(count) : rx::Observable<Close>::empty();
                      })
                      .share();

    // Stopped: once the change has ended, the trash keeps what it did not delete.
    closes.filter([](Close close) { return close == Close::terminated; })
        .flatMap([weak](Close) {
            auto self = weak.lock();
            if (!self) return rx::Observable<Tiles>::empty();
            const auto& out = self->viewModel_->output();
            // The progress screen is gone by now, so this dismissal takes the trash sheet.
            // Stopping does not mean that the library is idle: the wait ends at the first false
            // from deletionInFlight, and only then is the list of remaining photos read, so it
            // reflects what was really deleted.
            return dismissTopPresentedController(self->router, true)
                .flatMap([out](const Unit&) { return out.deletionInFlight.filter([](bool busy) { return !busy; }).take(1); })
                .withLatestFrom(out.stillDislikedItems);
        })
        .subscribe([weak](const Tiles& still) {
            if (auto self = weak.lock()) self->finish(still);
        })
        .disposed(disposeBag);

    // The close value carries no figures, so size and count come from the latest deletion report.
    closes.filter([](Close close) { return close == Close::finished; })
        .withLatestFrom(output.deletedAssetsSizeCount)
        .flatMap([weak](const DeletedSizeCount& deleted) {
            auto self = weak.lock();
            return self ? self->showDeletedAssetsResult(deleted.size, deleted.count).take(1)
                        : rx::Observable<Unit>::empty();
        })
        .flatMap([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return rx::Observable<Unit>::empty();
            auto router = self->router;
            // Two screens are still up, the result and the trash sheet under it. Each call
            // dismisses whatever is on top, so the second starts when the first reports that it is
            // done.
            return dismissTopPresentedController(router, true).flatMap([router](const Unit&) {
                return dismissTopPresentedController(router, true);
            });
        })
        .withLatestFrom(output.stillDislikedItems)
        .subscribe([weak](const Tiles& still) {
            // Empty but for photos that joined the trash after the deletion was confirmed.
            if (auto self = weak.lock()) self->finish(still);
        })
        .disposed(disposeBag);

    return resultSubject;
}

rx::Observable<bool> SwipeTrashBinCoordinator::showDeleteConfirmation() {
    return presentDeleteAssetsConfirmation(screenName, weakAs<SwipeTrashBinCoordinator>());
}

rx::Observable<Close> SwipeTrashBinCoordinator::showDeletingProgress(int64_t count) {
    const auto& output = viewModel_->output();
    auto model = AssetsDeletingProgressViewModel::make(
        count, output.assetsDeletionError, output.deletedAssetsSizeCount.map([](const DeletedSizeCount&) { return Unit{}; }));
    auto controller = std::make_shared<AssetsDeletingProgressController>(model);
    controller->isModalInPresentation = true;
    analyticService->bindDeletingProgressAnalytics(*model);
    router->present(controller, true);
    auto router = this->router;
    // The close value is passed on after the screen has been dismissed, so the caller can present
    // or dismiss the next one at once. take(1) ignores further closes.
    return model->output.close.take(1).flatMapLatest([router, model](Close close) {
        return dismissTopPresentedController(router, true).map([close](const Unit&) { return close; });
    });
}

// Leaves its screen up: the returned stream just reports the tap, and start() dismisses the screen
// and then the sheet.
rx::Observable<rx::Unit> SwipeTrashBinCoordinator::showDeletedAssetsResult(int64_t freedBytes, int64_t count) {
    auto model = std::make_shared<DeletedAssetsViewModel>(freedBytes);
    auto controller = std::make_shared<DeletedAssetsViewController>(model);
    controller->isModalInPresentation = true;
    const std::string kinds = rawValue(DeletedAssetsType::photos) + "," + rawValue(DeletedAssetsType::live) + "," +
                              rawValue(DeletedAssetsType::screenshots);
    const double size = formattedByteCount(freedBytes, foundation::ByteCountFormatter::Units::useMB |
                                                           foundation::ByteCountFormatter::Units::useGB);
    analyticService->bindDeletedAssetsAnalytics(*model, DeletedAssetsEvent::view(kinds, screenName, size, count));
    router->present(controller, true);
    return model->input.gotIt;
}

void SwipeTrashBinCoordinator::recordDeletedPhotos(int64_t count) {
    recordDeletion(false, count, *storage, *analyticService);
    // The photos are gone for good: a kill from here on must not lose the records of it.
    foundation::UserDefaults::standard()->synchronize();
}

}  // namespace vevizor
