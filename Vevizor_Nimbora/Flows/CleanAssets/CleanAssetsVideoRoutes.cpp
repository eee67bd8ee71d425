/*
 * Drives the video part of the cleaning flow: details, compression settings, progress, result, and
 * the deleted-assets screen that can follow. showVideoDetails and showCompression push their first
 * screen as soon as they are called and return a stream that carries the outcome to the step
 * before. Outcomes of the compression screens are all expressed as a ResultClose, which
 * handleCompressionResultClose turns into navigation. The closures hold the coordinator weakly,
 * and a step that finds it gone yields an empty stream, which ends that path quietly.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"

#include "Platform/Media/Player.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenControllers.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"

namespace vevizor {

namespace {

using ResultClose = NewCompressionResultViewModel::Close;

// The system player over full screen, playing at once.
void presentPlayer(const std::shared_ptr<Router>& router, const std::shared_ptr<media::PlayerItem>& item) {
    auto player = std::make_shared<ui::PlayerViewController>();
    player->player = media::Player::make(item);
    player->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    router->present(player, true);
    player->player->play();
}

}  // namespace

// The caller has to subscribe to the returned stream: popping the details screen happens inside
// it, so without a subscriber a close event would do nothing. The delete, play and compress paths
// are subscribed here and live in the coordinator's disposeBag.
rx::Observable<rx::Unit> CleanAssetsCoordinator::showVideoDetails(const std::shared_ptr<CleanAssetsPreviewModel>& video) {
    auto model = VideoDetailsViewModel::make(video, MediaContentManager::make(), std::make_shared<AssetFetcher>());
    auto controller = std::make_shared<VideoDetailsController>(model);
    // Has to be set before the push, which is when the navigation controller reads it.
    controller->hidesBottomBarWhenPushed = true;
    analyticService->bindVideoDetailsAnalytics(*model);
    router->push(controller, true);

    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    std::weak_ptr<Router> weakRouter = router;
    // Takes just the input subject, so that the closure below does not hold the whole view model.
    auto confirmed = model->input.delete_;
    // The model asks, the user confirms, and only a yes goes back into the model's input. A no is
    // filtered out and leaves the details screen as it was. A repeated request replaces the
    // earlier prompt's stream, so one answer counts.
    model->output.navigation.delete_
        .flatMapLatest([weak](const rx::Unit&) {
            auto self = weak.lock();
            return self ? self->presentDeleteConfirmation() : rx::Observable<bool>::empty();
        })
        .filter([](const bool& yes) { return yes; })
        .subscribe([confirmed](bool) { confirmed.onNext(rx::Unit{}); })
        .disposed(disposeBag);
    model->output.navigation.play.observeOn(rx::MainScheduler::instance())
        .subscribe([weakRouter](const std::shared_ptr<media::PlayerItem>& item) {
            if (auto r = weakRouter.lock()) presentPlayer(r, item);
        })
        .disposed(disposeBag);
    // The two steps do the work themselves: the first shows the compression screens, the second
    // navigates by their outcome. The subscriber is empty but necessary, because nothing in the
    // chain runs without it.
    model->output.navigation.compress
        .flatMapLatest([weak, video](const rx::Unit&) {
            auto self = weak.lock();
            return self ? self->showCompression(video) : rx::Observable<ResultClose>::empty();
        })
        .flatMapLatest([weak](const ResultClose& close) {
            auto self = weak.lock();
            return self ? self->handleCompressionResultClose(close) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    // The details screen is popped before the close is handled, so a deleted-assets screen that
    // follows appears over the screen beneath it.
    return model->output.navigation.close.flatMap([weak, weakRouter](const VideoDetailsViewModel::Close& close) {
        if (auto r = weakRouter.lock()) r->popModule(true);
        auto self = weak.lock();
        return self ? self->handleVideoDetailsClose(close) : rx::Observable<rx::Unit>::empty();
    });
}

// Emits one ResultClose for each outcome: back from the settings screen, back from the progress
// screen, or whatever the result screen closes with.
rx::Observable<ResultClose> CleanAssetsCoordinator::showCompression(const std::shared_ptr<CleanAssetsPreviewModel>& video) {
    auto settings = NewCompressVideoViewModel::make(video, MediaContentManager::make());
    auto settingsController = std::make_shared<NewCompressVideoController>(settings);
    analyticService->bindCompressVideoAnalytics(*settings);
    router->push(settingsController, true);

    // The settings screen plays its own still: a second player on the same item would stop the app.
    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    // Each compress request opens its own progress screen. If the user goes back and starts again,
    // the stream of the earlier run is dropped, so its late result can no longer push a result
    // screen.
    auto results = settings->output.compress.flatMapLatest([weak](const VideoInfo& info) {
        auto self = weak.lock();
        if (!self) return rx::Observable<ResultClose>::empty();
        auto compressing = NewCompressingVideoViewModel::make(VideoInfo(info.asset, info.percent, info.type), Compressor::make());
        auto controller = std::make_shared<NewCompressingVideoController>(compressing);
        self->analyticService->bindCompressingVideoAnalytics(*compressing);
        self->router->push(controller, true);
        // Empty results are skipped here, which is what makes dereferencing the output below
        // valid.
        auto finished = compressing->output.compressionResult.filter([](const std::optional<VideoOutput>& output) { return output.has_value(); })
                            .flatMapLatest([weak, info](const std::optional<VideoOutput>& output) {
                                auto self = weak.lock();
                                if (!self) return rx::Observable<ResultClose>::empty();
                                auto result = NewCompressionResultViewModel::make(info.asset, info, *output, std::make_shared<AssetFetcher>());
                                // Counted when an output arrives, so a run that yields none does
                                // not raise the number.
                                self->analyticService->incrementUserProperty(UserProperty::compression_count);
                                auto resultController = std::make_shared<NewCompressionResultController>(result);
                                self->analyticService->bindCompressionResultAnalytics(*result);
                                self->router->push(resultController, true);
                                return result->output.close;
                            });
        // Back on the progress screen becomes the same value as back on the settings screen. Each
        // leads to one pop, so from progress the user lands on settings, whose stream is still
        // subscribed and can start another run.
        return rx::merge(compressing->output.back.map([](const rx::Unit&) { return ResultClose::back(); }), finished);
    });
    return rx::merge(settings->output.back.map([](const rx::Unit&) { return ResultClose::back(); }), results);
}

// Expects the details screen to be popped already. For back it emits at once and does nothing
// else.
rx::Observable<rx::Unit> CleanAssetsCoordinator::handleVideoDetailsClose(const VideoDetailsViewModel::Close& close) {
    if (close.kind == VideoDetailsViewModel::Close::Kind::back) return rx::Observable<rx::Unit>::just(rx::Unit{});
    // Any kind other than back is treated as the deletion of this one video, hence the count of 1
    // here and in the call below.
    recordDeletion(1);
    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    return showDeletedAssets(close.freedBytes, 1)
        .flatMapLatest([weak](const rx::Unit&) {
            auto self = weak.lock();
            return self ? self->dismissTopPresentedController(true) : rx::Observable<rx::Unit>::empty();
        })
        .map([weak](const rx::Unit&) {
            auto self = weak.lock();
            // Runs after the result screen has been dismissed, so the survey does not compete with
            // it for presentation. It needs a survey not shown before and a flow opened from
            // storage; the unit value is passed on either way.
            if (self && !self->storage->isLikeDislikeSurveyViewShown() && self->referrer == Referrer::storage) {
                self->showLikeDislikeSurvey();
            }
            return rx::Unit{};
        });
}

// back removes one screen, while the other kinds end the compression and return to the grid.
rx::Observable<rx::Unit> CleanAssetsCoordinator::handleCompressionResultClose(const ResultClose& close) {
    switch (close.kind) {
    case ResultClose::Kind::back:
        router->popModule(true);
        return rx::Observable<rx::Unit>::just(rx::Unit{});
    case ResultClose::Kind::keepBoth:
    case ResultClose::Kind::discard:
        popToGrid();
        return rx::Observable<rx::Unit>::just(rx::Unit{});
    case ResultClose::Kind::deleteOrigin: break;
    }
    // The grid is uncovered first, so that dismissing the result screen reveals it and not the
    // compression screens.
    popToGrid();
    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    // Nothing is recorded on this road: the result screen only shows what the replacement freed, and
    // that emptying "Recently Deleted" frees the whole original.
    return showDeletedAssets(close.freedBytes, 1, Referrer::videos, close.recentlyDeletedBytes).flatMapLatest([weak](const rx::Unit&) {
        auto self = weak.lock();
        return self ? self->dismissTopPresentedController(true) : rx::Observable<rx::Unit>::empty();
    });
}

// Pops to the first grid controller found in the stack. With grid, details, settings, progress and
// result stacked, the four upper screens go in one animation. If the stack holds no grid, nothing
// is popped.
void CleanAssetsCoordinator::popToGrid() {
    const auto& navigation = router->rootController();
    for (const auto& controller : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<CleanAssetsViewController>(controller)) {
            navigation->popTo(controller, true);
            // Leaving at once also ends the loop over a stack that the pop has just changed.
            return;
        }
    }
}

}  // namespace vevizor
