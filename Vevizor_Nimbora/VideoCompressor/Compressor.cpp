/*
 * Turns a library video into a compressed file, as streams. A compress call asks the photo library
 * for the file, hands it to recompress, and that starts the engine with a size and bitrate worked
 * out from the first video track. The streams hold the compressor weakly and complete without a
 * value if it is gone when they are subscribed. The handle of the latest run is shared between the
 * starting thread and cancelCompression, so it is touched only under the lock.
 */
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"

#include <algorithm>
#include <filesystem>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/TextFunctions.hpp"

namespace vevizor {

namespace {

// Fetching and starting are subscribed on this scheduler, so loading tracks and setting up the
// engine stay off the subscriber's thread.
rx::SchedulerPtr userInitiated() { return rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated); }

}  // namespace

std::shared_ptr<Compressor> Compressor::make() { return std::make_shared<Compressor>(); }

// Each compressor gets an engine of its own, not the shared one, so its progress handler and frame
// reducer are not replaced by another user of the engine.
Compressor::Compressor() : contentManager(MediaContentManager::make()), compressor_(std::make_shared<TesselVideoCompressor>()) {}

Compressor::~Compressor() = default;

// Gives the engine the size in the frame the track is stored in, since the engine copies the
// track's rotation to the output separately. An asset of 1080 by 1920 with orientation 1 or 2
// becomes 1920 by 1080; with other orientations the sides stay as they are. A missing asset counts
// as 0 by 0.
VideoQuality Compressor::quality(const VideoInfo& info, const media::AssetTrack& videoTrack) {
    const int64_t pixelWidth = info.asset ? info.asset->pixelWidth() : 0;
    const int64_t pixelHeight = info.asset ? info.asset->pixelHeight() : 0;
    const int orientation = videoOrientation(videoTrack).first;
    const bool lying = orientation == 1 || orientation == 2;
    const double width = static_cast<double>(lying ? pixelHeight : pixelWidth);
    const double height = static_cast<double>(lying ? pixelWidth : pixelHeight);
    // Either side may be the 2160 one, so the test does not depend on how the video is turned.
    const bool is4K = pixelWidth == 2160 || pixelHeight == 2160;
    int64_t bitrate = is4K ? info.targetBitrate4K() : info.targetBitrate(info.percent);
    if (info.sourceFileSize() <= 0) {
        // No file size to work from: the track's own rate times the kept share, never under the floor.
        const Percent share = is4K ? Percent::one : info.percent;
        // Multiplying before dividing loses less to rounding: a track rate of 8,000,000 with a
        // kept share of 50 gives 4,000,000, or the floor if that is higher.
        bitrate = std::max<int64_t>(static_cast<int64_t>(videoTrack.estimatedDataRate) * keptShare(share) / 100,
                                    minimumVideoBitrate.load());
    }
    return VideoQuality::custom(30, bitrate, {width, height});
}

rx::Observable<std::optional<foundation::URL>> Compressor::compress(const VideoInfo& info) {
    // Reset at the call, not at the subscription, so a screen that binds to the subject next does
    // not first see the last value of an earlier run.
    progressSubject.onNext(0.0f);
    auto weak = weakAs<Compressor>();
    using Fetched = std::pair<foundation::URL, foundation::URL>;
    auto fetch = rx::Observable<Fetched>::create([weak, info](rx::AnyObserver<Fetched> observer) {
        auto self = weak.lock();
        if (!self) {
            observer.onCompleted();
            return rx::Disposable();
        }
        photos::VideoRequestOptions options;
        options.networkAccessAllowed = true;
        // Asks for the file as recorded, not a rendering of its edits; the result is accepted
        // below only if it is backed by a file URL.
        options.version = photos::VideoRequestOptionsVersion::original;
        auto downloads = self->iCloudDownloadProgressSubject;
        // The handler holds the subject and not the compressor, so a slow download does not keep
        // the compressor alive.
        options.progressHandler = [downloads](double progress, std::exception_ptr, bool&, const photos::ImageResultInfo&) {
            foundation::DispatchQueue::main()->async([downloads, progress] { downloads.onNext(progress); });
        };
        photos::ImageManager::defaultManager()->requestAVAsset(
            info.asset, &options, [observer, info](std::shared_ptr<photos::VideoHandle> video, const photos::ImageResultInfo& result) {
                std::vector<foundation::URL> documents =
                    foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::documentDirectory);
                if (!video || !video->isURLAsset() || result.error || documents.empty()) {
                    // The library's own error is passed on when there is one; a video without a
                    // file URL or a missing documents folder gives VideoFileUnavailable.
                    observer.onError(result.error ? result.error : std::make_exception_ptr(VideoFileUnavailable()));
                    return;
                }
                // The name depends only on the asset's identifier and the file's extension, so a
                // later run for the same video arrives at the same path and can clear what is
                // there.
                foundation::URL scratch = documents.front()
                                              .appendingPathComponent(strippingPunctuation(info.asset->localIdentifier(), ""))
                                              .appendingPathExtension(video->url().pathExtension());
                // No completion: the stream stays open after the compression's value.
                observer.onNext(Fetched{video->url(), scratch});
            });
        return rx::Disposable();
    });
    return fetch.subscribeOn(userInitiated()).flatMapLatest([weak, info](const Fetched& fetched) {
        auto self = weak.lock();
        return self ? self->recompress(fetched.first, fetched.second, info) : rx::Observable<std::optional<foundation::URL>>::empty();
    });
}

