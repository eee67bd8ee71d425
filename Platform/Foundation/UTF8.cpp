/*
 * Decodes and encodes UTF-8 strictly, converts between byte and UTF-16 offsets, and escapes text
 * for a terminal. Validation, both UTF-16 functions and quoting walk a text by calling decode with
 * a running offset, so what counts as malformed is settled in one place. On malformed input decode
 * leaves the offset where it was, and a caller that carries on must step over one byte itself or
 * loop for ever.
 */
#include "Platform/Foundation/UTF8.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace foundation::utf8 {

// The lead byte gives the length and the top bits, and each continuation byte adds six more. E2 82
// AC starts as 2, becomes 0x82, then 0x20AC. The offset moves only on success.
std::optional<char32_t> decode(std::string_view text, size_t& offset) {
    if (offset >= text.size()) return std::nullopt;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(offset);
    size_t length;
    char32_t value;
    // The smallest value that needs this many bytes: C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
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
    // Must precede the loop, which reads up to offset + length - 1.
    if (offset + length > text.size()) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        uint8_t next = byte(offset + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = value << 6 | (next & 0x3F);
    }
    // The lead byte alone does not bound the value: F4 90 80 80 gives 0x110000.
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

// Does not check its argument: a surrogate such as 0xD800 would be written as three bytes that
// decode refuses.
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

// A malformed byte counts as one unit, as in utf16Length, so the two agree. In "a😀b", 3 units give
// byte 5, while for 2 the count jumps from 1 to 3 and the result is none.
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

namespace {
bool actsOnTheTerminal(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string hexEscape(char kind, uint32_t value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    std::string hex(digits, end);
    for (auto& d : hex) d = static_cast<char>(std::toupper(static_cast<unsigned char>(d)));
    return std::string("\\") + kind + "{" + hex + "}";
}
}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        auto decoded = decode(text, i);
        if (!decoded) {
            // A byte that is no UTF-8: some terminals read 0x80-0x9F alone as controls.
            out += hexEscape('x', static_cast<unsigned char>(text[start]));
            i = start + 1;
            continue;
        }
        const char32_t c = *decoded;
        // The short escapes must be tried before actsOnTheTerminal, which also matches \n, \b, \r
        // and \t.
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c == '\n') out += "\\n";
        else if (c == '\b') out += "\\b";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (actsOnTheTerminal(c)) out += hexEscape('u', static_cast<uint32_t>(c));
        else out.append(text.substr(start, i - start));
    }
    return out + "\"";
}

std::string markedIdentifier(std::string_view identifier) {
    // An empty identifier is quoted, so it prints as #"". Bytes from 0x80 up fail the range test
    // whether char is signed or not.
    const bool bare = !identifier.empty() && std::all_of(identifier.begin(), identifier.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != '"' && c != '\\' && c != '@';
    });
    return "#" + (bare ? std::string(identifier) : quoted(identifier));
}

}  // namespace foundation::utf8
