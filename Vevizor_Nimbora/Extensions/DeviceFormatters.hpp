#pragma once

#include <cstdint>
#include <string>

namespace vevizor {

// Whole numbers in POSIX decimal style, which does not group ("1234"); empty when the formatter yields nothing.
std::string decimalString(int64_t value);
// A fraction as a whole percent, POSIX: 0.457 -> "46%".
std::string percentString(float fraction);
// How a byte count of zero reads: "0 GB" on the device screens, the formatter's own "Zero KB" on the
// cleaning screens.
enum class ZeroByteCount { gigabytes, formatterText };
// A byte count in the allowed units (foundation::ByteCountFormatter::Units), file style, not adaptive.
std::string byteCountString(int64_t bytes, uint32_t allowedUnits, ZeroByteCount zero = ZeroByteCount::gigabytes);

// The localised text of `key`, or `english` when the strings table has none.
std::string localizedText(const std::string& key, const std::string& english);

}  // namespace vevizor
