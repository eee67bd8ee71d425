/*
 * Drives the screen where a compression mode is chosen before a video is compressed. bind() turns
 * one stream of taps, the selected mode and the preview size requests into the outputs: the
 * current and estimated sizes, the back signal, the compression request, the preview image and the
 * player item. The two free request functions fetch images and player items through the content
 * manager, keep only the newest request and report a failure without ending the stream. Build the
 * model with make(), which calls bind() once the object is owned by a shared pointer.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressVideoViewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"

#include "Platform/Media/PlayerItem.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

using SettingsTap = NewCompressVideoViewModel::Input::Tap;

// The size estimate and the compression request in bind() both take their value from here, so the
// figure shown and the setting requested stay in step.
Percent percent(CompressionMode mode) {
    switch (mode) {
    case CompressionMode::minimum: return Percent::five;
    case CompressionMode::medium: return Percent::four;
    case CompressionMode::max: return Percent::three;
    }
    // Reached only by a value outside the enumeration, which is then treated as medium.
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

// Searches through rawValue(), so the two directions cannot disagree. The match is exact: "max"
// gives a mode, "Max" gives none. A new mode has to be added to this list as well as to the
// switches above.
std::optional<CompressionMode> compressionMode(const std::string& raw) {
    for (CompressionMode mode : {CompressionMode::minimum, CompressionMode::medium, CompressionMode::max}) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

// Each size is paired with the latest asset, and a size that comes before any asset is dropped. A
// newer size replaces the request still running, so an outdated image cannot arrive after it.
rx::Observable<std::shared_ptr<ui::Image>> requestedPreviews(const rx::Observable<foundation::CGSize>& sizes,
                                                             const rx::Observable<photos::AssetPtr>& assets,
                                                             const std::shared_ptr<ContentManager>& contentManager,
                                                             std::function<void(std::exception_ptr)> reported) {
    // Held weakly so that a long-lived stream does not keep the manager alive; once it is gone,
    // requests simply yield nothing.
    std::weak_ptr<ContentManager> manager = contentManager;
    photos::ImageRequestOptions options;
    // This mode delivers one final image, with no low-quality version first.
    options.deliveryMode = photos::ImageRequestOptionsDeliveryMode::highQualityFormat;
    // Lets the library download an original that is stored only in iCloud.
    options.networkAccessAllowed = true;
    // Only a size with both sides zero is dropped, as from a view not laid out yet; 0 by 200 still
    // passes.
    return sizes.filter([](const foundation::CGSize& size) { return size.width != 0 || size.height != 0; })
        .withLatestFrom(assets, [](const foundation::CGSize& size, const photos::AssetPtr& asset) { return std::make_pair(asset, size); })
        .flatMapLatest([manager, options, reported](const std::pair<photos::AssetPtr, foundation::CGSize>& request) {
            auto m = manager.lock();
            if (!m) return rx::Observable<std::shared_ptr<ui::Image>>::empty();
            // The error is caught on the inner stream on purpose: if it reached flatMapLatest it
            // would end the outer chain, and later sizes would go unanswered.
            return m->requestImage(request.first, request.second, options).catchError([reported](std::exception_ptr error) {
                reported(error);
                return rx::Observable<std::shared_ptr<ui::Image>>::empty();
            });
        });
}

// Works like requestedPreviews(), with taps as the trigger: a tap before the asset is known does
// nothing, and a second tap abandons the player item still being fetched.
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

// Binding cannot be done in the constructor, because bind() takes a weak pointer to the model and
// that requires a shared owner to exist already.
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
    // Read once and captured by value, so the current size and every estimate are based on the
    // same figure.
    const int64_t size = videoViewModel_->size();
    rx::Observable<photos::AssetPtr> assets = videoViewModel_->assetObservable();
    auto taps = input.tap;
    output.nowSize = rx::Observable<std::string>::just(videoByteCountText(size));
    // What each mode will write: its share of the file, as promised before the run.
    output.willBeSize = input.selectedCompressionMode.asObservable().map(
        [size](CompressionMode mode) { return "~" + videoByteCountText(keptSize(size, percent(mode))); });
    output.back = taps.filter([](SettingsTap tap) { return tap == SettingsTap::back; }).map([](SettingsTap) { return rx::Unit{}; });
    auto modes = input.selectedCompressionMode.asObservable();
    // The tap is the trigger, while asset and mode are sampled at that moment. Changing the mode
    // afterwards does not alter a request already sent, and a tap before the asset has arrived
    // sends none.
    output.compress = compressTaps()
                          .doOn({.onNext =
                                     [](const rx::Unit&) {
                                         foundation::debugPrint("NewCompressVideoViewModel.cpp init(videoViewModel:contentManager:)");
                                     }})
                          .withLatestFrom(assets)
                          .withLatestFrom(modes, [](const photos::AssetPtr& asset, const CompressionMode& mode) {
                              return VideoInfo(asset, percent(mode), VideoType::compressed);
                          });
    // Null is the fallback value should the subject fail, so whoever shows the image or plays the
    // item must accept null.
    output.preview = previewSubject.asDriver(nullptr);
    output.video = videoSubject.asDriver(nullptr);

    // The model owns the bag that holds these subscriptions, so a strong capture in the error
    // handler would keep the model alive through itself.
    auto weak = weakAs<NewCompressVideoViewModel>();
    // A failed request shows the error and ends only itself; the next request goes ahead.
    auto reported = [weak](std::exception_ptr error) {
        if (auto self = weak.lock()) self->configurateAlert(error, "compression_settings_screen");
    };
    requestedPreviews(input.previewRequest.asObservable(), assets, contentManager_, reported)
        .subscribe([preview = previewSubject](const std::shared_ptr<ui::Image>& image) { preview.onNext(image); })
        .disposed(disposeBag);
    // Play taps are picked out of the same stream that carries back and compress, so those two
    // never start a video request.
    requestedPlayerItems(taps.filter([](SettingsTap tap) { return tap == SettingsTap::play; }).map([](SettingsTap) { return rx::Unit{}; }),
                         assets, contentManager_, reported)
        .subscribe([video = videoSubject](const std::shared_ptr<media::PlayerItem>& item) { video.onNext(item); })
        .disposed(disposeBag);
}

}  // namespace vevizor
