/*
 * Makes the size, duration and resolution texts shared by the video screens and the video-facts
 * types, so the same figure reads alike in each place.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"

#include <cmath>
#include <cstdio>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"

namespace vevizor {

std::string videoByteCountText(int64_t bytes) {
    foundation::ByteCountFormatter formatter;
    formatter.allowedUnits = foundation::ByteCountFormatter::useKB | foundation::ByteCountFormatter::useMB |
                             foundation::ByteCountFormatter::useGB;
    formatter.countStyle = foundation::ByteCountFormatter::CountStyle::file;
    formatter.isAdaptive = false;
    return formatter.string(bytes);
}

std::string videoDurationText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return {};
    // Rounding comes before the split, so 59.6 seconds become 60 and read "01:00" rather than
    // "00:60"; 3725 seconds read "62:05".
    const long long whole = std::llround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string videoResolutionText(int64_t width, int64_t height) {
    return decimalString(width) + "x" + decimalString(height);
}

}  // namespace vevizor
