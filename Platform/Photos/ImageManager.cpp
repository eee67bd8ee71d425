/*
 * Serves stills, original image data, live photos and videos of library assets, and keeps rendered
 * images in a memory cache. A request gets an identifier from State::issue, finds its file through
 * State::locate, renders if it needs pixels, and passes State::close before its final handler
 * call, which is where a cancellation replaces the result. Work normally runs on a concurrent
 * queue with the library of the moment it was queued; a synchronous request runs on the caller's
 * thread. The jobs share one State, whose mutex guards the request bookkeeping while the cache has
 * a lock of its own. The caching manager fills that same cache ahead of requests, so a later
 * request with matching parameters finds its result there.
 */
#include "Platform/Photos/ImageManager.hpp"

#include <utility>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Photos/ThumbnailStore.hpp"
#include "Platform/Vision/AreaResampler.hpp"

namespace fs = std::filesystem;

namespace photos {

namespace {

// Shared by all managers in the process, so two managers never hand out the same identifier;
// atomic because requests may be issued from several threads.
std::atomic<ImageRequestID> nextRequestID{1};

class ImageManagerError : public foundation::Error {
public:
    explicit ImageManagerError(std::string message) : foundation::Error("PhotosImageManager", 7, std::move(message)) {}
};

std::exception_ptr failure(const std::string& message) { return std::make_exception_ptr(ImageManagerError(message)); }

// One side at zero or below is enough: 300x0 counts as a request without a size.
bool isFullSize(TargetSize size) { return size.width <= 0 || size.height <= 0; }

// What a request is served at. A zero (or maximum) size is fitted to the screen's pixels, as a phone's
// library serves it: a display path that asks for no size gets a picture as large as the screen, made
// by the reduced decode, and never the whole of a photo too large to decode whole.
struct Served {
    TargetSize size;
    ImageContentMode mode;
};
// Applying this twice changes nothing, since the screen size it returns is at least 1x1 and passes
// straight through. render and cacheKey both rely on that: one key results whether the caller
// gives the asked size or the served one. A screen of 400x800 at scale 2 gives 800x1600, always
// aspect-fit, whatever mode was asked.
Served served(TargetSize size, ImageContentMode mode) {
    if (!isFullSize(size)) return {size, mode};
    device::ScreenSettings screen;  // a phone's, when no device is installed
    if (auto device = device::Device::current()) screen = device->settings().screen;
    return {{std::max(1.0, std::round(screen.width * screen.scale)), std::max(1.0, std::round(screen.height * screen.scale))},
            ImageContentMode::aspectFit};
}

// The resource a still is made from: a video's still is a frame of the video itself.
AssetResourceType stillResourceOf(const Asset& asset) {
    return asset.mediaType() == AssetMediaType::video ? AssetResourceType::video : AssetResourceType::photo;
}

// `image` shrunk to `target` as the content mode says (never enlarged).
imaging::PixelBuffer scaledTo(const imaging::PixelBuffer& image, imaging::PixelSize target, imaging::ContentMode mode) {
    const imaging::PixelSize size = imaging::thumbnailSize({image.width, image.height}, target, mode);
    // An image already small enough is returned as it is, which also spares a resampling at ratio
    // 1.
    if (size.width >= image.width && size.height >= image.height) return image;
    // The last two arguments are source pixels per result pixel: 1000x500 shrunk to 100x50 gives
    // 10 and 10.
    const vision::AreaResampler resampler(image.width, image.height, size.width, size.height, double(image.width) / size.width,
                                          double(image.height) / size.height);
    return resampler.resampleRGBA(image);
}

// Rounds to whole pixels and keeps each side at 1 or more, so a size such as 0.3x40 becomes 1x40
// rather than an empty image.
imaging::PixelSize pixelSizeOf(TargetSize size) {
    return {std::max(1, static_cast<int>(std::lround(size.width))), std::max(1, static_cast<int>(std::lround(size.height)))};
}

// The middle `width` x `height` of `image` (an aspect-fill result cut to the exact size).
imaging::PixelBuffer cropCentre(const imaging::PixelBuffer& image, int width, int height) {
    // Clamping first keeps the offsets below from going negative when the image is smaller than
    // the cut on one side.
    width = std::min(width, image.width);
    height = std::min(height, image.height);
    if (width == image.width && height == image.height) return image;
    imaging::PixelBuffer out = imaging::PixelBuffer::make(width, height);
    // A 300x200 image cut to 200x200 gives left 50 and top 0. An odd remainder leaves its extra
    // pixel at the right or bottom. Rows are copied at four bytes per pixel.
    int left = (image.width - width) / 2, top = (image.height - height) / 2;
    for (int y = 0; y < height; ++y)
        std::copy_n(image.pixel(left, top + y), static_cast<size_t>(width) * 4, out.row(y));
    return out;
}

// Least-recently-used results within a byte budget. A result served from the library's kept thumbnail
// is remembered without its pixels (served again from the thumbnail when asked), so that the analysis
// of a whole library does not fill the budget with images nobody shows.
class ThumbnailCache {
public:
    explicit ThumbnailCache(size_t budget) : budget_(budget) {}

