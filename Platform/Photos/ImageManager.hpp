#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Photos/Asset.hpp"

namespace imaging {
struct PixelBuffer;
}

namespace photos {

class Library;

using ImageRequestID = int32_t;
inline constexpr ImageRequestID invalidImageRequestID = 0;

enum class ImageContentMode : int64_t { aspectFit = 0, aspectFill = 1 };
enum class ImageRequestOptionsDeliveryMode : int64_t { opportunistic = 0, highQualityFormat = 1, fastFormat = 2 };
enum class ImageRequestOptionsResizeMode : int64_t { none = 0, fast = 1, exact = 2 };
enum class ImageRequestOptionsVersion : int64_t { current = 0, unadjusted = 1, original = 2 };
enum class VideoRequestOptionsVersion : int64_t { current = 0, original = 1 };
enum class VideoRequestOptionsDeliveryMode : int64_t { automatic = 0, highQualityFormat = 1, mediumQualityFormat = 2, fastFormat = 3 };

// Pixels. A zero (or negative) size, `maximumSize` among them, asks for the image fitted inside the
// device's screen in pixels (its bounds times its scale), whatever the content mode, and never enlarged:
// the reduced decode makes it, so a photo too large to decode whole still shows.
struct TargetSize {
    double width = 0;
    double height = 0;
    bool operator==(const TargetSize&) const = default;
};
inline constexpr TargetSize maximumSize{-1, -1};

// What comes with every result.
struct ImageResultInfo {
    ImageRequestID requestID = invalidImageRequestID;
    bool degraded = false;
    bool cancelled = false;
    bool inCloud = false;
    std::exception_ptr error;
};

// Progress of fetching an original from the cloud, 0...1; set `stop` to give up.
using ProgressHandler = std::function<void(double progress, std::exception_ptr error, bool& stop, const ImageResultInfo& info)>;

struct ImageRequestOptions {
    // Exactly one result, before the request returns, on the caller's thread.
    bool synchronous = false;
    ImageRequestOptionsDeliveryMode deliveryMode = ImageRequestOptionsDeliveryMode::opportunistic;
    ImageRequestOptionsResizeMode resizeMode = ImageRequestOptionsResizeMode::fast;
    ImageRequestOptionsVersion version = ImageRequestOptionsVersion::current;
    bool networkAccessAllowed = false;
    ProgressHandler progressHandler;
};

struct VideoRequestOptions {
    VideoRequestOptionsVersion version = VideoRequestOptionsVersion::current;
    VideoRequestOptionsDeliveryMode deliveryMode = VideoRequestOptionsDeliveryMode::automatic;
    bool networkAccessAllowed = false;
    ProgressHandler progressHandler;
};

struct LivePhotoRequestOptions {
    ImageRequestOptionsDeliveryMode deliveryMode = ImageRequestOptionsDeliveryMode::opportunistic;
    ImageRequestOptionsVersion version = ImageRequestOptionsVersion::current;
    bool networkAccessAllowed = false;
    ProgressHandler progressHandler;
};

// A decoded image (RGBA), shared and immutable. The UI wraps it as its own image type.
using Image = std::shared_ptr<const imaging::PixelBuffer>;

// What a video request yields until the media layer brings its asset and player types: a file (a URL
// asset) or, for a slow-motion video's edited form, a composition that has no single file.
class VideoHandle final : public foundation::Object {
public:
    enum class Kind { urlAsset, composition };
    VideoHandle(Kind kind, foundation::URL url, double duration) : kind_(kind), url_(std::move(url)), duration_(duration) {}
    Kind kind() const { return kind_; }
    bool isURLAsset() const { return kind_ == Kind::urlAsset; }
    // The file; for a composition the file it is made from.
    const foundation::URL& url() const { return url_; }
    double duration() const { return duration_; }

private:
    Kind kind_;
    foundation::URL url_;
    double duration_;
};

// A live photo: its still and its paired video.
class LivePhoto final : public foundation::Object {
public:
    LivePhoto(Image still, foundation::URL pairedVideo) : still_(std::move(still)), pairedVideo_(std::move(pairedVideo)) {}
    const Image& still() const { return still_; }
    const foundation::URL& pairedVideoURL() const { return pairedVideo_; }

private:
    Image still_;
    foundation::URL pairedVideo_;
};

// Loads what screens show of an asset. Asynchronous results arrive on the manager's own queue (never
// main), each request's in order; with opportunistic delivery a degraded image precedes the final one.
class ImageManager : public foundation::Object {
public:
    // The platform's shared manager, on Library::shared().
    static std::shared_ptr<ImageManager> defaultManager();
    // A manager over `library` (null: Library::shared() at each request).
    static std::shared_ptr<ImageManager> make(std::shared_ptr<Library> library = nullptr);
    ~ImageManager() override;

    using ImageHandler = std::function<void(Image image, const ImageResultInfo& info)>;
    ImageRequestID requestImage(const AssetPtr& asset, TargetSize targetSize, ImageContentMode contentMode,
                                const ImageRequestOptions* options, ImageHandler handler);
    // The original file's bytes, its uniform type and EXIF orientation (1...8).
    using DataHandler = std::function<void(std::optional<foundation::Data> data, std::string dataUTI,
                                           int orientation, const ImageResultInfo& info)>;
    ImageRequestID requestImageDataAndOrientation(const AssetPtr& asset, const ImageRequestOptions* options,
                                                  DataHandler handler);
    using LivePhotoHandler = std::function<void(std::shared_ptr<LivePhoto> livePhoto, const ImageResultInfo& info)>;
    ImageRequestID requestLivePhoto(const AssetPtr& asset, TargetSize targetSize, ImageContentMode contentMode,
                                    const LivePhotoRequestOptions* options, LivePhotoHandler handler);
    using VideoHandler = std::function<void(std::shared_ptr<VideoHandle> video, const ImageResultInfo& info)>;
    ImageRequestID requestPlayerItem(const AssetPtr& asset, const VideoRequestOptions* options, VideoHandler handler);
    ImageRequestID requestAVAsset(const AssetPtr& asset, const VideoRequestOptions* options, VideoHandler handler);

    // A request not yet finished ends with one result marked cancelled and no image.
    void cancelImageRequest(ImageRequestID requestID);

    // ---- Test hooks ----
    struct RequestRecord {
        ImageRequestID requestID;
        std::string kind;  // "image", "data", "livePhoto", "playerItem", "avAsset"
        std::string localIdentifier;
        bool cancelled = false;
    };
    std::vector<RequestRecord> requestLog() const;
    // Results wait this long on the clock before they are delivered (the degraded one first).
    void setDeliveryDelay(double seconds);
    // Makes every request for `localIdentifier` fail with `error`.
    void injectError(const std::string& localIdentifier, std::exception_ptr error);

    struct State;

protected:
    ImageManager();
    std::shared_ptr<State> state_;
};

// A manager that keeps decoded thumbnails for the assets a screen is about to show.
class CachingImageManager final : public ImageManager {
public:
    static std::shared_ptr<CachingImageManager> make(std::shared_ptr<Library> library = nullptr);

    void startCachingImages(const std::vector<AssetPtr>& assets, TargetSize targetSize, ImageContentMode contentMode,
                            const ImageRequestOptions* options);
    void stopCachingImages(const std::vector<AssetPtr>& assets, TargetSize targetSize, ImageContentMode contentMode,
                           const ImageRequestOptions* options);
    void stopCachingImagesForAllAssets();
    bool allowsCachingHighQualityImages = true;
    // Thumbnails held right now (test hook).
    size_t cachedImageCount() const;

private:
    CachingImageManager() = default;
};

}  // namespace photos
