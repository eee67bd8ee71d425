#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Media/AffineTransform.hpp"
#include "Platform/Media/Time.hpp"

namespace media {

enum class MediaType { video, audio, text };

// A four-character code, first character in the high byte: 'avc1' is 0x61766331.
using FourCharCode = std::uint32_t;
// The code as four characters ("avc1"); bytes outside printable ASCII become '?'.
std::string fourCharCodeString(FourCharCode code);

struct FormatDescription {
    MediaType mediaType = MediaType::video;
    FourCharCode mediaSubType = 0;  // "avc1", "hvc1", "mp4a", ...
    friend bool operator==(const FormatDescription&, const FormatDescription&) = default;
};

// One track of an asset, read once when the asset loads.
struct AssetTrack {
    std::int32_t trackID = 0;
    MediaType mediaType = MediaType::video;
    // The stored frame size, before the preferred transform (zero for audio and text).
    foundation::CGSize naturalSize;
    AffineTransform preferredTransform;
    // Frames per second (zero for audio and text).
    float nominalFrameRate = 0;
    // Bits per second.
    float estimatedDataRate = 0;
    TimeRange timeRange;
    std::vector<FormatDescription> formatDescriptions;
    // The samples the file's index (its sample table) lists for the track; zero when it lists none.
    // Unlike the duration a header claims, it is what a reader can really hand out.
    std::int64_t sampleCount = 0;

    friend bool operator==(const AssetTrack&, const AssetTrack&) = default;
};

}  // namespace media