    // None when absent; a null image when the result is to be served again from the kept thumbnail.
    std::optional<Image> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found == index_.end()) return std::nullopt;
        // Moves the entry to the front without copying it. Splicing keeps list iterators valid, so
        // the one stored in index_ needs no update.
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->image;
    }
    // `image` null: a result the kept thumbnail gives again.
    void insert(const std::string& key, Image image) {
        std::lock_guard lock(mutex_);
        // Two threads may render the same key at once; the first result stays and the later one is
        // dropped, so the bytes are not counted twice.
        if (index_.count(key)) return;
        // An entry without pixels still costs its key's length, so a long run of such entries also
        // pushes against the budget.
        const size_t bytes = image ? image->bytes.size() : key.size();
        bytes_ += bytes;
        entries_.push_front({key, std::move(image), bytes});
        index_[key] = entries_.begin();
        // The newest entry is never evicted, so a single image larger than the whole budget is
        // still kept until the next insertion.
        while (bytes_ > budget_ && entries_.size() > 1) {
            bytes_ -= entries_.back().bytes;
            // The map entry goes first because its key is read from the list entry that the next
            // line destroys.
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
    }
    void eraseWithPrefix(const std::string& prefix) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            // rfind with position 0 tests only the start of the key, so a prefix occurring further
            // in does not match.
            if (it->key.rfind(prefix, 0) == 0) {
                bytes_ -= it->bytes;
                index_.erase(it->key);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        index_.clear();
        bytes_ = 0;
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        std::string key;
        Image image;
        size_t bytes;
    };
    mutable std::mutex mutex_;
    size_t budget_;
    size_t bytes_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// Built from the served size, not the asked one, so a request without a size shares its entry with
// an aspect-fit request for the screen's pixels. Sizes are rounded: 199.6x100 of asset "a" starts
// the key with "a|200x100|".
std::string cacheKey(const Asset& asset, TargetSize asked, ImageContentMode askedMode, ImageRequestOptionsResizeMode resize) {
    const auto [size, mode] = served(asked, askedMode);
    return asset.localIdentifier() + "|" + std::to_string(std::lround(size.width)) + "x" +
           std::to_string(std::lround(size.height)) + "|" + std::to_string(static_cast<int>(mode)) + "|" +
           std::to_string(static_cast<int>(resize));
}

// The file as it is now (path, time written, size): what a video's still is cut from. An edited
// video, or another library's asset of the same identifier, gets stills of its own.
std::string fileIdentity(const fs::path& path) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error).time_since_epoch().count();
    const auto bytes = fs::file_size(path, error);
    // The error-code overloads keep an unreadable file from throwing here; its size is then
    // written as 0, and the failure surfaces when the file is decoded.
    return path.string() + "|" + std::to_string(written) + "|" + std::to_string(error ? 0 : bytes);
}

// A result's key; a video's carries its file after the common part (so prefix erasure still finds it).
std::string resultKey(const Asset& asset, const fs::path& path, TargetSize size, ImageContentMode mode,
                      ImageRequestOptionsResizeMode resize) {
    // The file part must stay at the end: stopCachingImages erases by the cacheKey part alone,
    // without knowing the file.
    std::string key = cacheKey(asset, size, mode, resize);
    if (asset.mediaType() == AssetMediaType::video) key += "|" + fileIdentity(path);
    return key;
}

}  // namespace

