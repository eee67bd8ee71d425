#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfoPresentable.hpp"

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/DateComponentsFormatter.hpp"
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
    foundation::DateComponentsFormatter formatter;
    formatter.allowedUnits = foundation::DateComponentsFormatter::minute | foundation::DateComponentsFormatter::second;
    formatter.zeroFormattingBehavior = foundation::DateComponentsFormatter::ZeroFormattingBehavior::pad;
    return formatter.string(seconds).value_or("");
}

std::string videoResolutionText(int64_t width, int64_t height) {
    return decimalString(width) + "x" + decimalString(height);
}

}  // namespace vevizor
