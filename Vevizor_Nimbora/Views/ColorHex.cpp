#include "Vevizor_Nimbora/Views/ColorHex.hpp"

#include <cstdint>

#include "Platform/Foundation/TextValues.hpp"

namespace vevizor {

namespace {

// Characters, not bytes: continuation bytes of UTF-8 do not count.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

std::optional<ui::Color> colorWithHex(std::string_view hex) {
    if (hex.empty() || hex.front() != '#') return std::nullopt;
    auto digits = hex.substr(1);
    if (characterCount(digits) != 8) return std::nullopt;
    // The platform scanner's hexadecimal read.
    auto value = foundation::scanHexUInt64(digits);
    if (!value) return std::nullopt;
    auto component = [&](int shift) { return static_cast<double>((*value >> shift) & 0xFF) / 255; };
    return ui::Color(component(24), component(16), component(8), component(0));
}

}  // namespace vevizor