// Held by shared pointer and captured by each queued job, so a job can finish after its manager is
// gone. `mutex` guards log, open, cancelled, errors and delay; the cache locks itself.
struct ImageManager::State {
    std::shared_ptr<Library> library;
    std::shared_ptr<foundation::DispatchQueue> queue = foundation::DispatchQueue::make(
        "photos.imageManager", foundation::DispatchQueue::Attributes::concurrent, foundation::QualityOfService::userInitiated);
    // 128 shifted left by 20 is 134,217,728 bytes, or 128 MiB.
    ThumbnailCache cache{128u << 20};

    mutable std::mutex mutex;
    std::vector<RequestRecord> log;
    std::unordered_set<ImageRequestID> open;       // issued, final result not yet delivered
    std::unordered_set<ImageRequestID> cancelled;  // cancelled while open
    std::map<std::string, std::exception_ptr> errors;
    double delay = 0;

    // The library a queued request was made against: its work runs on the manager's queue, maybe after
    // the device it was asked on has gone (a test's device) or another one is current.
    static std::shared_ptr<Library>& pinnedLibrary() {
        thread_local std::shared_ptr<Library> pinned;
        return pinned;
    }
    // The manager's own library wins, then the one pinned to the running job, then the shared one.
    // Outside a job the last choice is made afresh at each call.
    std::shared_ptr<Library> libraryNow() const {
        if (library) return library;
        if (auto pinned = pinnedLibrary()) return pinned;
        return Library::shared();
    }
    // `job` run with the library of the moment it was queued.
    std::function<void()> pinned(std::function<void()> job) const {
        // Restores the previous pin when the job ends, also if it throws. Queue threads are
        // reused, so a pin left behind would give its library to an unrelated job.
        struct Pin {
            std::shared_ptr<Library> outer;
            explicit Pin(std::shared_ptr<Library> library) : outer(std::exchange(pinnedLibrary(), std::move(library))) {}
            ~Pin() { pinnedLibrary() = std::move(outer); }
        };
        // libraryNow is called here, on the queuing thread, and its result is stored in the
        // closure; calling it inside the job would pick the library current at run time.
        return [library = libraryNow(), job = std::move(job)] {
            Pin pin(library);
            job();
        };
    }

    // Logs the request and opens it in one locked step, so a cancellation sees either both or
    // neither.
    ImageRequestID issue(const std::string& kind, const Asset& asset) {
        ImageRequestID id = nextRequestID++;
        std::lock_guard lock(mutex);
        log.push_back({id, kind, asset.localIdentifier(), false});
        open.insert(id);
        return id;
    }
    bool isCancelled(ImageRequestID id) {
        std::lock_guard lock(mutex);
        return cancelled.count(id) > 0;
    }
    // Ends the request; false when it had been cancelled (the caller then reports that instead).
    bool close(ImageRequestID id) {
        std::lock_guard lock(mutex);
        open.erase(id);
        return cancelled.erase(id) == 0;
    }
    std::exception_ptr injected(const Asset& asset) {
        std::lock_guard lock(mutex);
        auto found = errors.find(asset.localIdentifier());
        return found == errors.end() ? nullptr : found->second;
    }
    void schedule(std::function<void()> job) {
        double wait;
        {
            std::lock_guard lock(mutex);
            wait = delay;
        }
        if (wait > 0)
            queue->asyncAfter(wait, pinned(std::move(job)));
        else
            queue->async(pinned(std::move(job)));
    }

    // The local file of the asset's resource, fetched from the cloud copy when allowed.
    struct Located {
        std::optional<fs::path> path;
        bool inCloud = false;
        std::exception_ptr error;
    };
    // Tries an injected error, then the local file, then the cloud copy. The result has either a
    // path, or an error, or neither: a cloud-only asset with network access refused returns just
    // inCloud. Callers must therefore test the path, not the error.
    Located locate(const AssetPtr& asset, AssetResourceType type, bool networkAllowed, const ProgressHandler& progress,
                   ImageRequestID id) {
        auto lib = libraryNow();
        Located located;
        if (auto error = injected(*asset)) {
            located.error = error;
            return located;
        }
        if (auto local = lib->fileOf(*asset, type)) {
            located.path = local;
            return located;
        }
        if (!asset->isCloudOnly()) {
            located.error = failure("the asset has no such resource: " + asset->localIdentifier());
            return located;
        }
        located.inCloud = true;
        if (!networkAllowed) return located;
        auto copy = lib->cloudCopyOf(*asset, type);
        if (!copy) {
            located.error = failure("the cloud has no copy of " + asset->localIdentifier());
            return located;
        }
        ImageResultInfo info;
        info.requestID = id;
        info.inCloud = true;
        // The copy's path is already known here; the loop reports three steps and gives the
        // handler a chance to stop after each, the last included. A stopped or cancelled download
        // ends without a path.
        for (double step : {0.0, 0.5, 1.0}) {
            bool stop = false;
            if (progress) progress(step, nullptr, stop, info);
            if (stop || isCancelled(id)) {
                located.error = failure("the download was stopped");
                return located;
            }
        }
        // inCloud remains true beside the path, so the final result still tells that the asset
        // came from the cloud.
        located.path = copy;
        return located;
    }

