#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Rx/Observable.hpp"

namespace ui {
class Image;
}
namespace media {
class PlayerItem;
}

namespace vevizor {

// A video request found no single file to hand out (an edited slow-motion video, a missing asset or a
// failed download).
class VideoFileUnavailable : public foundation::Error {
public:
    VideoFileUnavailable() : foundation::Error("Vevizor.MediaContentManager", 1, "The video has no file to read.") {}
};

// What a screen loads of one library asset. Every stream issues one request per subscription on the
// subscribing thread and never completes; ending a subscription does not cancel its request.
class ContentManager {
public:
    virtual ~ContentManager() = default;
    // Every image the library delivers (degraded ones too), on the main queue; failures arrive as a
    // null image.
    virtual rx::Observable<std::shared_ptr<ui::Image>> requestImage(
        photos::AssetPtr asset, foundation::CGSize targetSize,
        std::optional<photos::ImageRequestOptions> options) = 0;
    // On the library's thread; an error in the result fails the stream after that result.
    virtual rx::Observable<std::shared_ptr<photos::LivePhoto>> requestLivePhoto(
        photos::AssetPtr asset, foundation::CGSize targetSize,
        std::optional<photos::LivePhotoRequestOptions> options) = 0;
    virtual rx::Observable<std::shared_ptr<media::PlayerItem>> requestPlayerItem(
        photos::AssetPtr asset, std::optional<photos::VideoRequestOptions> options) = 0;
    // The unedited file of a video; `VideoFileUnavailable` when there is none.
    virtual rx::Observable<foundation::URL> requestAVAsset(photos::AssetPtr asset) = 0;
};

// Records the requests it issued on the shared manager and cancels them all when freed. The image and
// player-item streams do not keep the manager alive; the live-photo stream does.
class MediaContentManager final : public foundation::Object, public ContentManager {
public:
    static std::shared_ptr<MediaContentManager> make();
    ~MediaContentManager() override;

    rx::Observable<std::shared_ptr<ui::Image>> requestImage(photos::AssetPtr asset, foundation::CGSize targetSize,
                                                            std::optional<photos::ImageRequestOptions> options) override;
    rx::Observable<std::shared_ptr<photos::LivePhoto>> requestLivePhoto(
        photos::AssetPtr asset, foundation::CGSize targetSize,
        std::optional<photos::LivePhotoRequestOptions> options) override;
    rx::Observable<std::shared_ptr<media::PlayerItem>> requestPlayerItem(
        photos::AssetPtr asset, std::optional<photos::VideoRequestOptions> options) override;
    rx::Observable<foundation::URL> requestAVAsset(photos::AssetPtr asset) override;

    std::vector<photos::ImageRequestID> requestIds() const;

private:
    MediaContentManager() = default;
    void record(photos::ImageRequestID id);

    mutable std::mutex mutex_;
    std::vector<photos::ImageRequestID> requestIds_;
};

// The library's decoded pixels as a screen image; null for none.
std::shared_ptr<ui::Image> uiImage(const photos::Image& image);

inline photos::TargetSize targetSize(foundation::CGSize size) { return {size.width, size.height}; }

}  // namespace vevizor
