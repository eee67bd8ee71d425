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

    // One value: the compressed file, or none when the engine failed; the stream stays open after it.
    // Fails with VideoFileUnavailable when the library gives no file, so a screen never waits for nothing.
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
    // that keeps the chosen share (the smallest share for 2160-pixel videos) of the whole file.
    static VideoQuality quality(const VideoInfo& info, const media::AssetTrack& videoTrack);

    // Subscriptions the driver owns.
    rx::DisposeBag disposeBag;

    Compressor();
    ~Compressor() override;

private:
    rx::Observable<std::optional<foundation::URL>> startCompression(const foundation::URL& source, const VideoInfo& info);

    std::shared_ptr<TesselVideoCompressor> compressor_;
    std::mutex lock_;
    std::shared_ptr<Compression> compression_;
};

}  // namespace vevizor