    // The image from the library's thumbnail when the request asks for less than it holds (and for less
    // than the original); none otherwise. A lost, damaged or stale thumbnail is made again from the
    // original, and the request is served from the new one.
    std::optional<imaging::PixelBuffer> fromThumbnail(const Asset& asset, const fs::path& original, imaging::PixelSize target,
                                                      imaging::ContentMode mode) {
        if (asset.mediaType() != AssetMediaType::image) return std::nullopt;
        const ThumbnailStore& store = libraryNow()->thumbnails();
        // Gives the size to serve, or none if the original itself is wanted or the kept thumbnail
        // is too small on either side. With an original of 4000x3000 and a kept 400x300, a 200x200
        // fit is served at 200x150, while an 800x800 fit needs 800x600 and is refused.
        auto servable = [&](imaging::PixelSize originalSize, imaging::PixelSize kept) -> std::optional<imaging::PixelSize> {
            const imaging::PixelSize size = imaging::thumbnailSize(originalSize, target, mode);
            if (size == originalSize || size.width > kept.width || size.height > kept.height) return std::nullopt;
            return size;
        };
        if (auto kept = store.read(asset.localIdentifier(), original)) {
            auto size = servable(kept->originalSize, kept->size);
            // The thumbnail is sound but too small, so making it again would not help; the caller
            // decodes the original instead.
            if (!size) return std::nullopt;
            try {
                return imaging::scaledFromData(kept->encoded, *size);
            } catch (const std::exception&) {
                // Whole but undecodable: made again below.
            }
        } else {
            // Only worth a new one when the request would fit it (by the recorded size of the asset).
            const imaging::PixelSize recorded{static_cast<int>(asset.pixelWidth()), static_cast<int>(asset.pixelHeight())};
            const imaging::PixelSize expected =
                imaging::thumbnailSize(recorded, {ThumbnailStore::longSide, ThumbnailStore::longSide}, imaging::ContentMode::aspectFit);
            // Saves making a thumbnail that could not answer this request. If the asset's recorded
            // size is missing, the check is skipped and the size is judged on the thumbnail
            // actually made.
            if (recorded.width > 0 && recorded.height > 0 && !servable(recorded, expected)) return std::nullopt;
        }
        auto made = store.make(asset.localIdentifier(), original);
        if (!made) return std::nullopt;
        // Judged again on the true sizes, since the recorded ones used above may differ from the
        // file's.
        auto size = servable(made->originalSize, {made->image.width, made->image.height});
        if (!size) return std::nullopt;
        // When the new thumbnail already has the wanted size, its pixels are moved out without
        // another resampling.
        if (*size == imaging::PixelSize{made->image.width, made->image.height}) return std::move(made->image);
        const vision::AreaResampler resampler(made->image.width, made->image.height, size->width, size->height,
                                              double(made->image.width) / size->width, double(made->image.height) / size->height);
        return resampler.resampleRGBA(made->image);
    }