// The removal happens at the call, before anyone subscribes. The scratch path goes no further: the
// engine is given no output path and writes to a working folder of its own.
rx::Observable<std::optional<foundation::URL>> Compressor::recompress(const foundation::URL& source, const foundation::URL& scratch,
                                                                      const VideoInfo& info) {
    // A leftover of an earlier run, if any, removed through its folder of the device.
    foundation::fileio::removeEntryWithin(foundation::environment().deviceFolder, scratch.path(), "The video compressor");
    return startCompression(source, info).subscribeOn(userInitiated());
}

rx::Observable<std::optional<foundation::URL>> Compressor::startCompression(const foundation::URL& source, const VideoInfo& info) {
    auto weak = weakAs<Compressor>();
    return rx::Observable<std::optional<foundation::URL>>::create([weak, source, info](rx::AnyObserver<std::optional<foundation::URL>> observer) {
        auto self = weak.lock();
        if (!self) {
            observer.onCompleted();
            return rx::Disposable();
        }
        auto asset = media::URLAsset::make(source);
        auto tracks = asset->tracks(media::MediaType::video);
        if (tracks.empty()) {
            // The quality needs a track to work from, so a file without video ends here with none,
            // the same answer as a failed run.
            observer.onNext(std::nullopt);
            observer.onCompleted();
            return rx::Disposable();
        }
        const VideoQuality quality = Compressor::quality(info, tracks.front());
        auto compression = self->compressor_->compressVideo(
            source, quality, std::nullopt, std::make_shared<ReduceFrameEvenlySpaced>(), [observer](const CompressionOutcome& result) {
                // Only the URL is passed on. A failed or cancelled run therefore arrives as a
                // value of none and not as a stream error.
                observer.onNext(result.url);
                observer.onCompleted();
            });
        {
            std::lock_guard guard(self->lock_);
            self->compression_ = compression;
        }
        auto progress = self->progressSubject;
        // The engine looks the handler up on each pass, so setting it after the start still takes
        // effect. The fraction is read on the engine's queue because the next pass changes the
        // same report object; main receives a plain number.
        self->compressor_->setProgressHandler([progress](const std::shared_ptr<foundation::Progress>& report) {
            auto fraction = static_cast<float>(report->fractionCompleted());
            foundation::DispatchQueue::main()->async([progress, fraction] { progress.onNext(fraction); });
        });
        // Ending the subscription does not stop the run; only cancelCompression does.
        return rx::Disposable();
    });
}

// Returns a shared copy, so the handle stays valid even if a cancel clears the field right after.
std::shared_ptr<Compression> Compressor::compression() {
    std::lock_guard guard(lock_);
    return compression_;
}

// Nothing is cancelled until the stream is subscribed. It only raises the flag, which the engine's
// video pump reads on its next pass, so the emitted value does not mean the run has ended. It
// emits and completes also when there is no run to cancel.
rx::Observable<rx::Unit> Compressor::cancelCompression() {
    auto weak = weakAs<Compressor>();
    return rx::Observable<rx::Unit>::create([weak](rx::AnyObserver<rx::Unit> observer) {
        if (auto self = weak.lock()) {
            std::lock_guard guard(self->lock_);
            if (self->compression_) self->compression_->cancel = true;
            self->compression_.reset();
        }
        observer.onNext(rx::Unit{});
        observer.onCompleted();
        return rx::Disposable();
    });
}

}  // namespace vevizor
