#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/Observable.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoType.hpp"

namespace vevizor {

// The facts of one video as a video-facts view reads them.
class VideoInfoPresentable {
public:
    virtual ~VideoInfoPresentable() = default;
    // Width, "x", height, each a POSIX decimal text: "1920x1080".
    virtual std::string resolutionText() const = 0;
    virtual std::string sizeText() const = 0;
    // Minutes and seconds, zero-padded ("01:05"); empty when there is no such text.
    virtual std::string durationText() const = 0;
    virtual rx::Observable<foundation::URL> videoURL() const = 0;
    virtual std::string title() const = 0;
    virtual VideoType videoType() const = 0;
};

// A byte count in KB, MB or GB, file style, not adaptive ("3 MB").
std::string videoByteCountText(int64_t bytes);
// "01:05": minutes and seconds, zero-padded, the minutes not capped at 59; empty for no duration
// (a negative or non-finite one). The grid's video cells and the video details show the same text.
std::string videoDurationText(double seconds);
// "<width>x<height>" in POSIX decimal texts.
std::string videoResolutionText(int64_t width, int64_t height);

}  // namespace vevizor