    // Turns a located file into an image of the served size, through the cache. A video is cut
    // from its poster; a photo comes from the kept thumbnail if that suffices, else from its file.
    // Decoding errors propagate as exceptions, so callers wrap this in a try block. The cache lock
    // is not held while decoding, so other requests proceed meanwhile.
    Image render(const AssetPtr& asset, const fs::path& path, TargetSize asked, ImageContentMode askedMode,
                 ImageRequestOptionsResizeMode resize) {
        const auto [size, mode] = served(asked, askedMode);
        std::string key = resultKey(*asset, path, size, mode, resize);
        auto cached = cache.find(key);
        // A null image inside a present entry means the result is known but its pixels were not
        // kept; it is then made again from the thumbnail.
        if (cached && *cached) return *cached;
        imaging::PixelBuffer pixels;
        bool fromKept = false;
        const auto target = pixelSizeOf(size);
        const auto contentMode = mode == ImageContentMode::aspectFill ? imaging::ContentMode::aspectFill : imaging::ContentMode::aspectFit;
        if (asset->mediaType() == AssetMediaType::video) {
            pixels = scaledTo(*posterOf(*asset, path), target, contentMode);
            // Aspect-fill covers the target and may overshoot on one side; only the exact mode
            // pays for the cut. A 300x200 result for a 200x200 target loses 50 columns at each
            // side.
            if (resize == ImageRequestOptionsResizeMode::exact && mode == ImageContentMode::aspectFill)
                pixels = cropCentre(pixels, target.width, target.height);
        } else {
            if (auto small = fromThumbnail(*asset, path, target, contentMode)) {
                pixels = std::move(*small);
                fromKept = true;
            } else {
                pixels = imaging::thumbnailFromFile(path, target, contentMode);
            }
            if (resize == ImageRequestOptionsResizeMode::exact && mode == ImageContentMode::aspectFill)
                pixels = cropCentre(pixels, target.width, target.height);
        }
        auto image = std::make_shared<const imaging::PixelBuffer>(std::move(pixels));
        // A null stands in for pixels that the kept thumbnail can give again. An entry already
        // present is left alone, as insert would ignore it anyway.
        if (!cached) cache.insert(key, fromKept ? nullptr : image);
        return image;
    }

    // A video's poster frame, decoded once and kept (at most `posterLongSide` on its long side) so
    // that every size asked of it, the quick one of opportunistic delivery included, is cut from it.
    static constexpr int posterLongSide = 1024;
    // The key starts with "poster|" rather than the identifier, so stopCachingImages does not drop
    // posters along with the sizes cut from them; eviction and a full clear do.
    Image posterOf(const Asset& asset, const fs::path& path) {
        const std::string key = "poster|" + asset.localIdentifier() + "|" + fileIdentity(path);
        if (auto kept = cache.find(key); kept && *kept) return *kept;
        auto video = media::URLAsset::make(foundation::URL::fileURL(path.string()));
        imaging::PixelBuffer frame = media::AssetImageGenerator::make(video)->copyPosterFrame();
        // A 1920x1080 frame is kept at 1024x576. As scaledTo never enlarges, this is also the
        // largest still a video can give.
        frame = scaledTo(frame, {posterLongSide, posterLongSide}, imaging::ContentMode::aspectFit);
        auto poster = std::make_shared<const imaging::PixelBuffer>(std::move(frame));
        cache.insert(key, poster);
        return poster;
    }

    // Also true for an entry without pixels, since serving it from the kept thumbnail is quick
    // enough to skip the degraded step. The lookup moves the entry to the front of the cache.
    bool hasCached(const Asset& asset, const fs::path& path, TargetSize size, ImageContentMode mode,
                   ImageRequestOptionsResizeMode resize) {
        return cache.find(resultKey(asset, path, size, mode, resize)).has_value();
    }
};

// The State is complete as soon as the manager exists; the factories only set its library before
// handing the manager out.
ImageManager::ImageManager() : state_(std::make_shared<State>()) {}
ImageManager::~ImageManager() = default;

std::shared_ptr<ImageManager> ImageManager::defaultManager() {
    // Built at the first call; the language makes that initialisation happen once even if several
    // threads arrive together.
    static std::shared_ptr<ImageManager> manager = make();
    return manager;
}

std::shared_ptr<ImageManager> ImageManager::make(std::shared_ptr<Library> library) {
    std::shared_ptr<ImageManager> manager(new ImageManager());
    // A null library is kept as null, which leaves the choice to libraryNow at each request.
    manager->state_->library = std::move(library);
    return manager;
}

