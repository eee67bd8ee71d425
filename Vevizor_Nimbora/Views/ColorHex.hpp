#pragma once

#include <optional>
#include <string_view>

#include "Platform/UI/Color.hpp"

namespace vevizor {

// A colour from "#" and eight hexadecimal digits: red, green, blue, alpha. None without the "#",
// with other than eight characters after it, or with no hexadecimal number at their start; reading
// stops at the first character that is not a hexadecimal digit (an optional 0x is taken).
std::optional<ui::Color> colorWithHex(std::string_view hex);

}  // namespace vevizor
