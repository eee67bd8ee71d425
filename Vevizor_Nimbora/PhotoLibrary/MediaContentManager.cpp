/*
 * Wraps the shared image manager's callbacks in observables that ask for nothing until they are
 * subscribed to. On subscription the image, live-photo and player-item streams issue a request,
 * pass its results to the observer and record its identifier, and the destructor cancels the
 * recorded ones. The video file stream stands apart: it uses no state of this object, so its
 * request is neither recorded nor cancelled here. Failures also differ by stream, from a null
 * image with a debug message to an error that ends the stream.
 */
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/UI/Image.hpp"

namespace vevizor {

// The manager keeps its result for later requests: the view's image is a copy of its own.
std::shared_ptr<ui::Image> uiImage(const photos::Image& image) { return image ? ui::Image::fromBuffer(*image) : nullptr; }

std::shared_ptr<MediaContentManager> MediaContentManager::make() {
    return std::shared_ptr<MediaContentManager>(new MediaContentManager());
}

// No lock is needed: each subscription holds a strong reference while it records, so none can be
// running here. Identifiers are not dropped when their requests end, so finished requests are
// passed to the cancel call too.
MediaContentManager::~MediaContentManager() {
    auto manager = photos::ImageManager::defaultManager();
    for (auto id : requestIds_) manager->cancelImageRequest(id);
}

// Subscriptions may come from several threads, hence the lock. The list grows by one for each
// recorded request during the manager's life.
void MediaContentManager::record(photos::ImageRequestID id) {
    std::lock_guard lock(mutex_);
    requestIds_.push_back(id);
}

std::vector<photos::ImageRequestID> MediaContentManager::requestIds() const {
    std::lock_guard lock(mutex_);
    return requestIds_;
}

rx::Observable<std::shared_ptr<ui::Image>> MediaContentManager::requestImage(
    photos::AssetPtr asset, foundation::CGSize size, std::optional<photos::ImageRequestOptions> options) {
    std::weak_ptr<MediaContentManager> weak = sharedAs<MediaContentManager>();
    return rx::Observable<std::shared_ptr<ui::Image>>::create(
        [weak, asset = std::move(asset), size, options = std::move(options)](auto observer) {
            // After the manager is freed a subscription issues no request and gets no event. Until
            // then this strong reference lasts past the record call, so the destructor cannot run
            // between issuing a request and noting its identifier.
            auto self = weak.lock();
            if (!self) return rx::Disposable();
            auto id = photos::ImageManager::defaultManager()->requestImage(
                asset, targetSize(size), photos::ImageContentMode::aspectFill, options ? &*options : nullptr,
                [observer](photos::Image image, const photos::ImageResultInfo& info) {
                    // Copied because info is only a reference, while the block below runs later.
                    auto error = info.error;
                    // The capture converts the image on the delivering thread, so the pixel copy
                    // is not made on the main queue.
                    foundation::DispatchQueue::main()->async([observer, image = uiImage(image), error] {
                        observer.onNext(image);
                        // The error is only printed and the stream stays open, so a later image
                        // can still arrive.
                        if (error) foundation::debugPrint("Error image request " + foundation::localizedDescription(error));
                    });
                });
            self->record(id);
            return rx::Disposable();
        });
}

rx::Observable<std::shared_ptr<photos::LivePhoto>> MediaContentManager::requestLivePhoto(
    photos::AssetPtr asset, foundation::CGSize size, std::optional<photos::LivePhotoRequestOptions> options) {
    // Held strongly by the stream, so no check for a freed manager is needed on subscription. The
    // result callback holds just the observer.
    auto self = sharedAs<MediaContentManager>();
    return rx::Observable<std::shared_ptr<photos::LivePhoto>>::create(
        [self, asset = std::move(asset), size, options = std::move(options)](auto observer) {
            auto id = photos::ImageManager::defaultManager()->requestLivePhoto(
                asset, targetSize(size), photos::ImageContentMode::aspectFill, options ? &*options : nullptr,
                [observer](std::shared_ptr<photos::LivePhoto> livePhoto, const photos::ImageResultInfo& info) {
                    // The result goes out before the error, because nothing can follow onError. A
                    // failed request without a live photo therefore gives null, then the error.
                    observer.onNext(std::move(livePhoto));
                    if (info.error) observer.onError(info.error);
                });
            self->record(id);
            return rx::Disposable();
        });
}

rx::Observable<std::shared_ptr<media::PlayerItem>> MediaContentManager::requestPlayerItem(
    photos::AssetPtr asset, std::optional<photos::VideoRequestOptions> options) {
    std::weak_ptr<MediaContentManager> weak = sharedAs<MediaContentManager>();
    return rx::Observable<std::shared_ptr<media::PlayerItem>>::create(
        [weak, asset = std::move(asset), options = std::move(options)](auto observer) {
            auto self = weak.lock();
            if (!self) return rx::Disposable();
            auto id = photos::ImageManager::defaultManager()->requestPlayerItem(
                asset, options ? &*options : nullptr,
                [observer](std::shared_ptr<photos::VideoHandle> video, const photos::ImageResultInfo& info) {
                    // Without a video the observer gets a null item first, and then the error if
                    // there is one.
                    observer.onNext(video ? media::PlayerItem::make(video->url()) : nullptr);
                    if (info.error) observer.onError(info.error);
                });
            self->record(id);
            return rx::Disposable();
        });
}

// Captures the asset alone, so the stream works, and its request goes on, after the manager is
// freed.
rx::Observable<foundation::URL> MediaContentManager::requestAVAsset(photos::AssetPtr asset) {
    return rx::Observable<foundation::URL>::create([asset = std::move(asset)](auto observer) {
        photos::VideoRequestOptions options;
        options.version = photos::VideoRequestOptionsVersion::original;
        // Lets a video that is not on the device be downloaded, which can take long; the handler
        // below prints its progress, 0.5 as "0.500000".
        options.networkAccessAllowed = true;
        options.progressHandler = [](double progress, std::exception_ptr error, bool&, const photos::ImageResultInfo&) {
            foundation::debugPrint("Video download progress " + std::to_string(progress) +
                                   (error ? " " + foundation::localizedDescription(error) : std::string()));
        };
        photos::ImageManager::defaultManager()->requestAVAsset(
            asset, &options, [observer](std::shared_ptr<photos::VideoHandle> video, const photos::ImageResultInfo& info) {
                // A caller waiting for the file must hear when there is none rather than wait forever.
                if (video && video->isURLAsset() && !info.error) {
                    observer.onNext(video->url());
                } else {
                    // The library's own error takes precedence, even when a video came with it. A
                    // video that is not a plain file, or no video at all, without an error gives
                    // VideoFileUnavailable.
                    observer.onError(info.error ? info.error : std::make_exception_ptr(VideoFileUnavailable()));
                }
            });
        return rx::Disposable();
    });
}

}  // namespace vevizor