namespace {

// The size of the quick first image of opportunistic delivery.
TargetSize degradedSize(const Asset& asset, TargetSize target) {
    if (isFullSize(target)) {
        double longest = std::max<double>(std::max(asset.pixelWidth(), asset.pixelHeight()), 1);
        // The long side is brought to 256 and never enlarged: 4000x3000 gives a scale of 0.064 and
        // a size of 256x192. Unrecorded dimensions count as a long side of 1, which avoids a
        // division by zero and ends at 1x1.
        double scale = std::min(1.0, 256 / longest);
        return {std::max(1.0, std::floor(asset.pixelWidth() * scale)), std::max(1.0, std::floor(asset.pixelHeight() * scale))};
    }
    // A quarter of each side, at least 16: a 400x40 target gives 100x16.
    return {std::max(16.0, std::floor(target.width / 4)), std::max(16.0, std::floor(target.height / 4))};
}

}  // namespace

// Delivers one result, or a quick degraded one followed by the final one for an asynchronous
// opportunistic request that is not cached. Every failure, cancellation included, reaches the
// handler as a null image with the reason in the info.
ImageRequestID ImageManager::requestImage(const AssetPtr& asset, TargetSize targetSize, ImageContentMode contentMode,
                                          const ImageRequestOptions* options, ImageHandler handler) {
    // Options are copied because the job may run after the caller's object is gone.
    ImageRequestOptions o = options ? *options : ImageRequestOptions{};
    auto state = state_;
    ImageRequestID id = state->issue("image", *asset);
    auto run = [state, asset, targetSize, contentMode, o, handler, id](bool synchronous) {
        ImageResultInfo info;
        info.requestID = id;
        auto cancelledResult = [&] {
            ImageResultInfo c = info;
            c.cancelled = true;
            handler(nullptr, c);
        };
        // Catches a request cancelled while it waited in the queue, before any file is looked up.
        if (state->isCancelled(id)) {
            state->close(id);
            return cancelledResult();
        }
        auto located = state->locate(asset, stillResourceOf(*asset), o.networkAccessAllowed, o.progressHandler, id);
        info.inCloud = located.inCloud;
        // If network access was refused there is no error either: the handler gets a null image
        // with inCloud set.
        if (!located.path) {
            info.error = located.error;
            if (!state->close(id)) return cancelledResult();
            return handler(nullptr, info);
        }
        try {
            // A cached result makes the quick step pointless. A synchronous request skips it too,
            // so an opportunistic one then calls its handler once.
            bool twoSteps = !synchronous && o.deliveryMode == ImageRequestOptionsDeliveryMode::opportunistic &&
                            !state->hasCached(*asset, *located.path, targetSize, contentMode, o.resizeMode);
            // Fast format ends with the quick image, marked degraded, unless the full result is
            // already cached; then that one is delivered unmarked.
            if (twoSteps || (o.deliveryMode == ImageRequestOptionsDeliveryMode::fastFormat &&
                             !state->hasCached(*asset, *located.path, targetSize, contentMode, o.resizeMode))) {
                ImageResultInfo degraded = info;
                degraded.degraded = true;
                Image quick = state->render(asset, *located.path, degradedSize(*asset, targetSize), contentMode,
                                            ImageRequestOptionsResizeMode::fast);
                if (!twoSteps) {  // fast: the quick image is the only one
                    if (!state->close(id)) return cancelledResult();
                    return handler(quick, degraded);
                }
                // The request stays open across this call, so it can still be cancelled from
                // inside the handler; the check that follows then spares the full render.
                handler(quick, degraded);
                if (state->isCancelled(id)) {
                    state->close(id);
                    return cancelledResult();
                }
            }
            Image image = state->render(asset, *located.path, targetSize, contentMode, o.resizeMode);
            // Cancellation during the render is noticed here: the image stays in the cache for
            // later requests, but this handler gets the cancelled result.
            if (!state->close(id)) return cancelledResult();
            handler(image, info);
        } catch (const std::exception&) {
            info.error = std::current_exception();
            if (!state->close(id)) return cancelledResult();
            handler(nullptr, info);
        }
    };
    // The handler runs before this method returns, so before the caller has the identifier. The
    // delivery delay does not apply, as only schedule reads it.
    if (o.synchronous)
        run(true);
    else
        state->schedule([run] { run(false); });
    return id;
}

