#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace foundation {

// The leading decimal number of a text, as 32-bit text fields read it: whitespace and an optional sign
// first, digits up to the first other character ("  42abc" → 42), 0 when none, saturating at the
// 32-bit limits.
int32_t intValue(std::string_view text);
// True when the text, after whitespace, an optional sign and leading zeros, starts with Y, y, T, t or
// a digit 1–9 ("yes", "true", "1", "007").
bool boolValue(std::string_view text);
// A hexadecimal number at the start of the text: whitespace skipped, an optional "0x"/"0X", reading up
// to the first character that is not a hex digit ("#12ZZ" has none; "12ZZ" is 0x12). None without a
// digit; UINT64_MAX when the digits overflow.
std::optional<uint64_t> scanHexUInt64(std::string_view text);

}  // namespace foundation
