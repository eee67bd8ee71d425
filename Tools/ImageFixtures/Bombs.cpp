#include "Tools/ImageFixtures/Bombs.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <zlib.h>

namespace imagefixtures {

namespace {

void put16be(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
    bytes[at] = std::uint8_t(value >> 8);
    bytes[at + 1] = std::uint8_t(value);
}

void append32be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

void appendLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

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
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 37 % 251);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &output, &length);
    info.image_width = side;
    info.image_height = side;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (colourProfile) {
        std::string icc("ICC_PROFILE");
        icc.push_back('\0');
        icc += std::string("\x01\x01", 2) + std::string(128, '\x11');
        jpeg_write_marker(&info, JPEG_APP0 + 2, reinterpret_cast<const JOCTET*>(icc.data()), unsigned(icc.size()));
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + std::size_t(info.next_scanline) * side * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(output, output + length);
    std::free(output);
    for (std::size_t at = 2; at + 9 < bytes.size();) {
        if (bytes[at] != 0xFF) throw std::logic_error("the JPEG's markers do not read");
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xC0 || marker == 0xC2) {
            put16be(bytes, at + 5, height);
            put16be(bytes, at + 7, width);
            return bytes;
        }
        at += 2 + (std::size_t(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
    throw std::logic_error("the JPEG has no frame header");
}

std::vector<std::uint8_t> pngClaiming(int width, int height) {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    append32be(header, std::uint32_t(width));
    append32be(header, std::uint32_t(height));
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, deflate, no interlace
    appendChunk(png, "IHDR", header);
    // The first rows (a filter byte, then zeros), flushed but never finished.
    const std::vector<std::uint8_t> rows(std::size_t(width + 1) * 4, 0);
    std::vector<std::uint8_t> deflated(compressBound(uLong(rows.size())) + 64);
    z_stream stream{};
    deflateInit(&stream, 9);
    stream.next_in = const_cast<Bytef*>(rows.data());
    stream.avail_in = uInt(rows.size());
    stream.next_out = deflated.data();
    stream.avail_out = uInt(deflated.size());
    deflate(&stream, Z_SYNC_FLUSH);
    deflated.resize(deflated.size() - stream.avail_out);
    deflateEnd(&stream);
    appendChunk(png, "IDAT", deflated);
    appendChunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> gifClaiming(int width, int height) {
    std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
    appendLE(gif, std::uint32_t(width), 2);
    appendLE(gif, std::uint32_t(height), 2);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a two-colour table
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});        // one 1 x 1 image at the corner
    gif.insert(gif.end(), {0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});     // its pixel, then the end
    return gif;
}

std::vector<std::uint8_t> tiffClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> tiff{'I', 'I', 42, 0};
    appendLE(tiff, 8, 4);  // the first directory
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    const std::uint32_t stripAt = 8 + 2 + 9 * 12 + 4;
    const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},       {259, 3, 1},      {262, 3, 1},
                             {273, 4, stripAt}, {277, 3, 1},    {278, 4, height}, {279, 4, width * height}};
    appendLE(tiff, 9, 2);
    for (const auto& entry : entries) {
        appendLE(tiff, entry.tag, 2);
        appendLE(tiff, entry.type, 2);
        appendLE(tiff, 1, 4);
        appendLE(tiff, entry.value, 4);
    }
    appendLE(tiff, 0, 4);  // no next directory
    tiff.insert(tiff.end(), 64, 0);
    return tiff;
}

}  // namespace imagefixtures
