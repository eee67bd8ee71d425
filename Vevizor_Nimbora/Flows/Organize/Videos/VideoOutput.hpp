#pragma once

#include <cstdint>

#include "Vevizor_Nimbora/Flows/Organize/Videos/Percent.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"

namespace vevizor {

// The facts of a finished compression.
struct VideoOutput final : VideoInfoPresentable {
    // Size of the compressed file in bytes.
    int64_t volume = 0;
    // The compressed file in the engine's working directory.
    foundation::URL url;
    // Pixel size and duration (seconds) of the library video.
    int64_t height = 0;
    int64_t width = 0;
    double duration = 0;
    // Bits per second asked of the engine.
    int64_t bitrate = 0;
    // The library file's size minus `volume`; negative when the compressed file came out larger.
    int64_t totallySavedSize = 0;
    VideoType type = VideoType::compressed;
    Percent percent = Percent::none;

    std::string resolutionText() const override;
    // `volume` as a byte-count text.
    std::string sizeText() const override;
    std::string durationText() const override;
    // Emits `url` once and completes.
    rx::Observable<foundation::URL> videoURL() const override;
    std::string title() const override;
    VideoType videoType() const override { return type; }

    bool operator==(const VideoOutput& other) const {
        return volume == other.volume && url == other.url && height == other.height && width == other.width &&
               duration == other.duration && bitrate == other.bitrate && totallySavedSize == other.totallySavedSize &&
               type == other.type && percent == other.percent;
    }
};

}  // namespace vevizor
