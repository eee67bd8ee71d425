#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressVideoViewModel.hpp"

#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"

namespace vevizor {

using SettingsTap = NewCompressVideoViewModel::Input::Tap;

Percent percent(CompressionMode mode) {
    switch (mode) {
    case CompressionMode::minimum: return Percent::five;
    case CompressionMode::medium: return Percent::four;
    case CompressionMode::max: return Percent::three;
    }
    return Percent::four;
}

std::string rawValue(CompressionMode mode) {
    switch (mode) {
    case CompressionMode::minimum: return "minimum";
    case CompressionMode::medium: return "medium";
    case CompressionMode::max: return "max";
    }
    return "medium";
}

std::optional<CompressionMode> compressionMode(const std::string& raw) {
    for (CompressionMode mode : {CompressionMode::minimum, CompressionMode::medium, CompressionMode::max}) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

rx::Observable<std::shared_ptr<ui::Image>> requestedPreviews(const rx::Observable<foundation::CGSize>& sizes,
                                                             const rx::Observable<photos::AssetPtr>& assets,
                                                             const std::shared_ptr<ContentManager>& contentManager,
                                                             std::function<void(std::exception_ptr)> reported) {
    std::weak_ptr<ContentManager> manager = contentManager;
    photos::ImageRequestOptions options;
    options.deliveryMode = photos::ImageRequestOptionsDeliveryMode::highQualityFormat;
    options.networkAccessAllowed = true;
    return sizes.filter([](const foundation::CGSize& size) { return size.width != 0 || size.height != 0; })
        .withLatestFrom(assets, [](const foundation::CGSize& size, const photos::AssetPtr& asset) { return std::make_pair(asset, size); })
        .flatMapLatest([manager, options, reported](const std::pair<photos::AssetPtr, foundation::CGSize>& request) {
            auto m = manager.lock();
            if (!m) return rx::Observable<std::shared_ptr<ui::Image>>::empty();
            return m->requestImage(request.first, request.second, options).catchError([reported](std::exception_ptr error) {
                reported(error);
                return rx::Observable<std::shared_ptr<ui::Image>>::empty();
            });
        });
}

rx::Observable<std::shared_ptr<media::PlayerItem>> requestedPlayerItems(const rx::Observable<rx::Unit>& taps,
                                                                        const rx::Observable<photos::AssetPtr>& assets,
                                                                        const std::shared_ptr<ContentManager>& contentManager,
                                                                        std::function<void(std::exception_ptr)> reported) {
    std::weak_ptr<ContentManager> manager = contentManager;
    photos::VideoRequestOptions options;
    options.networkAccessAllowed = true;
    return taps.withLatestFrom(assets).flatMapLatest([manager, options, reported](const photos::AssetPtr& asset) {
        auto m = manager.lock();
        if (!m) return rx::Observable<std::shared_ptr<media::PlayerItem>>::empty();
        return m->requestPlayerItem(asset, options).catchError([reported](std::exception_ptr error) {
            reported(error);
            return rx::Observable<std::shared_ptr<media::PlayerItem>>::empty();
        });
    });
}

std::shared_ptr<NewCompressVideoViewModel> NewCompressVideoViewModel::make(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel,
                                                                           std::shared_ptr<ContentManager> contentManager) {
    auto model = std::shared_ptr<NewCompressVideoViewModel>(new NewCompressVideoViewModel(std::move(videoViewModel), std::move(contentManager)));
    model->bind();
    return model;
}

NewCompressVideoViewModel::NewCompressVideoViewModel(std::shared_ptr<CleanAssetsPreviewModel> videoViewModel,
                                                     std::shared_ptr<ContentManager> contentManager)
    : videoViewModel_(std::move(videoViewModel)), contentManager_(std::move(contentManager)) {}

int64_t NewCompressVideoViewModel::videoSize() const { return videoViewModel_->size(); }

rx::Observable<rx::Unit> NewCompressVideoViewModel::compressTaps() const {
    return input.tap.filter([](SettingsTap tap) { return tap == SettingsTap::compress; }).map([](SettingsTap) { return rx::Unit{}; });
}

void NewCompressVideoViewModel::bind() {
    videoViewModel_->loadAssetIfNeeded();
    const int64_t size = videoViewModel_->size();
    rx::Observable<photos::AssetPtr> assets = videoViewModel_->assetObservable();
    auto taps = input.tap;
    output.nowSize = rx::Observable<std::string>::just(videoByteCountText(size));
    // What each mode comes to: the share of the file until the video's audio is read, then the rates
    // the run is given, then what a trial of the chosen mode found the run writes (the encoder may
    // need less than it is given, or be unable to go as low), so the screen promises what it keeps.
    std::weak_ptr<ContentManager> files = contentManager_;
    using Audio = std::optional<media::AssetTrack>;
    auto audio = assets.take(1)
                     .flatMapLatest([files](const photos::AssetPtr& asset) {
                         auto manager = files.lock();
                         if (!manager) return rx::Observable<Audio>::empty();
                         return manager->requestAVAsset(asset)
                             .observeOn(rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated))
                             .map([](const foundation::URL& url) { return Compressor::audioTrack(url); })
                             .catchError([](std::exception_ptr) { return rx::Observable<Audio>::empty(); });
                     })
                     .observeOn(rx::MainScheduler::instance())
                     .startWith(Audio{});
    output.willBeSize = rx::combineLatest(
        input.selectedCompressionMode.asObservable(), assets.take(1), audio, trialSizes_.asObservable(),
        [size](CompressionMode mode, const photos::AssetPtr& asset, const Audio& track, const std::map<CompressionMode, int64_t>& trials) {
            const VideoInfo info(asset, percent(mode), VideoType::compressed);
            const auto trial = trials.find(mode);
            const int64_t bytes = trial != trials.end()       ? trial->second
                                  : info.sourceFileSize() > 0 ? Compressor::expectedSize(info, track)
                                                              : static_cast<int64_t>(static_cast<double>(keptShare(percent(mode))) * static_cast<double>(size) / 100);
            return "~" + videoByteCountText(bytes);
        })
        .distinctUntilChanged()
        .observeOn(rx::MainScheduler::instance());
    // The chosen mode's trial, once per mode; choosing another stops it (it starts again when chosen
    // anew), and so does a compress tap, so that the run has the machine to itself. A failed trial
    // leaves the estimate.
    auto trialSizes = trialSizes_;
    using Trial = std::optional<CompressionMode>;
    rx::merge(input.selectedCompressionMode.asObservable().map([](CompressionMode mode) { return Trial(mode); }),
              compressTaps().map([](rx::Unit) { return Trial(); }))
        .distinctUntilChanged()
        .flatMapLatest([files, assets, trialSizes](const Trial& mode) {
            using Found = std::pair<CompressionMode, int64_t>;
            auto manager = files.lock();
            if (!mode || !manager || trialSizes.value().count(*mode)) return rx::Observable<Found>::empty();
            return assets.take(1).flatMapLatest([manager, mode = *mode](const photos::AssetPtr& asset) {
                const VideoInfo info(asset, percent(mode), VideoType::compressed);
                return manager->requestAVAsset(asset)
                    .take(1)
                    .flatMapLatest([info](const foundation::URL& url) { return Compressor::trialSize(url, info); })
                    .map([mode](int64_t bytes) { return Found(mode, bytes); })
                    .catchError([](std::exception_ptr) { return rx::Observable<Found>::empty(); });
            });
        })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([trialSizes](const std::pair<CompressionMode, int64_t>& found) {
            auto sizes = trialSizes.value();
            sizes[found.first] = found.second;
            trialSizes.onNext(sizes);
        })
        .disposed(disposeBag);
    output.back = taps.filter([](SettingsTap tap) { return tap == SettingsTap::back; }).map([](SettingsTap) { return rx::Unit{}; });
    auto modes = input.selectedCompressionMode.asObservable();
    output.compress = compressTaps()
                          .withLatestFrom(assets)
                          .withLatestFrom(modes, [](const photos::AssetPtr& asset, const CompressionMode& mode) {
                              return VideoInfo(asset, percent(mode), VideoType::compressed);
                          });
    output.preview = previewSubject.asDriver(nullptr);
    output.video = videoSubject.asDriver(nullptr);

    auto weak = weakAs<NewCompressVideoViewModel>();
    // A failed request shows the error and ends only itself; the next request goes ahead.
    auto reported = [weak](std::exception_ptr error) {
        if (auto self = weak.lock()) self->configurateAlert(error, "compression_settings_screen");
    };
    requestedPreviews(input.previewRequest.asObservable(), assets, contentManager_, reported)
        .subscribe([preview = previewSubject](const std::shared_ptr<ui::Image>& image) { preview.onNext(image); })
        .disposed(disposeBag);
    requestedPlayerItems(taps.filter([](SettingsTap tap) { return tap == SettingsTap::play; }).map([](SettingsTap) { return rx::Unit{}; }),
                         assets, contentManager_, reported)
        .subscribe([video = videoSubject](const std::shared_ptr<media::PlayerItem>& item) { video.onNext(item); })
        .disposed(disposeBag);
}

}  // namespace vevizor