// Hands over the file's bytes undecoded, with the orientation from its metadata and the type
// identifier found from its extension. The handler is called once in every outcome, with
// orientation 1 if no file was read.
ImageRequestID ImageManager::requestImageDataAndOrientation(const AssetPtr& asset, const ImageRequestOptions* options,
                                                            DataHandler handler) {
    ImageRequestOptions o = options ? *options : ImageRequestOptions{};
    auto state = state_;
    ImageRequestID id = state->issue("data", *asset);
    auto run = [state, asset, o, handler, id] {
        ImageResultInfo info;
        info.requestID = id;
        auto located = state->locate(asset, AssetResourceType::photo, o.networkAccessAllowed, o.progressHandler, id);
        info.inCloud = located.inCloud;
        info.error = located.error;
        std::optional<foundation::Data> data;
        std::string uti;
        int orientation = 1;
        if (located.path) {
            try {
                data = foundation::Data::contentsOf(*located.path, foundation::readbounds::imageFile);
                orientation = imaging::metadataOfFile(*located.path).orientation;
                mediaTypeOfExtension(*located.path, &uti);
            } catch (const std::exception&) {
                // The bytes may already be loaded when reading the metadata fails; dropping them
                // keeps data and error from arriving together.
                data.reset();
                info.error = std::current_exception();
            }
        }
        // A cancelled request may have done all its reading by now; the data is withheld and the
        // flag set.
        if (!state->close(id)) {
            info.cancelled = true;
            data.reset();
        }
        handler(std::move(data), uti, orientation, info);
    };
    if (o.synchronous)
        run();
    else
        state->schedule(run);
    return id;
}

// Needs both the still and the paired video; if either is missing, the handler gets null. There is
// no synchronous form: the work is always scheduled.
ImageRequestID ImageManager::requestLivePhoto(const AssetPtr& asset, TargetSize targetSize, ImageContentMode contentMode,
                                              const LivePhotoRequestOptions* options, LivePhotoHandler handler) {
    LivePhotoRequestOptions o = options ? *options : LivePhotoRequestOptions{};
    auto state = state_;
    ImageRequestID id = state->issue("livePhoto", *asset);
    state->schedule([state, asset, targetSize, contentMode, o, handler, id] {
        ImageResultInfo info;
        info.requestID = id;
        std::shared_ptr<LivePhoto> live;
        if (!(asset->mediaSubtypes() & AssetMediaSubtype::photoLive)) {
            info.error = failure(asset->localIdentifier() + " is not a live photo");
        } else {
            auto still = state->locate(asset, AssetResourceType::photo, o.networkAccessAllowed, o.progressHandler, id);
            // No progress handler for the video, so the caller sees one run from 0 to 1 (the
            // still's) and not two.
            auto video = state->locate(asset, AssetResourceType::pairedVideo, o.networkAccessAllowed, nullptr, id);
            info.inCloud = still.inCloud || video.inCloud;
            // One error can be reported, and the still's takes precedence.
            info.error = still.error ? still.error : video.error;
            if (still.path && video.path) {
                try {
                    live = std::make_shared<LivePhoto>(
                        state->render(asset, *still.path, targetSize, contentMode, ImageRequestOptionsResizeMode::fast),
                        foundation::URL::fileURL(*video.path, false));
                } catch (const std::exception&) {
                    info.error = std::current_exception();
                }
            }
        }
        if (!state->close(id)) {
            info.cancelled = true;
            live.reset();
        }
        handler(live, info);
    });
    return id;
}

namespace {

// Shared by player items and assets; `kind` only tells them apart in the request log. The handle
// refers to the located file by URL, and no video is decoded here.
ImageRequestID requestVideo(const std::shared_ptr<ImageManager::State>& state, const char* kind, const AssetPtr& asset,
                            const VideoRequestOptions* options, ImageManager::VideoHandler handler) {
    VideoRequestOptions o = options ? *options : VideoRequestOptions{};
    ImageRequestID id = state->issue(kind, *asset);
    state->schedule([state, asset, o, handler, id] {
        ImageResultInfo info;
        info.requestID = id;
        std::shared_ptr<VideoHandle> video;
        if (asset->mediaType() != AssetMediaType::video) {
            info.error = failure(asset->localIdentifier() + " is not a video");
        } else {
            auto located = state->locate(asset, AssetResourceType::video, o.networkAccessAllowed, o.progressHandler, id);
            info.inCloud = located.inCloud;
            info.error = located.error;
            if (located.path) {
                // The edited form of a slow-motion video is a composition, not one file.
                bool composition = (asset->mediaSubtypes() & AssetMediaSubtype::videoHighFrameRate) &&
                                   o.version == VideoRequestOptionsVersion::current;
                video = std::make_shared<VideoHandle>(composition ? VideoHandle::Kind::composition : VideoHandle::Kind::urlAsset,
                                                      foundation::URL::fileURL(*located.path, false), asset->duration());
            }
        }
        if (!state->close(id)) {
            info.cancelled = true;
            video.reset();
        }
        handler(video, info);
    });
    return id;
}

}  // namespace

