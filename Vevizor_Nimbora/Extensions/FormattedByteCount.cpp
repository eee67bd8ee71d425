#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"

#include <cmath>
#include <vector>

#include "Platform/Foundation/ByteCountFormatter.hpp"

namespace vevizor {

double formattedByteCount(int64_t byteCount, uint32_t allowedUnits) {
    using Units = foundation::ByteCountFormatter::Units;
    // Unit exponents of 1000 (file style), bytes to petabytes, as the display would choose them.
    std::vector<int> units;
    const uint32_t bits[] = {Units::useBytes, Units::useKB, Units::useMB, Units::useGB, Units::useTB, Units::usePB};
    for (int i = 0; i < 6; ++i)
        if (allowedUnits == Units::useDefault || (allowedUnits & bits[i])) units.push_back(i);
    if (units.empty() || byteCount == 0) return 0;
    double magnitude = std::fabs(static_cast<double>(byteCount));
    size_t index = 0;
    for (size_t i = 0; i < units.size(); ++i)
        if (magnitude / std::pow(1000.0, units[i]) >= 1) index = i;
    for (;;) {
        double value = magnitude / std::pow(1000.0, units[index]);
        // Three significant digits, never dropping whole digits.
        int whole = value < 1 ? 1 : static_cast<int>(std::floor(std::log10(value))) + 1;
        int fraction = value >= 1 ? std::max(0, 3 - whole) : 2 - static_cast<int>(std::floor(std::log10(value)));
        double scale = std::pow(10.0, fraction);
        double rounded = std::nearbyint(value * scale) / scale;
        if (rounded >= 1000 && index + 1 < units.size()) {
            ++index;
            continue;
        }
        return byteCount < 0 ? -rounded : rounded;
    }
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
