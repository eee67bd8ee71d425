#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"

#include <cmath>
#include <limits>

#include "Platform/Photos/Asset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

namespace {

// Size × share / 100, computed wide so that no file size can overflow the product.
int64_t shareOf(int64_t size, int64_t share) {
    const auto kept = static_cast<__int128>(size) * share / 100;
    return kept > std::numeric_limits<int64_t>::max() / 8 ? std::numeric_limits<int64_t>::max() / 8
                                                          : static_cast<int64_t>(kept);
}

// Whole seconds, at least one; an unreadable or endless duration counts as one second or as the
// longest one, so the division stays defined.
int64_t wholeSeconds(double duration) {
    if (!(duration >= 1)) return 1;
    if (duration >= static_cast<double>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(duration);
}

}  // namespace

int64_t VideoInfo::sourceFileSize() const { return asset ? fileSize(*asset).value_or(0) : 0; }

int64_t VideoInfo::targetBitrate(Percent share) const {
    const double duration = asset ? asset->duration() : 0;
    return shareOf(sourceFileSize(), keptShare(share)) * 8 / wholeSeconds(duration);
}

int64_t VideoInfo::targetBitrate4K() const { return targetBitrate(Percent::one); }

int64_t VideoInfo::expectedSize() const { return keptSize(sourceFileSize(), percent); }

std::string VideoInfo::resolutionText() const {
    return asset ? videoResolutionText(asset->pixelWidth(), asset->pixelHeight()) : videoResolutionText(0, 0);
}

std::string VideoInfo::sizeText() const { return videoByteCountText(expectedSize()); }

std::string VideoInfo::durationText() const { return videoDurationText(asset ? asset->duration() : 0); }

rx::Observable<foundation::URL> VideoInfo::videoURL() const { return MediaContentManager::make()->requestAVAsset(asset); }

std::string VideoInfo::title() const { return vevizor::title(type); }

}  // namespace vevizor
