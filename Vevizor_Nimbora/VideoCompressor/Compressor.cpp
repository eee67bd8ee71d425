#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/TextFunctions.hpp"

namespace vevizor {

namespace {

rx::SchedulerPtr userInitiated() { return rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated); }

}  // namespace

std::shared_ptr<Compressor> Compressor::make() { return std::make_shared<Compressor>(); }

Compressor::Compressor() : contentManager(MediaContentManager::make()), compressor_(std::make_shared<TesselVideoCompressor>()) {}

Compressor::~Compressor() = default;

VideoQuality Compressor::quality(const VideoInfo& info, const media::AssetTrack& videoTrack,
                                 const std::optional<media::AssetTrack>& audioTrack) {
    const int64_t pixelWidth = info.asset ? info.asset->pixelWidth() : 0;
    const int64_t pixelHeight = info.asset ? info.asset->pixelHeight() : 0;
    const int orientation = videoOrientation(videoTrack).first;
    const bool lying = orientation == 1 || orientation == 2;
    const double width = static_cast<double>(lying ? pixelHeight : pixelWidth);
    const double height = static_cast<double>(lying ? pixelWidth : pixelHeight);
    const bool is4K = pixelWidth == 2160 || pixelHeight == 2160;
    int64_t bitrate = is4K ? info.targetBitrate4K() : info.targetBitrate(info.percent);
    if (info.sourceFileSize() <= 0) {
        // No file size to work from: the track's own rate times the kept share, never under the floor.
        const Percent share = is4K ? Percent::one : info.percent;
        bitrate = std::max<int64_t>(static_cast<int64_t>(videoTrack.estimatedDataRate) * keptShare(share) / 100,
                                    minimumVideoBitrate.load());
    }
    VideoQuality quality = VideoQuality::custom(30, bitrate, {width, height});
    if (audioTrack) {
        // The share is of the whole file: the audio's part of it is not the video's to spend (the
        // video keeps at least a quarter, so loud short clips still get a picture). Audio that would
        // take more than a tenth of the copy gives up bits too, down to the share of its own rate:
        // kept whole, the sound of a clip whose sound is half its file leaves a strong mode nothing.
        const auto whole = static_cast<int64_t>(qualityAudioBitrate(quality, audioTrack->estimatedDataRate));
        const int64_t shared = whole * keptShare(is4K ? Percent::one : info.percent) / 100;
        quality.audioBitrate = std::min(whole, std::max({int64_t{32000}, shared, bitrate / 10}));
        quality.bitrate = std::max<int64_t>(bitrate - quality.audioBitrate, bitrate / 4);
    }
    return quality;
}

std::vector<media::TimeRange> trialStretches(double duration) {
    constexpr int count = 3;
    constexpr double length = 2;
    if (!(duration > count * length) || !std::isfinite(duration)) return {};
    std::vector<media::TimeRange> stretches;
    for (int i = 0; i < count; ++i) {
        const double middle = duration * (2 * i + 1) / (2 * count);
        stretches.push_back({media::Time::makeWithSeconds(middle - length / 2, 600), media::Time::makeWithSeconds(length, 600)});
    }
    return stretches;
}

rx::Observable<int64_t> Compressor::trialSize(const foundation::URL& source, const VideoInfo& info) {
    return rx::Observable<int64_t>::create([source, info](rx::AnyObserver<int64_t> observer) {
        auto asset = media::URLAsset::make(source);
        auto videoTracks = asset->tracks(media::MediaType::video);
        auto audioTracks = asset->tracks(media::MediaType::audio);
        const double duration = asset->duration().seconds();
        if (videoTracks.empty() || !(duration > 0) || !std::isfinite(duration)) {
            observer.onError(std::make_exception_ptr(VideoFileUnavailable()));
            return rx::Disposable();
        }
        const VideoQuality quality = Compressor::quality(
            info, videoTracks.front(), audioTracks.empty() ? std::nullopt : std::optional<media::AssetTrack>(audioTracks.front()));
        std::vector<media::TimeRange> stretches = trialStretches(duration);
        double written = stretches.empty() ? duration : 0;
        for (const auto& stretch : stretches) written += stretch.duration.seconds();
        // An engine of its own (the run holds it): a trial shares nothing with a run started meanwhile.
        auto engine = std::make_shared<TesselVideoCompressor>();
        auto completion = [observer, scale = duration / written](const CompressionOutcome& outcome) {
            if (!outcome.url) {
                observer.onError(outcome.error ? outcome.error : std::make_exception_ptr(SomethingWrong()));
                return;
            }
            std::error_code error;
            const auto bytes = std::filesystem::file_size(outcome.url->path(), error);
            removeCompressedFile(*outcome.url);
            if (error) {
                observer.onError(std::make_exception_ptr(std::filesystem::filesystem_error("trial size", error)));
                return;
            }
            observer.onNext(static_cast<int64_t>(std::llround(static_cast<double>(bytes) * scale)));
            observer.onCompleted();
        };
        auto compression = stretches.empty()
                               ? engine->compressVideo(source, quality, std::nullopt, std::make_shared<ReduceFrameEvenlySpaced>(), completion)
                               : engine->compressStretches(source, quality, std::move(stretches), std::nullopt, completion);
        // Leaving stops the trial; the engine then removes what it had written.
        return rx::Disposables::create([compression] { compression->cancel = true; });
    }).subscribeOn(userInitiated());
}

