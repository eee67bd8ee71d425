/*
 * Draws random bytes from the kernel, builds version 4 UUIDs from them, and converts UUIDs to and
 * from hyphenated text. Parsing and printing place the hyphens by separate rules, one by character
 * position and one by byte index, which must stay in step.
 */
#include "Platform/Foundation/UUID.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "Platform/Foundation/Diagnostics.hpp"

namespace foundation {

void secureRandomBytes(void* buffer, size_t size) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        // getrandom may be interrupted or give fewer bytes than asked, so the loop continues with
        // the remainder.
        ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            fatalError(std::string("The kernel's random source failed: ") + std::strerror(errno));
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
}

UUID::UUID() {
    secureRandomBytes(bytes_.data(), bytes_.size());
    bytes_[6] = static_cast<uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }
}  // namespace

std::optional<UUID> UUID::fromString(std::string_view text) {
    // This length keeps text[i + 1] inside the text and, with four hyphens, leaves 32 digits for
    // exactly 16 bytes.
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    size_t byte = 0;
    for (size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int high = hexValue(text[i]);
        int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) return std::nullopt;
        bytes[byte++] = static_cast<uint8_t>(high << 4 | low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 land at characters 8, 13, 18 and 23, where
        // fromString expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 0x0F]);
    }
    return text;
}

}  // namespace foundation

size_t std::hash<foundation::UUID>::operator()(const foundation::UUID& uuid) const noexcept {
    uint64_t high = 0, low = 0;
    std::memcpy(&high, uuid.bytes().data(), 8);
    std::memcpy(&low, uuid.bytes().data() + 8, 8);
    // Multiplying one half keeps a UUID with two equal halves from hashing to 0 through the XOR.
    // The result depends on the machine's byte order, so it suits tables in memory, not stored
    // data.
    return static_cast<size_t>(high ^ (low * 0x9E3779B97F4A7C15ull));
}
