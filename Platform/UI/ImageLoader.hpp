#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Foundation/URL.hpp"
#include "Platform/UI/Image.hpp"

namespace ui {

class ImageCache;
class ImageView;

struct ImageLoadOptions {
    // Decode no larger than this many pixels on the longest side of `downsampleSize` (kept in the
    // cache under its own key); none keeps the image as it is.
    std::optional<CGSize> downsampleSize;
    double scale = 1;
    // A cross-dissolve of this many seconds when the image arrives from disk or the network.
    double fadeDuration = 0;
    // Keep the unprocessed image in the cache too (on disk: its encoded bytes).
    bool cacheOriginalImage = false;
    // Keep the image in the cache's memory store only: nothing of it is written to the disk store or
    // read from it, and no unprocessed copy is kept. For pictures that must not outlive their own
    // folder (the vault's).
    bool memoryCacheOnly = false;
    // Skip the caches and load again.
    bool forceRefresh = false;
    ImageCache* cache = nullptr;  // none: the shared cache
};

// One load: cancelling it keeps its result from landing.
class ImageLoadTask {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};

// Loads images from file and http(s) URLs through the cache: memory first (at once), then disk,
// then the file or the network, decoded and processed on a background queue. Completions run on
// main.
class ImageLoader {
public:
    using Completion = std::function<void(std::shared_ptr<Image>, std::exception_ptr)>;

    static std::shared_ptr<ImageLoadTask> retrieveImage(const foundation::URL& url, const ImageLoadOptions& options,
                                                        Completion completion);

    // Into an image view: the placeholder shows until the image arrives (and stays when there is no
    // source or the load fails). A new load into the same view cancels the one before, as a reused
    // cell does.
    static std::shared_ptr<ImageLoadTask> setImage(ImageView& view, std::optional<foundation::URL> source,
                                                   std::shared_ptr<Image> placeholder = nullptr,
                                                   const ImageLoadOptions& options = {}, Completion completion = {});
    static void cancelDownload(ImageView& view);
    // A small picture of a photo file on the device, no larger than `side` points on its long side, or
    // a video file's poster frame, decoded on a background queue and handed to `completion` on
    // main; nothing is cached. The system's own screens (the photo pickers) show media so.
    static std::shared_ptr<ImageLoadTask> retrieveMediaThumbnail(const std::string& path, bool isVideo, CGFloat side,
                                                                 double scale, Completion completion);
    // The key an image is cached under for these options.
    static std::string cacheKey(const foundation::URL& url, const ImageLoadOptions& options);
};

}  // namespace ui
