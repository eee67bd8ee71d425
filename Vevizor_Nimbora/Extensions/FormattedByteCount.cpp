#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"

namespace vevizor {

double formattedByteCount(int64_t byteCount, uint32_t allowedUnits) {
    return byteCountFormatter(allowedUnits).figure(byteCount).value;
}

UIScreen::DeviceScreenWidth UIScreen::deviceScreenWidth(const ui::Screen& screen) {
    // By the height of the screen's bounds, each bound in the lower class.
    const double height = screen.bounds().height();
    if (height <= 667) return DeviceScreenWidth::small;
    if (height <= 812) return DeviceScreenWidth::smallPlus;
    if (height <= 852) return DeviceScreenWidth::medium;
    if (height <= 874) return DeviceScreenWidth::mediumPlus;
    if (height <= 896) return DeviceScreenWidth::large;
    return DeviceScreenWidth::extraLarge;
}

}  // namespace vevizor
