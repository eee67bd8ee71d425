#pragma once

#include <cstdint>
#include <string>

namespace vevizor {

// Whole numbers in POSIX decimal style, which does not group ("1234"); empty when the formatter yields nothing.
std::string decimalString(int64_t value);
// A fraction as a whole percent, POSIX: 0.457 -> "46%".
std::string percentString(float fraction);
// A byte count in the allowed units (foundation::ByteCountFormatter::Units), file style, not adaptive;
// zero is "0 GB".
std::string byteCountString(int64_t bytes, uint32_t allowedUnits);

// The localised text of `key`, or `english` when the strings table has none.
std::string localizedText(const std::string& key, const std::string& english);

}  // namespace vevizor
