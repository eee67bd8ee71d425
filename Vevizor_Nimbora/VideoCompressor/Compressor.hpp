#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/BehaviorSubject.hpp"
#include "Platform/Rx/Observable.hpp"
#include "Platform/Rx/PublishSubject.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/VideoCompressor/TesselVideoCompressor.hpp"

namespace vevizor {

// Stands between the compression screens and the engine: fetches the library video (downloading it
// when it is only in the cloud), derives the engine's custom quality from the kept share, and runs it.
class Compressor : public foundation::Object {
public:
    static std::shared_ptr<Compressor> make();

    // One value: the compressed file, or none when the engine failed; then completes. Fails with
    // VideoFileUnavailable when the library gives no file, so a screen never waits for nothing.
    virtual rx::Observable<std::optional<foundation::URL>> compress(const VideoInfo& info);
    // Compresses a fetched file; `scratch` names a file that is removed first.
    virtual rx::Observable<std::optional<foundation::URL>> recompress(const foundation::URL& source, const foundation::URL& scratch,
                                                                      const VideoInfo& info);
    // Asks the running compression to stop; emits one value and completes.
    rx::Observable<rx::Unit> cancelCompression();

    // 0.0 to 1.0 (it may pass 1 by a pass at the end), on main.
    rx::BehaviorSubject<float> progressSubject{0.0f};
    // 0.0 to 1.0 while the library downloads the video, on main.
    rx::PublishSubject<double> iCloudDownloadProgressSubject;

    std::shared_ptr<ContentManager> contentManager;
    const std::shared_ptr<TesselVideoCompressor>& compressor() const { return compressor_; }
    // The cancel handle of the latest run; none before the first run and after a cancel.
    std::shared_ptr<Compression> compression();

    // The engine's quality for a video: its pixel size in the track's unturned frame, and the bitrate
    // that keeps the chosen share (the smallest share for 2160-pixel videos) of the whole file, less
    // what the audio will take. The audio keeps its rate (at most 128 kb/s) while that is a tenth of
    // the share at most; beyond, it gives up bits down to the share of its own rate, 32 kb/s at least.
    static VideoQuality quality(const VideoInfo& info, const media::AssetTrack& videoTrack,
                                const std::optional<media::AssetTrack>& audioTrack = std::nullopt);
    // The bytes the copy of `info`'s share comes to at the rates its run is given: the share of the
    // file, unless the audio's floor and the quarter of the share the video always keeps take more.
    // What the settings screen shows until a trial (trialSize) says what the encoder really writes.
    static int64_t expectedSize(const VideoInfo& info, const std::optional<media::AssetTrack>& audioTrack);
    // The bytes the copy of `info`'s share comes to, from a trial off main: the video at `source`
    // written at the run's own settings, whole when short, else a few stretches of it scaled to its
    // duration (trialStretches). One value on main, then completes; fails when the trial does.
    // Disposing stops the trial.
    static rx::Observable<int64_t> trialSize(const foundation::URL& source, const VideoInfo& info);
    // The first audio track of the video at `url`, read from the file; none without one.
    static std::optional<media::AssetTrack> audioTrack(const foundation::URL& url);

    Compressor();
    ~Compressor() override;

private:
    rx::Observable<std::optional<foundation::URL>> startCompression(const foundation::URL& source, const VideoInfo& info);

    std::shared_ptr<TesselVideoCompressor> compressor_;
    std::mutex lock_;
    std::shared_ptr<Compression> compression_;
};

// What a trial of a video of `duration` seconds writes: three stretches of 2 s, one in the middle of
// each third; none (the whole video) when it is 6 s or shorter.
std::vector<media::TimeRange> trialStretches(double duration);

}  // namespace vevizor
