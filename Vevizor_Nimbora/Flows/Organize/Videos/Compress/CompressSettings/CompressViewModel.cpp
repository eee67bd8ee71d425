/*
 * Turns one video asset and the taps of the settings screen into what that screen shows: the
 * original's figures, the figures of a copy at the chosen share, a still, a player item and the
 * video to compress. make() constructs the model and then runs bind(), which joins inputs to
 * outputs through subjects. The asset arrives later than the screen, so nothing derived from it is
 * emitted before then. Subjects that carry state replay their last value to a late subscriber,
 * while the compress request is not replayed.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressSettings/CompressViewModel.hpp"

#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressVideoViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/VideoCompressor/VideoCompressorSettings.hpp"

namespace vevizor {

// Judges the video by its asset alone: a fresh VideoInfo at Percent::five replaces whatever share
// and type the argument carries. Equality counts as too small: with a floor of 1000, a target of
// 1000 gives true and 1001 gives false.
bool CompressViewModel::isTooSmallToCompress(const VideoInfo& original) {
    return VideoInfo(original.asset, Percent::five, VideoType::compressed).targetBitrate(Percent::five) <= minimumVideoBitrate.load();
}

std::shared_ptr<CompressViewModel> CompressViewModel::make(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel,
                                                           std::shared_ptr<ContentManager> contentManager) {
    auto model = std::shared_ptr<CompressViewModel>(new CompressViewModel(std::move(videoViewModel), std::move(contentManager)));
    // bind() takes a weak reference to the model, so it has to run after a shared pointer owns it,
    // not in the constructor.
    model->bind();
    return model;
}

CompressViewModel::CompressViewModel(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel, std::shared_ptr<ContentManager> contentManager)
    : videoViewModel(std::move(videoViewModel)), contentManager_(std::move(contentManager)) {}

void CompressViewModel::bind() {
    videoViewModel->loadAssetIfNeeded();
    // The asset is fetched on a pool thread; everything made of it is for the screen.
    rx::Observable<photos::AssetPtr> assets = videoViewModel->assetObservable().observeOn(rx::MainScheduler::instance());
    output.back = input.onBackTap;
    output.durationText = assets.map([](const photos::AssetPtr& asset) { return videoDurationText(asset->duration()); });
    output.preview = imageSubject.asDriver(nullptr);
    output.video = videoSubject.asDriver(nullptr);
    output.originInfo = originInfoSubject;
    output.compressedInfo = compressedInfoSubject;
    output.selectedPercent = input.percentTap;
    output.showSmallSize = showSmallSizeSubject;
    output.compress = compressModelSubject;
    // The share is seeded before the subscriptions below exist; percentTap replays it to them, so
    // the first compressed figures need no tap.
    input.percentTap.onNext(defaultPercent);

    // The original once its asset is known; the copy at every share chosen.
    auto small = showSmallSizeSubject;
    auto origins = originInfoSubject;
    // take(1) makes the original's figures and the too-small notice one-time events, even if the
    // asset stream emits again.
    assets.take(1)
        .subscribe([origins, small](const photos::AssetPtr& asset) {
            VideoInfo original(asset, Percent::none, VideoType::original);
            origins.onNext(original);
            if (isTooSmallToCompress(original)) small.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
    // Every share chosen once the asset is known (the default first).
    auto copies = compressedInfoSubject;
    auto percents = input.percentTap.asObservable();
    assets.take(1)
        .flatMapLatest([percents](const photos::AssetPtr& asset) {
            // Each share is mapped against the asset kept in this closure, so a new choice
            // recomputes the figures without asking for the asset again.
            return percents.map([asset](const Percent& percent) { return VideoInfo(asset, percent, VideoType::compressed); });
        })
        .subscribe([copies](const VideoInfo& info) { copies.onNext(info); })
        .disposed(disposeBag);
    // Compress starts only with a share the video can take.
    auto models = compressModelSubject;
    // The tap carries no data, so the latest compressed info is paired with it; a tap before the
    // first one exists is dropped. The filter looks only at that info's asset, so its answer does
    // not depend on the chosen share.
    input.compressTap.withLatestFrom(compressedInfoSubject.asObservable())
        .filter([](const VideoInfo& info) { return !isTooSmallToCompress(VideoInfo(info.asset, Percent::none, VideoType::original)); })
        .subscribe([models](const VideoInfo& info) { models.onNext(info); })
        .disposed(disposeBag);

    // The error handler ends up in subscriptions kept by the model's own bag, so a strong
    // reference here would keep the model alive.
    auto weak = weakAs<CompressViewModel>();
    auto reported = [weak](std::exception_ptr error) {
        if (auto self = weak.lock()) self->configurateAlert(error, "compression_settings_screen");
    };
    requestedPreviews(input.imageRequest, assets, contentManager_, reported)
        .subscribe([images = imageSubject](const std::shared_ptr<ui::Image>& image) { images.onNext(image); })
        .disposed(disposeBag);
    requestedPlayerItems(input.videoTap, assets, contentManager_, reported)
        .subscribe([videos = videoSubject](const std::shared_ptr<media::PlayerItem>& item) { videos.onNext(item); })
        .disposed(disposeBag);
}

}  // namespace vevizor
