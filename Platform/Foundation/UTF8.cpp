#include "Platform/Foundation/UTF8.hpp"

namespace foundation::utf8 {

std::optional<char32_t> decode(std::string_view text, size_t& offset) {
    if (offset >= text.size()) return std::nullopt;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(offset);
    size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        ++offset;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (offset + length > text.size()) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        uint8_t next = byte(offset + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = value << 6 | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    offset += length;
    return value;
}

bool isValid(std::string_view text) {
    size_t offset = 0;
    while (offset < text.size())
        if (!decode(text, offset)) return false;
    return true;
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

size_t utf16Length(std::string_view text) {
    size_t units = 0;
    size_t offset = 0;
    while (offset < text.size()) {
        auto c = decode(text, offset);
        if (!c) {
            ++offset;  // a malformed byte counts as one replacement character
            ++units;
            continue;
        }
        units += *c >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::optional<size_t> byteOffset(std::string_view text, size_t units) {
    size_t offset = 0;
    size_t seen = 0;
    while (seen < units) {
        if (offset >= text.size()) return std::nullopt;
        size_t before = offset;
        auto c = decode(text, offset);
        if (!c) {
            offset = before + 1;
            ++seen;
            continue;
        }
        seen += *c >= 0x10000 ? 2 : 1;
    }
    if (seen != units) return std::nullopt;
    return offset;
}

}  // namespace foundation::utf8
