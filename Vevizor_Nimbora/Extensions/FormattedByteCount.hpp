#pragma once

#include <cstdint>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/UI/Screen.hpp"
// byteCountFormatter, the one set-up of byte counts, shared with the widgets.
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

// The number a byte-count display shows for `byteCount` in the allowed units
// (foundation::ByteCountFormatter::Units), file style, not adaptive: 1,500,000,000 bytes -> 1.5 (GB).
// Worked out from the count, not read back from the localised text, so digit systems and separators
// of the device locale cannot turn it into 0.
double formattedByteCount(int64_t byteCount, uint32_t allowedUnits);

// Size classes of the screen, decided by the height of its bounds.
namespace UIScreen {
enum class DeviceScreenWidth { small, smallPlus, medium, mediumPlus, large, extraLarge };
DeviceScreenWidth deviceScreenWidth(const ui::Screen& screen = ui::Screen::main());
}  // namespace UIScreen

}  // namespace vevizor
