/*
 * Builds small image files in memory whose headers state whatever size the caller asks for, with
 * little picture data behind them. The JPEG and HEIF functions patch the size fields of really
 * encoded bytes, while PNG, GIF, WebP and TIFF are assembled field by field with the append
 * helpers, big-endian for PNG and little-endian for the other three. The functions share no state
 * and return the finished bytes. An unusable argument raises std::invalid_argument.
 */
#include "Tools/ImageFixtures/Bombs.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <zlib.h>

#include "Tools/ImageFixtures/JpegWriting.hpp"

namespace imagefixtures {

namespace {

// Overwrites two bytes in place, high byte first, so the length and all later offsets stay as they
// were: 1000 is stored as 03 E8.
void put16be(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
    bytes[at] = std::uint8_t(value >> 8);
    bytes[at + 1] = std::uint8_t(value);
}

// The shift is signed so that the loop can end by going below zero after the lowest byte.
void append32be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// Writes the low `bytes` bytes, lowest first: 300 in two bytes becomes 2C 01.
void appendLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// The length field counts the data alone, while the checksum covers the type and the data but not
// the length, which is why `start` is taken after the length is written. Empty data gives a valid
// chunk of length 0.
void appendChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    append32be(png, std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    append32be(png, std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

}  // namespace

std::vector<std::uint8_t> jpegClaiming(int width, int height, bool progressive, bool colourProfile) {
    if (width < 1 || height < 1 || width > 65535 || height > 65535) throw std::invalid_argument("a JPEG side is 1...65535");
    // A real 64 x 64 picture, then its frame header made to claim the size.
    constexpr int side = 64;
    std::vector<std::uint8_t> rgb(std::size_t(side) * side * 3);
    // A repeating but uneven pattern with values from 0 to 250; index 7, for example, gives 259 %
    // 251 = 8.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 37 % 251);
    std::vector<std::pair<int, std::string>> markers;
    if (colourProfile) {
        std::string icc("ICC_PROFILE");
        // The identifier ends in a zero byte, which has to be added separately because
        // construction from a literal stops at it. The two bytes after it say part 1 of 1, and the
        // 128 that follow are filler, not a real profile.
        icc.push_back('\0');
        icc += std::string("\x01\x01", 2) + std::string(128, '\x11');
        markers.emplace_back(JPEG_APP0 + 2, std::move(icc));
    }
    std::vector<std::uint8_t> bytes = detail::writeJpeg(
        side, side, 80, progressive,
        [&rgb](int y, std::uint8_t* row) { std::copy_n(rgb.data() + std::size_t(y) * side * 3, side * 3, row); }, markers);
    // Walks the segments from just after the two-byte start marker. The bound keeps the reads and
    // writes below, up to at + 8, inside the file.
    for (std::size_t at = 2; at + 9 < bytes.size();) {
        if (bytes[at] != 0xFF) throw std::logic_error("the JPEG's markers do not read");
        const std::uint8_t marker = bytes[at + 1];
        // C0 opens a baseline frame and C2 a progressive one. After the marker come two length
        // bytes and one precision byte, then the height at + 5 and the width at + 7, in that
        // order.
        if (marker == 0xC0 || marker == 0xC2) {
            put16be(bytes, at + 5, height);
            put16be(bytes, at + 7, width);
            return bytes;
        }
        // A segment's length counts its own two bytes but not the marker, so a length of 16 moves
        // on by 18.
        at += 2 + (std::size_t(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
    throw std::logic_error("the JPEG has no frame header");
}

std::vector<std::uint8_t> pngClaiming(int width, int height, bool interlaced) {
    if (width < 1 || height < 1) throw std::invalid_argument("a PNG side is at least 1");
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    append32be(header, std::uint32_t(width));
    append32be(header, std::uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, std::uint8_t(interlaced ? 1 : 0)});  // 8-bit RGB, deflate
    appendChunk(png, "IHDR", header);
    // The first rows (a filter byte, then zeros), flushed but never finished.
    const std::vector<std::uint8_t> rows((std::size_t(width) * 3 + 1) * 4, 0);
    // Four rows are compressed; at a width of 1000 that is 4 x 3001 = 12004 bytes. The extra 64
    // bytes leave room for what the flush adds.
    std::vector<std::uint8_t> deflated(compressBound(uLong(rows.size())) + 64);
    z_stream stream{};
    deflateInit(&stream, 9);
    stream.next_in = const_cast<Bytef*>(rows.data());
    stream.avail_in = uInt(rows.size());
    stream.next_out = deflated.data();
    stream.avail_out = uInt(deflated.size());
    // A sync flush puts out everything taken in so far without marking a last block, so a decoder
    // can read these rows and then finds the stream ending early.
    deflate(&stream, Z_SYNC_FLUSH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    // Cut to what was written (never grown, so nothing is filled).
    deflated.erase(deflated.begin() + std::ptrdiff_t(std::min(written, deflated.size())), deflated.end());
    appendChunk(png, "IDAT", deflated);
    appendChunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> gifClaiming(int width, int height, bool imageFillsScreen) {
    if (width < 1 || height < 1 || width > 65535 || height > 65535) throw std::invalid_argument("a GIF side is 1...65535");
    std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
    appendLE(gif, std::uint32_t(width), 2);
    appendLE(gif, std::uint32_t(height), 2);
    // 0x80 announces a global colour table, here black then white; the two zeros after it are the
    // background index and the aspect ratio.
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a two-colour table
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0});                       // an image at the corner...
    appendLE(gif, std::uint32_t(imageFillsScreen ? width : 1), 2);   // ...of 1 x 1 or of the whole screen
    appendLE(gif, std::uint32_t(imageFillsScreen ? height : 1), 2);
    gif.push_back(0);
    // In order: the minimum code size, a block length of two, the two data bytes, the empty block
    // that closes the image data, and the file's trailer.
    gif.insert(gif.end(), {0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});     // its first pixel, then the end
    return gif;
}

std::vector<std::uint8_t> webpClaiming(int width, int height, bool lossless) {
    // Both WebP forms store a side in 14 bits, hence 16383.
    if (width < 1 || height < 1 || width > 16383 || height > 16383) throw std::invalid_argument("a WebP side is 1...16383");
    std::vector<std::uint8_t> frame;
    if (lossless) {
        // The signature, then 14 bits each of width - 1 and height - 1, no alpha, version 0.
        const std::uint32_t bits = std::uint32_t(width - 1) | std::uint32_t(height - 1) << 14;
        frame.push_back(0x2F);
        // For 1000 x 500 this is 999 | 499 << 14, or 8176615.
        appendLE(frame, bits, 4);
    } else {
        // A key frame's tag (shown, a first partition of 16 bytes), its start code, then the sides.
        const std::uint32_t tag = 1u << 4 | 16u << 5;
        // The lowest bit is clear for a key frame, bit 4 means shown and the partition size starts
        // at bit 5: 16 + 512 = 528, stored as 10 02 00.
        appendLE(frame, tag, 3);
        frame.insert(frame.end(), {0x9D, 0x01, 0x2A});
        // The top two bits of each 16-bit field hold a scaling factor; the limit on the sides
        // leaves them zero.
        appendLE(frame, std::uint32_t(width), 2);
        appendLE(frame, std::uint32_t(height), 2);
    }
    // Adding 33 and clearing the lowest bit always lands on an even size: a lossless frame of 5
    // bytes grows to 38, a lossy one of 10 to 42.
    frame.resize((frame.size() + 33) & ~std::size_t(1), 0);  // a few bytes of data, cut short; chunks are even
    std::vector<std::uint8_t> webp{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes and counts "WEBP" (4), the chunk header (8)
    // and the frame, so a 38-byte frame gives 50.
    appendLE(webp, std::uint32_t(4 + 8 + frame.size()), 4);
    webp.insert(webp.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', std::uint8_t(lossless ? 'L' : ' ')});
    appendLE(webp, std::uint32_t(frame.size()), 4);
    webp.insert(webp.end(), frame.begin(), frame.end());
    return webp;
}

std::vector<std::uint8_t> tiffClaiming(std::uint32_t width, std::uint32_t height, std::uint32_t tileSide) {
    if (width < 1 || height < 1) throw std::invalid_argument("a TIFF side is at least 1");
    // Zero passes this test too and selects the single strip below.
    if (tileSide % 16 != 0) throw std::invalid_argument("a TIFF tile's side is a multiple of 16");
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    // TIFF wants its entries in ascending tag order, so both branches below append only higher
    // tags, in order. Type 3 is a 16-bit value and type 4 a 32-bit one.
    std::vector<Entry> entries{{256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1}};
    std::vector<std::uint32_t> offsets, counts;
    if (tileSide == 0) {
        entries.push_back({273, 4, 1, 0});  // one strip, its place set below
        entries.push_back({277, 3, 1, 1});
        entries.push_back({278, 4, 1, height});
        entries.push_back({279, 4, 1, width * height});
    } else {
        // Rounded up so that partial tiles at the edges count: a width of 1000 with tiles of 256
        // needs 4 across.
        const std::uint32_t across = (width + tileSide - 1) / tileSide, down = (height + tileSide - 1) / tileSide;
        entries.push_back({277, 3, 1, 1});
        entries.push_back({322, 4, 1, tileSide});
        entries.push_back({323, 4, 1, tileSide});
        entries.push_back({324, 4, across * down, 0});  // the tiles' places and sizes, in arrays after the directory
        entries.push_back({325, 4, across * down, 0});
        offsets.assign(std::size_t(across) * down, 0);
        counts.assign(std::size_t(across) * down, tileSide * tileSide);
    }
    // Header 8, entry count 2, 12 for each entry and 4 for the next-directory link: the 9 entries
    // of a strip file end at 122, the 10 of a tiled one at 134.
    const std::uint32_t directoryEnd = 8 + 2 + std::uint32_t(entries.size()) * 12 + 4;
    const bool arrays = offsets.size() > 1;  // an array of one fits in its entry itself
    const std::uint32_t arraysEnd = directoryEnd + (arrays ? std::uint32_t(offsets.size() + counts.size()) * 4 : 0);
    // Places can be filled in only now, since they depend on the number of entries. With two tiles
    // the offsets start at 134, the sizes at 142 and the image data at 150; a single tile's offset
    // and size sit in the entries themselves.
    for (auto& entry : entries) {
        if (entry.tag == 273) entry.value = directoryEnd;
        if (entry.tag == 324) entry.value = arrays ? directoryEnd : arraysEnd;
        if (entry.tag == 325) entry.value = arrays ? directoryEnd + std::uint32_t(offsets.size()) * 4 : counts[0];
    }
    std::fill(offsets.begin(), offsets.end(), arraysEnd);  // every tile reads the same few bytes
    std::vector<std::uint8_t> tiff{'I', 'I', 42, 0};
    appendLE(tiff, 8, 4);  // the first directory
    appendLE(tiff, std::uint32_t(entries.size()), 2);
    for (const auto& entry : entries) {
        appendLE(tiff, entry.tag, 2);
        appendLE(tiff, entry.type, 2);
        appendLE(tiff, entry.count, 4);
        appendLE(tiff, entry.value, 4);
    }
    appendLE(tiff, 0, 4);  // no next directory
    if (arrays) {
        for (std::uint32_t offset : offsets) appendLE(tiff, offset, 4);
        for (std::uint32_t count : counts) appendLE(tiff, count, 4);
    }
    // These zeros begin exactly at arraysEnd, where the strip or tile offsets point, so nothing
    // may be appended before them without changing that sum.
    tiff.insert(tiff.end(), 64, 0);
    return tiff;
}

std::vector<std::uint8_t> heifClaiming(std::vector<std::uint8_t> heif, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t ofWidth, std::uint32_t ofHeight) {
    // Every "ispe" box: size, type, version and flags, then the width and the height (big-endian).
    auto read32 = [&](std::size_t at) {
        return std::uint32_t(heif[at]) << 24 | std::uint32_t(heif[at + 1]) << 16 | std::uint32_t(heif[at + 2]) << 8 | heif[at + 3];
    };
    bool found = false;
    // Searches for the type name byte by byte instead of following the box structure. The bound
    // guarantees that both sides, the last ending at + 16, can be read.
    for (std::size_t at = 4; at + 16 <= heif.size(); ++at) {
        if (std::memcmp(heif.data() + at, "ispe", 4) != 0) continue;
        // A zero ofWidth matches every box, and ofHeight is then not looked at.
        if (ofWidth != 0 && (read32(at + 8) != ofWidth || read32(at + 12) != ofHeight)) continue;
        for (int i = 0; i < 4; ++i) {
            // Only the values change, never the length, so box sizes and file offsets elsewhere in
            // the HEIF stay right.
            heif[at + 8 + i] = std::uint8_t(width >> (24 - 8 * i));
            heif[at + 12 + i] = std::uint8_t(height >> (24 - 8 * i));
        }
        found = true;
    }
    if (!found) throw std::invalid_argument("the HEIF has no image spatial extents");
    return heif;
}

}  // namespace imagefixtures
