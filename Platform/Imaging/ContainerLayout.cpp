/*
 * Walks the chunks of a WebP and the first directory of a TIFF for the few facts that decide how
 * much memory a decoder needs, leaving pixel data alone. Both parsers check that a field fits
 * before reading it through the byte-order helpers, which check no bounds themselves. Either
 * returns nullopt for data it cannot follow, and the codec then budgets for at least the whole
 * picture.
 */
#include "Platform/Imaging/ContainerLayout.hpp"

#include <cstring>

namespace imaging::layout {
namespace {

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i) value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i) value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}

bool isFourCC(std::span<const std::uint8_t> bytes, std::size_t at, const char* code) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, code, 4) == 0;
}

}  // namespace

std::optional<Webp> webp(std::span<const std::uint8_t> bytes) {
    if (!isFourCC(bytes, 0, "RIFF") || !isFourCC(bytes, 8, "WEBP")) return std::nullopt;
    Webp layout;
    bool frame = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        // Held in 64 bits so that a length of 0xFFFFFFFF plus header and padding cannot wrap round
        // below and stall the walk.
        const std::uint64_t length = littleEndian(bytes, at + 4, 4);
        if (isFourCC(bytes, at, "VP8L")) {
            layout.lossless = frame = true;
        } else if (isFourCC(bytes, at, "VP8 ")) {
            frame = true;
        } else if (isFourCC(bytes, at, "ALPH")) {
            layout.alpha = true;
        } else if (isFourCC(bytes, at, "ANMF")) {
            layout.animated = frame = true;
        } else if (isFourCC(bytes, at, "VP8X") && at + 8 < bytes.size()) {
            const std::uint8_t flags = bytes[at + 8];
            layout.alpha = layout.alpha || (flags & 0x10) != 0;
            layout.animated = layout.animated || (flags & 0x02) != 0;
        }
        // Chunks are padded to even lengths: a 5-byte payload advances 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    // VP8X flags or an ALPH chunk alone describe no picture.
    if (!frame) return std::nullopt;
    return layout;
}

std::optional<TiffTiles> tiffTiles(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8) return std::nullopt;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I';
    if (!little && !(bytes[0] == 'M' && bytes[1] == 'M')) return std::nullopt;
    auto read = [&](std::size_t at, int length) { return little ? littleEndian(bytes, at, length) : bigEndian(bytes, at, length); };
    if (read(2, 2) != 42) return std::nullopt;  // 43 is BigTIFF
    const std::size_t directory = read(4, 4);
    if (directory < 8 || directory + 2 > bytes.size()) return std::nullopt;
    const std::size_t entries = read(directory, 2);
    // Covers every read in the loop, so entries need no checks of their own.
    if (directory + 2 + entries * 12 > bytes.size()) return std::nullopt;
    TiffTiles tiles;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * 12;
        const std::uint32_t tag = read(entry, 2), type = read(entry + 2, 2);
        if (tag != 322 && tag != 323) continue;
        // A SHORT (3) or a LONG (4), held in the entry itself.
        if (type != 3 && type != 4) return std::nullopt;
        // A SHORT fills the field's first two bytes; read as four, a big-endian 256 would come out
        // as 16777216.
        const std::uint32_t value = type == 3 ? read(entry + 8, 2) : read(entry + 8, 4);
        (tag == 322 ? tiles.width : tiles.height) = value;
    }
    return tiles;
}

}  // namespace imaging::layout
