#pragma once

#include <cstdint>
#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/Videos/Percent.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"

namespace photos {
class Asset;
using AssetPtr = std::shared_ptr<const Asset>;
}  // namespace photos

namespace vevizor {

// A library video with the share of its size to keep, as the original or the compressed one.
struct VideoInfo final : VideoInfoPresentable {
    VideoInfo(photos::AssetPtr asset, Percent percent, VideoType type)
        : asset(std::move(asset)), percent(percent), type(type) {}

    photos::AssetPtr asset;
    Percent percent;
    VideoType type;

    // The average bitrate, in bits per second, that keeps the given share of the file: size × share
    // / 100 × 8 / whole seconds (a video under one second counts as one second).
    int64_t targetBitrate(Percent percent) const;
    // The same with the smallest share, for 2160-pixel videos.
    int64_t targetBitrate4K() const;
    // The library file's size, 0 when it cannot be read.
    int64_t sourceFileSize() const;
    // The size the compressed file is expected to have: the kept share of the source, whole bytes.
    int64_t expectedSize() const;

    std::string resolutionText() const override;
    // The expected size as a byte-count text.
    std::string sizeText() const override;
    std::string durationText() const override;
    // The library video's unedited file; fails when there is none.
    rx::Observable<foundation::URL> videoURL() const override;
    std::string title() const override;
    VideoType videoType() const override { return type; }
};

}  // namespace vevizor