ImageRequestID ImageManager::requestPlayerItem(const AssetPtr& asset, const VideoRequestOptions* options, VideoHandler handler) {
    return requestVideo(state_, "playerItem", asset, options, std::move(handler));
}

ImageRequestID ImageManager::requestAVAsset(const AssetPtr& asset, const VideoRequestOptions* options, VideoHandler handler) {
    return requestVideo(state_, "avAsset", asset, options, std::move(handler));
}

// Marks the request but interrupts nothing: the job notices at its next check, at the latest in
// close. The log entry is marked even for a finished request, whereas the cancelled set takes only
// open ones, because nothing would remove the identifier of a closed one. An unknown identifier
// has no effect.
void ImageManager::cancelImageRequest(ImageRequestID requestID) {
    std::lock_guard lock(state_->mutex);
    for (auto& record : state_->log)
        if (record.requestID == requestID) record.cancelled = true;
    if (state_->open.count(requestID)) state_->cancelled.insert(requestID);
}

std::vector<ImageManager::RequestRecord> ImageManager::requestLog() const {
    // The log is copied under the lock, so the caller's list does not change as further requests
    // arrive.
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

void ImageManager::setDeliveryDelay(double seconds) {
    std::lock_guard lock(state_->mutex);
    // Applies to jobs scheduled from now on; those already queued keep the delay they were given.
    state_->delay = seconds;
}

void ImageManager::injectError(const std::string& localIdentifier, std::exception_ptr error) {
    std::lock_guard lock(state_->mutex);
    // Replaces an earlier error for the same asset. Since locate tests the pointer, injecting null
    // lets the asset's requests through again. The error comes before any file lookup, so it hits
    // assets with a local file too.
    state_->errors[localIdentifier] = std::move(error);
}

// ---- Caching manager ----

std::shared_ptr<CachingImageManager> CachingImageManager::make(std::shared_ptr<Library> library) {
    std::shared_ptr<CachingImageManager> manager(new CachingImageManager());
    manager->state_->library = std::move(library);
    return manager;
}

void CachingImageManager::startCachingImages(const std::vector<AssetPtr>& assets, TargetSize targetSize,
                                             ImageContentMode contentMode, const ImageRequestOptions* options) {
    ImageRequestOptions o = options ? *options : ImageRequestOptions{};
    auto state = state_;
    for (const auto& asset : assets) {
        // Queued directly instead of through schedule, so prefetching has no identifier, no log
        // entry and no delivery delay. Each asset is its own job, so one that fails leaves the
        // others untouched.
        state->queue->async(state->pinned([state, asset, targetSize, contentMode, o] {
            // Looks only for a local file; prefetching never goes to the cloud copy.
            auto path = state->libraryNow()->fileOf(*asset, stillResourceOf(*asset));
            if (!path) return;
            try {
                // The returned image is dropped on purpose: the gain is the cache entry, which a
                // later request finds if its size, content mode and resize mode agree.
                state->render(asset, *path, targetSize, contentMode, o.resizeMode);
            } catch (const std::exception&) {
                // An image that cannot be decoded is simply not cached; its request reports the error.
            }
        }));
    }
}

void CachingImageManager::stopCachingImages(const std::vector<AssetPtr>& assets, TargetSize targetSize,
                                            ImageContentMode contentMode, const ImageRequestOptions* options) {
    ImageRequestOptions o = options ? *options : ImageRequestOptions{};
    // The parameters must match those given to startCachingImages, as they form the key. Results
    // that ordinary requests left under the same key go as well.
    for (const auto& asset : assets) state_->cache.eraseWithPrefix(cacheKey(*asset, targetSize, contentMode, o.resizeMode));
}

// Empties the whole cache, video posters and results of ordinary requests included.
void CachingImageManager::stopCachingImagesForAllAssets() { state_->cache.clear(); }

// Counts cache entries, so posters and results remembered without pixels are included.
size_t CachingImageManager::cachedImageCount() const { return state_->cache.count(); }

}  // namespace photos
