/*
 * Takes one video from compression to the user's decision about the copy, and reports how that
 * ended to whoever subscribed to start(). The compressing model gives either a close signal or an
 * output; a finished output leads to showResult(), whose screen then supplies the answer. Both
 * screens get their model before the router gets the controller, and analytics are bound when a
 * service is present.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressionCoordinator.hpp"

#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/Compressing/CompressingViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultController.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"

namespace vevizor {

CompressionCoordinator::CompressionCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> factory, VideoInfo info)
    : NewBaseCoordinator(std::move(router)), coordinatorFactory(std::move(factory)), info(std::move(info)) {}

rx::Observable<CompressionResult> CompressionCoordinator::start() {
    auto model = CompressingViewModel::make(info, Compressor::make());
    auto controller = std::make_shared<CompressingController>();
    controller->modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
    // Set before the router receives the controller, because viewDidLoad() stops the app when it
    // finds no model.
    controller->viewModel = model;
    router->setRootModule(controller, false);
    if (analyticService) analyticService->bindCompressingAnalytics(*model);

    std::weak_ptr<CompressionCoordinator> weak = weakAs<CompressionCoordinator>();
    // A finished output switches to the result screen's stream, while std::nullopt becomes cancel
    // at once. If the coordinator is already gone, no screen is pushed and nothing is emitted.
    auto finished = model->output.outputObservable.flatMapLatest([weak](const std::optional<VideoOutput>& output) {
        if (!output) return rx::Observable<CompressionResult>::just(CompressionResult::cancel);
        auto self = weak.lock();
        return self ? self->showResult(*output) : rx::Observable<CompressionResult>::empty();
    });
    // The close signal carries no value of its own, so it is mapped to cancel before the two
    // endings are merged into one stream.
    return rx::merge(model->output.closeObservable.map([](const rx::Unit&) { return CompressionResult::cancel; }), finished);
}

// Hands the result screen's closeObservable back to start(), so the answer given there becomes the
// flow's result. The compression count goes up as the screen is pushed, before the user has saved
// or discarded the copy.
rx::Observable<CompressionResult> CompressionCoordinator::showResult(const VideoOutput& output) {
    // The original at its whole size: the result screen compares it with the copy.
    auto model = CompressionResultViewModel::make(VideoInfo(info.asset, Percent::none, VideoType::original), output,
                                                  std::make_shared<AssetFetcher>(), MediaContentManager::make());
    auto controller = std::make_shared<CompressionResultController>();
    controller->viewModel = model;
    router->push(controller, true);
    if (analyticService) {
        analyticService->incrementUserProperty(UserProperty::compression_count);
        analyticService->bindCompressionResultAnalytics(*model);
    }
    return model->output.closeObservable;
}

}  // namespace vevizor
