/*
 * Finds an image for a URL in the memory cache, the disk cache, the file or the network, in that
 * order, and hands it to a completion. Only a memory hit is answered in the calling thread, and
 * only on main; the rest goes to a global queue and comes back through deliver. Fresh bytes pass
 * through finish, which decodes, caches and delivers. setImage puts this behind an image view and
 * keeps a table of each view's latest task, so that a new load can cancel the one before.
 * Cancelling sets a flag that is checked at several points along the way.
 */
#include "Platform/UI/ImageLoader.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Media/AssetImageGenerator.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/UI/ImageCache.hpp"
#include "Platform/UI/ImageView.hpp"

namespace ui {
namespace {

using Source = ImageCache::Source;

// Wrapped as an exception pointer without being thrown, as the failure has to travel to a
// completion on another thread.
std::exception_ptr failure(const foundation::URL& url, const std::string& why) {
    return std::make_exception_ptr(foundation::Error("ImageLoader", 1, "the image at " + url.absoluteString() + " " + why));
}

// The options hold a plain pointer and are copied into the background work, so a cache given by
// the caller must outlive the load.
ImageCache& cacheOf(const ImageLoadOptions& options) { return options.cache ? *options.cache : ImageCache::shared(); }

// Rounded up so that no point is left short of pixels: 33.4 points at scale 2 is 66.8 and gives
// 67. A size of zero still gives 1.
int pixelSide(CGFloat points, double scale) { return std::max(1, static_cast<int>(std::ceil(points * scale))); }

// Decodes, and shrinks when asked, on the loading queue.
std::shared_ptr<Image> decode(const std::vector<uint8_t>& bytes, const ImageLoadOptions& options) {
    if (!options.downsampleSize) return Image::fromBytes(bytes, options.scale);
    CGSize target = *options.downsampleSize;
    // The longer side sets a square box: a target of 100 by 50 points at scale 2 asks for an image
    // fitted into 200 by 200 pixels.
    int side = pixelSide(std::max(target.width, target.height), options.scale);
    return Image::fitted(bytes, {side, side}, options.scale);
}

void deliver(const std::shared_ptr<ImageLoadTask>& task, ImageLoader::Completion completion, std::shared_ptr<Image> image,
             std::exception_ptr error) {
    foundation::DispatchQueue::main()->async([task, completion, image, error] {
        // The flag is read on main just before the call, so a cancel made on main while the result
        // was queued still holds it back.
        if (!task->isCancelled() && completion) completion(image, error);
    });
}

// What to do with the bytes of an image, once they are here.
void finish(const foundation::URL& url, const ImageLoadOptions& options, const std::vector<uint8_t>& bytes,
            const std::shared_ptr<ImageLoadTask>& task, const ImageLoader::Completion& completion) {
    auto& cache = cacheOf(options);
    std::string key = ImageLoader::cacheKey(url, options);
    auto image = decode(bytes, options);
    if (!image) return deliver(task, completion, nullptr, failure(url, "is not an image"));
    // Tested first, so this option wins over cacheOriginalImage and no bytes reach the disk.
    if (options.memoryCacheOnly) {
        cache.store(key, image);
    } else if (options.downsampleSize) {
        // The file under a downsampled key has to hold the small image, so it is encoded again as
        // PNG; if that gives nothing, the image stays in memory only.
        auto png = image->pngData();
        cache.store(key, image, png ? &*png : nullptr);
        // The null image keeps the original out of memory. Its file goes under the plain URL,
        // where retrieveImage looks before it downloads for another size.
        if (options.cacheOriginalImage) cache.store(url.absoluteString(), nullptr, &bytes);
    } else {
        cache.store(key, image, &bytes);
    }
    deliver(task, completion, image, nullptr);
}

// The tasks are held weakly, so the table does not keep a finished load alive. It has no lock;
// setImage asserts that it runs on main.
std::map<const ImageView*, std::weak_ptr<ImageLoadTask>>& loads() {
    static std::map<const ImageView*, std::weak_ptr<ImageLoadTask>> table;
    return table;
}

}  // namespace

std::string ImageLoader::cacheKey(const foundation::URL& url, const ImageLoadOptions& options) {
    std::string key = url.absoluteString();
    if (options.downsampleSize) {
        auto size = *options.downsampleSize;
        // A 100 by 50 target at scale 2 adds "@downsample(100x50@2)", which keeps each size apart
        // from the others and from the original under the plain URL.
        key += "@downsample(" + std::to_string(static_cast<int>(size.width)) + "x" +
               std::to_string(static_cast<int>(size.height)) + "@" + std::to_string(static_cast<int>(options.scale)) + ")";
    }
    return key;
}

std::shared_ptr<ImageLoadTask> ImageLoader::retrieveImage(const foundation::URL& url, const ImageLoadOptions& options,
                                                          Completion completion) {
    auto task = std::make_shared<ImageLoadTask>();
    auto& cache = cacheOf(options);
    std::string key = cacheKey(url, options);
    if (!options.forceRefresh) {
        if (auto hit = cache.memoryImage(key)) {
            cache.noteLookup(key, Source::memory);
            if (foundation::isMainThread()) {
                // Runs before this function returns, so a caller on main may get its image before
                // it has the task.
                if (completion) completion(hit, nullptr);
            } else {
                deliver(task, completion, hit, nullptr);
            }
            return task;
        }
    }
    // Everything is captured by value, because the references passed in may be gone by the time
    // the queue runs this.
    foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated)->async([url, options, task, completion, key] {
        if (task->isCancelled()) return;
        auto& cache = cacheOf(options);
        const bool fromDisk = !options.forceRefresh && !options.memoryCacheOnly;
        if (fromDisk) {
            if (auto stored = cache.diskImage(key)) {
                cache.noteLookup(key, Source::disk);
                return deliver(task, completion, stored, nullptr);
            }
        }
        // Noted as none even when the original on disk is used next: the log tells whether this
        // key was found, not whether there was a download.
        cache.noteLookup(key, Source::none);
        // The unprocessed image kept earlier spares the download.
        if (fromDisk && options.downsampleSize)
            if (auto original = cache.diskData(url.absoluteString())) return finish(url, options, *original, task, completion);
        if (url.isFileURL()) {
            std::vector<uint8_t> bytes;
            try {
                bytes = foundation::fileio::readRegularFile(url.path(), foundation::readbounds::imageFile);
            } catch (const std::exception& e) {
                return deliver(task, completion, nullptr, failure(url, std::string("cannot be read: ") + e.what()));
            }
            return finish(url, options, bytes, task, completion);
        }
        auto dataTask = foundation::URLSession::shared()->dataTask(
            foundation::URLRequest(url),
            [url, options, task, completion](std::optional<foundation::Data> data, std::shared_ptr<foundation::URLResponse> response,
                                             std::optional<foundation::URLError> error) {
                // Cancelling does not stop the transfer. Its result is dropped here, before it is
                // decoded or cached.
                if (task->isCancelled()) return;
                if (error || !data) return deliver(task, completion, nullptr, failure(url, "could not be downloaded"));
                // The cast is null for a response that is not HTTP, which therefore passes without
                // a status check. A 404 ends as "answered 404".
                if (auto http = std::dynamic_pointer_cast<foundation::HTTPURLResponse>(response); http && http->statusCode() >= 400)
                    return deliver(task, completion, nullptr, failure(url, "answered " + std::to_string(http->statusCode())));
                const auto& bytes = data->bytes();
                finish(url, options, std::vector<uint8_t>(bytes.begin(), bytes.end()), task, completion);
            });
        dataTask->resume();
    });
    return task;
}

