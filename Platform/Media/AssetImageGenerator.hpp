#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Media/Time.hpp"

namespace media {

class Asset;

// Still frames of an asset's first video track.
class AssetImageGenerator : public foundation::Object {
public:
    static std::shared_ptr<AssetImageGenerator> make(std::shared_ptr<const Asset> asset);

    // When set, frames come out as the video is shown (turned and mirrored by the track's preferred
    // transform) instead of as stored.
    bool appliesPreferredTrackTransform = false;

    // The frame shown at `time` (the last one that starts at or before it). "No image" is an
    // ordinary outcome: throws MediaError(noImage) for a time outside the track or an asset without
    // video, MediaError(unreadable / decodingFailed) when the file fails. `actualTime` gets the
    // frame's own time. Thread-safe: every call reads the file afresh.
    imaging::PixelBuffer copyCGImage(Time time, Time* actualTime = nullptr) const;

    // The still a library shows for a video: the upright frame at `posterTime` or, for a shorter
    // video, the one halfway through, so that a fade from black does not make every tile black.
    // Throws as copyCGImage does.
    static constexpr double posterTime = 1.0;
    imaging::PixelBuffer copyPosterFrame() const;

    explicit AssetImageGenerator(std::shared_ptr<const Asset> asset);  // use make

private:
    std::shared_ptr<const Asset> asset_;
};

}  // namespace media
