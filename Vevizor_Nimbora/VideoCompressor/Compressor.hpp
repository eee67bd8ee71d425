#pragma once

#include <memory>
#include <mutex>
#include <optional>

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
    // what the audio will take.
    static VideoQuality quality(const VideoInfo& info, const media::AssetTrack& videoTrack,
                                const std::optional<media::AssetTrack>& audioTrack = std::nullopt);
    // The bytes the copy of `info`'s share comes to at the rates its run writes: the share of the
    // file, unless the audio the run keeps (the source's own rate, 32 kb/s at least) and the quarter of
    // the share the video always keeps take more, as on short or quiet-picture clips. What the
    // settings screen promises.
    static int64_t expectedSize(const VideoInfo& info, const std::optional<media::AssetTrack>& audioTrack);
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

// A library identifier as a file name: punctuation removed, blanks trimmed at both ends.
std::string scratchFileName(const std::string& localIdentifier);

}  // namespace vevizor