int64_t Compressor::expectedSize(const VideoInfo& info, const std::optional<media::AssetTrack>& audioTrack) {
    const double seconds = info.asset ? info.asset->duration() : 0;
    if (!audioTrack || info.sourceFileSize() <= 0 || !(seconds > 0) || !std::isfinite(seconds)) return info.expectedSize();
    // The same quality the run is given, and the audio rate the engine then writes beside it.
    const VideoQuality run = quality(info, media::AssetTrack{}, audioTrack);
    const double audio = qualityAudioBitrate(run, audioTrack->estimatedDataRate);
    const double bytes = (static_cast<double>(run.bitrate) + audio) * seconds / 8;
    return bytes >= 9e18 ? info.expectedSize() : static_cast<int64_t>(bytes);
}

std::optional<media::AssetTrack> Compressor::audioTrack(const foundation::URL& url) {
    auto tracks = media::URLAsset::make(url)->tracks(media::MediaType::audio);
    if (tracks.empty()) return std::nullopt;
    return tracks.front();
}

rx::Observable<std::optional<foundation::URL>> Compressor::compress(const VideoInfo& info) {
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
        options.version = photos::VideoRequestOptionsVersion::original;
        auto downloads = self->iCloudDownloadProgressSubject;
        options.progressHandler = [downloads](double progress, std::exception_ptr, bool&, const photos::ImageResultInfo&) {
            foundation::DispatchQueue::main()->async([downloads, progress] { downloads.onNext(progress); });
        };
        photos::ImageManager::defaultManager()->requestAVAsset(
            info.asset, &options, [observer, info](std::shared_ptr<photos::VideoHandle> video, const photos::ImageResultInfo& result) {
                std::vector<foundation::URL> documents =
                    foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::documentDirectory);
                if (!video || !video->isURLAsset() || result.error || documents.empty()) {
                    observer.onError(result.error ? result.error : std::make_exception_ptr(VideoFileUnavailable()));
                    return;
                }
                foundation::URL scratch = documents.front()
                                              .appendingPathComponent(strippingPunctuation(info.asset->localIdentifier(), ""))
                                              .appendingPathExtension(video->url().pathExtension());
                observer.onNext(Fetched{video->url(), scratch});
                observer.onCompleted();
            });
        return rx::Disposable();
    });
    return fetch.subscribeOn(userInitiated()).flatMapLatest([weak, info](const Fetched& fetched) {
        auto self = weak.lock();
        return self ? self->recompress(fetched.first, fetched.second, info) : rx::Observable<std::optional<foundation::URL>>::empty();
    });
}

rx::Observable<std::optional<foundation::URL>> Compressor::recompress(const foundation::URL& source, const foundation::URL& scratch,
                                                                      const VideoInfo& info) {
    std::error_code ignored;
    std::filesystem::remove(scratch.path(), ignored);  // a leftover of an earlier run, if any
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
        auto audioTracks = asset->tracks(media::MediaType::audio);
        if (tracks.empty()) {
            observer.onNext(std::nullopt);
            observer.onCompleted();
            return rx::Disposable();
        }
        VideoQuality quality = Compressor::quality(
            info, tracks.front(), audioTracks.empty() ? std::nullopt : std::optional<media::AssetTrack>(audioTracks.front()));
        auto compression = self->compressor_->compressVideo(
            source, quality, std::nullopt, std::make_shared<ReduceFrameEvenlySpaced>(), [observer](const CompressionOutcome& result) {
                observer.onNext(result.url);
                observer.onCompleted();
            });
        {
            std::lock_guard guard(self->lock_);
            self->compression_ = compression;
        }
        auto progress = self->progressSubject;
        self->compressor_->setProgressHandler([progress](const std::shared_ptr<foundation::Progress>& report) {
            auto fraction = static_cast<float>(report->fractionCompleted());
            foundation::DispatchQueue::main()->async([progress, fraction] { progress.onNext(fraction); });
        });
        // Ending the subscription does not stop the run; only cancelCompression does.
        return rx::Disposable();
    });
}

std::shared_ptr<Compression> Compressor::compression() {
    std::lock_guard guard(lock_);
    return compression_;
}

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
