#include "Vevizor_Nimbora/Views/ColorHex.hpp"

#include <cctype>
#include <cstdint>

namespace vevizor {

namespace {

// Characters, not bytes: continuation bytes of UTF-8 do not count.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The platform scanner's hexadecimal read: leading white space skipped, an optional 0x, then digits.
std::optional<uint64_t> scanHex(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
        hexDigit(text[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i, ++digits) value = value * 16 + static_cast<uint64_t>(hexDigit(text[i]));
    if (digits == 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ui::Color> colorWithHex(std::string_view hex) {
    if (hex.empty() || hex.front() != '#') return std::nullopt;
    auto digits = hex.substr(1);
    if (characterCount(digits) != 8) return std::nullopt;
    auto value = scanHex(digits);
    if (!value) return std::nullopt;
    auto component = [&](int shift) { return static_cast<double>((*value >> shift) & 0xFF) / 255; };
    return ui::Color(component(24), component(16), component(8), component(0));
}

}  // namespace vevizor