std::shared_ptr<ImageLoadTask> ImageLoader::retrieveMediaThumbnail(const std::string& path, bool isVideo, CGFloat side,
                                                                   double scale, Completion completion) {
    auto task = std::make_shared<ImageLoadTask>();
    foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated)->async([=] {
        if (task->isCancelled()) return;
        const int pixels = pixelSide(side, scale);
        try {
            imaging::PixelBuffer buffer;
            if (isVideo) {
                // The poster frame as it is: the view draws it at its own size.
                auto video = media::URLAsset::make(foundation::URL::fileURL(path));
                buffer = media::AssetImageGenerator::make(video)->copyPosterFrame();
            } else {
                // A side of 40 points at scale 2 makes a box of 80 by 80 pixels, in which a 4000
                // by 3000 photo fits as 80 by 60.
                buffer = imaging::thumbnailFromFile(path, {pixels, pixels}, imaging::ContentMode::aspectFit);
            }
            deliver(task, completion, Image::fromBuffer(std::move(buffer), scale), nullptr);
        } catch (const std::exception& e) {
            deliver(task, completion, nullptr,
                    std::make_exception_ptr(foundation::Error("ImageLoader", 1, path + " has no picture: " + e.what())));
        }
    });
    return task;
}

std::shared_ptr<ImageLoadTask> ImageLoader::setImage(ImageView& view, std::optional<foundation::URL> source,
                                                     std::shared_ptr<Image> placeholder, const ImageLoadOptions& options,
                                                     Completion completion) {
    foundation::assertOnMain("ImageLoader::setImage");
    // Comes before everything else, even when there is no source; otherwise an earlier load could
    // land later and replace what is set here.
    cancelDownload(view);
    if (!source) {
        view.setImage(placeholder);
        if (completion) completion(nullptr, nullptr);
        return nullptr;
    }
    std::string key = cacheKey(*source, options);
    auto& cache = cacheOf(options);
    if (!options.forceRefresh)
        if (auto hit = cache.memoryImage(key)) {
            cache.noteLookup(key, Source::memory);
            view.setImage(hit);
            if (completion) completion(hit, nullptr);
            // The image is already in place, so this task has nothing left to cancel; it only
            // tells the caller that there was a source.
            return std::make_shared<ImageLoadTask>();
        }
    view.setImage(placeholder);
    // Held weakly so that a slow load does not keep the view alive. The view must be owned by a
    // shared_ptr, or shared_from_this throws.
    std::weak_ptr<ImageView> weak = std::static_pointer_cast<ImageView>(view.shared_from_this());
    double fade = options.fadeDuration;
    auto task = retrieveImage(*source, options, [weak, fade, completion](std::shared_ptr<Image> image, std::exception_ptr error) {
        auto target = weak.lock();
        if (target && image) {
            if (fade > 0) View::transition(target, fade, transitionCrossDissolve, [&] { target->setImage(image); });
            else target->setImage(image);
        }
        // Called even when the view is gone or the load failed; a failure leaves the placeholder
        // showing.
        if (completion) completion(image, error);
    });
    auto& table = loads();
    const ImageView* key2 = &view;
    // The clean-up is registered only with a view's first entry. It removes the entry when the
    // view goes, so a later view at the same address starts afresh.
    if (!table.count(key2)) view.onDeallocate([key2] { loads().erase(key2); });
    table[key2] = task;
    return task;
}

void ImageLoader::cancelDownload(ImageView& view) {
    auto found = loads().find(&view);
    if (found == loads().end()) return;
    // The entry stays in the table, as its presence tells setImage that the clean-up is
    // registered. A task that has ended and been released no longer locks.
    if (auto task = found->second.lock()) task->cancel();
}

}  // namespace ui
