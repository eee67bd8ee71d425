#pragma once

#include <cstdint>
#include <string>

// percentString and localizedText, shared with the widgets.
#include "Widgets/DeviceFigures.hpp"

namespace vevizor {

// Whole numbers in POSIX decimal style, which does not group ("1234"); empty when the formatter yields nothing.
std::string decimalString(int64_t value);
// How a byte count of zero reads: "0 GB" on the device screens, the formatter's own "Zero KB" on the
// cleaning screens.
enum class ZeroByteCount { gigabytes, formatterText };
// A byte count in the allowed units (foundation::ByteCountFormatter::Units), file style, not adaptive.
std::string byteCountString(int64_t bytes, uint32_t allowedUnits, ZeroByteCount zero = ZeroByteCount::gigabytes);

}  // namespace vevizor
