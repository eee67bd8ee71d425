#include "Platform/Imaging/JpegDirect.hpp"

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "Platform/Imaging/ImagingError.hpp"
#include "Platform/Vision/AreaResampler.hpp"

namespace imaging::jpeg {

namespace {

// Bounds-checked reads of an EXIF block (TIFF layout, either byte order).
class Tiff {
public:
    explicit Tiff(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
        if (bytes.size() >= 8 && bytes[0] == 'I' && bytes[1] == 'I') little_ = true;
        else if (bytes.size() >= 8 && bytes[0] == 'M' && bytes[1] == 'M') little_ = false;
        else return;
        valid_ = u16(2) == 42;
    }
    bool valid() const { return valid_; }
    std::uint32_t firstIFD() const { return u32(4); }
    std::size_t size() const { return bytes_.size(); }

    std::uint16_t u16(std::size_t at) const {
        if (at + 2 > bytes_.size()) return 0;
        return little_ ? std::uint16_t(bytes_[at] | bytes_[at + 1] << 8) : std::uint16_t(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const {
        if (at + 4 > bytes_.size()) return 0;
        const std::uint32_t a = bytes_[at], b = bytes_[at + 1], c = bytes_[at + 2], d = bytes_[at + 3];
        return little_ ? (a | b << 8 | c << 16 | d << 24) : (a << 24 | b << 16 | c << 8 | d);
    }

    // Calls `entry(tag, type, count, valueOffset)` for each entry of the IFD at `offset`; returns the
    // next IFD's offset (0 at the end or on damage).
    template <class Entry>
    std::uint32_t walk(std::uint32_t offset, Entry&& entry) const {
        if (offset < 8 || std::size_t(offset) + 2 > bytes_.size()) return 0;
        const std::uint16_t count = u16(offset);
        const std::size_t end = std::size_t(offset) + 2 + std::size_t(count) * 12;
        if (end + 4 > bytes_.size()) return 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::size_t at = std::size_t(offset) + 2 + std::size_t(i) * 12;
            entry(u16(at), u16(at + 2), u32(at + 4), at + 8);
        }
        return u32(end);
    }
    // A SHORT or LONG value held in the entry itself.
    std::uint32_t scalar(std::uint16_t type, std::size_t valueAt) const { return type == 3 ? u16(valueAt) : u32(valueAt); }
    // The bytes of a one-byte-per-item value (ASCII, UNDEFINED): in the entry when they fit, else at
    // the offset it holds. Empty when they lie outside the block.
    std::string_view bytesOf(std::uint32_t count, std::size_t valueAt) const {
        const std::size_t at = count <= 4 ? valueAt : u32(valueAt);
        if (at > bytes_.size() || count > bytes_.size() - at) return {};
        return {reinterpret_cast<const char*>(bytes_.data() + at), count};
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool little_ = true;
    bool valid_ = false;
};

// ASCII text ends at its first NUL.
std::string_view text(std::string_view value) { return value.substr(0, value.find('\0')); }

// A user comment's text: after its 8-byte character code when that is ASCII or undefined (zeros),
// none for the codes whose text is not ASCII.
std::string_view commentText(std::string_view value) {
    if (value.size() >= 8) {
        const std::string_view code = value.substr(0, 8);
        if (code == std::string_view("ASCII\0\0\0", 8) || code == std::string_view("\0\0\0\0\0\0\0\0", 8))
            return text(value.substr(8));
        if (code == std::string_view("UNICODE\0", 8) || code == std::string_view("JIS\0\0\0\0\0", 8)) return {};
    }
    return text(value);
}

void readExif(std::span<const std::uint8_t> block, Header& header) {
    const Tiff tiff(block);
    if (!tiff.valid()) return;
    std::uint32_t exifIFD = 0;
    const std::uint32_t next = tiff.walk(tiff.firstIFD(), [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::size_t at) {
        if (tag == 0x0112 && type == 3 && count == 1) {
            const int orientation = tiff.u16(at);
            header.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
        }
        if (tag == 0x8769 && (type == 4 || type == 13) && count == 1) exifIFD = tiff.u32(at);
    });
    tiff.walk(exifIFD, [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::size_t at) {
        if (type == 2) {
            if (tag == 0x9003) header.dateTimeOriginal = text(tiff.bytesOf(count, at));
            if (tag == 0x9291) header.subsecondsOriginal = text(tiff.bytesOf(count, at));
            if (tag == 0x9011) header.offsetOriginal = text(tiff.bytesOf(count, at));
        }
        if (tag == 0x9286 && (type == 7 || type == 2)) header.userComment = commentText(tiff.bytesOf(count, at));
    });
    std::uint32_t thumbnailOffset = 0, thumbnailLength = 0;
    tiff.walk(next, [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::size_t at) {
        if (count != 1 || (type != 3 && type != 4)) return;
        if (tag == 0x0201) thumbnailOffset = tiff.scalar(type, at);
        if (tag == 0x0202) thumbnailLength = tiff.scalar(type, at);
    });
    if (thumbnailOffset >= 8 && thumbnailLength > 0 && std::size_t(thumbnailOffset) + thumbnailLength <= tiff.size())
        header.embeddedThumbnail = block.subspan(thumbnailOffset, thumbnailLength);
}

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int warnings = 0;
    bool outOfMemory = false;  // the budget (or the allocator) said no

    // Errors jump back to the caller's setjmp, which has to stay in the caller's own frame.
    jpeg_error_mgr* attach();
};

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    const int code = errors->pub.msg_code;
    errors->outOfMemory = code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE;
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    // Level -1 is a warning about the data (truncated, corrupt): the image library decides then.
    if (level < 0) ++reinterpret_cast<ErrorManager*>(info->err)->warnings;
}

jpeg_error_mgr* ErrorManager::attach() {
    jpeg_std_error(&pub);
    pub.error_exit = onError;
    pub.emit_message = onMessage;
    return &pub;
}

// The rows of a whole buffer, for decodeInto.
struct WholeBuffer {
    PixelBuffer& buffer;
    int written = 0;
    int next(std::uint8_t** rows, int most) {
        const int count = std::min(most, buffer.height - written);
        for (int i = 0; i < count; ++i) rows[i] = buffer.row(written + i);
        return count;
    }
    void wrote(int count) { written += count; }
};

enum class Decoded { done, failed, overBudget };

// Decodes into `target`'s rows (`next` says where, `wrote` takes them), at `width` x `height`, libjpeg's
// own memory held to `memoryBudget`. libjpeg reports errors by a long jump: nothing with a destructor
// is created after the setjmp, and the target, made before it, neither allocates nor throws while it
// takes rows.
template <class Target>
Decoded decodeInto(std::span<const std::uint8_t> bytes, unsigned denominator, int width, int height, Target& target,
                   std::size_t memoryBudget) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = errors.attach();
    JSAMPROW rows[16];
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return errors.outOfMemory ? Decoded::overBudget : Decoded::failed;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = static_cast<long>(memoryBudget);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return Decoded::failed;
    }
    info.out_color_space = JCS_EXT_RGBA;
    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_calc_output_dimensions(&info);
    if (int(info.output_width) != width || int(info.output_height) != height) {
        jpeg_destroy_decompress(&info);
        return Decoded::failed;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        const int room = target.next(rows, 16);
        if (room <= 0) {
            jpeg_destroy_decompress(&info);
            return Decoded::failed;
        }
        target.wrote(int(jpeg_read_scanlines(&info, rows, JDIMENSION(room))));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.warnings == 0 ? Decoded::done : Decoded::failed;
}

unsigned scaledLength(int length, unsigned denominator) { return (unsigned(length) + denominator - 1) / denominator; }

}  // namespace

bool isJPEG(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

namespace {

enum class Until { frame, scan };

// Walks the markers from the start of the image to the frame header, or on to the first scan's header;
// false on damage or when the bytes end first.
bool walkMarkers(std::span<const std::uint8_t> bytes, Until until, Header& header) {
    if (!isJPEG(bytes)) return false;
    bool sawExif = false, sawFrame = false;
    constexpr std::string_view xmpNamespace("http://ns.adobe.com/xap/1.0/\0", 29);
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return false;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) return false;
        const auto body = bytes.subspan(at + 4, length - 2);
        const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
        if (marker == 0xE1 && text.starts_with(std::string_view("Exif\0\0", 6)) && !sawExif) {
            sawExif = true;  // the first EXIF block is the one readers take
            readExif(body.subspan(6), header);
        } else if (marker == 0xE1 && text.starts_with(xmpNamespace) && header.xmp.empty()) {
            header.xmp = text.substr(xmpNamespace.size());
        } else if (marker == 0xE2 && text.starts_with(std::string_view("ICC_PROFILE\0", 12))) {
            header.hasColourProfile = true;
        } else if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC && !sawFrame) {
            if (body.size() < 6) return false;
            const int precision = body[0];
            header.stored = {int(body[3]) << 8 | body[4], int(body[1]) << 8 | body[2]};
            const int components = body[5];
            // Huffman or arithmetic, sequential or progressive; not lossless or hierarchical.
            const bool dct = marker <= 0xC2 || (marker >= 0xC9 && marker <= 0xCA);
            header.isPlainColour = dct && precision == 8 && (components == 1 || components == 3);
            header.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            header.components = components;
            if (components < 1 || body.size() < 6 + std::size_t(components) * 3) return false;
            for (int c = 0; c < std::min(components, 4); ++c) header.sampling[std::size_t(c)] = body[6 + std::size_t(c) * 3 + 1];
            if (header.stored.width <= 0 || header.stored.height <= 0) return false;
            if (until == Until::frame) return true;
            sawFrame = true;
        } else if (marker == 0xDA) {
            if (!sawFrame || until != Until::scan || body.empty()) return false;  // scan data before any frame header is damage
            header.firstScanComponents = body[0];
            return true;
        } else if (marker == 0xD9) {
            return false;
        }
        at += 2 + length;
    }
    return false;
}

// libjpeg's own reading of the header (its tables and frame), as any decode of the file would start.
bool libjpegReadsHeader(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = errors.attach();
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    jpeg_destroy_decompress(&info);
    return read;
}

}  // namespace

std::optional<Header> readHeader(std::span<const std::uint8_t> bytes) {
    Header header;
    if (!walkMarkers(bytes, Until::frame, header)) return std::nullopt;
    return header;
}

bool hasScanWithin(std::span<const std::uint8_t> bytes) {
    Header header;
    return walkMarkers(bytes, Until::scan, header);
}

std::optional<Header> readWholeHeader(std::span<const std::uint8_t> bytes) {
    Header header;
    if (!walkMarkers(bytes, Until::scan, header) || !libjpegReadsHeader(bytes)) return std::nullopt;
    return header;
}

std::optional<std::uint64_t> coefficientBytes(std::span<const std::uint8_t> bytes) {
    Header header;
    if (!walkMarkers(bytes, Until::scan, header)) return std::nullopt;
    // libjpeg buffers the whole image's coefficients when the first scan leaves components out.
    if (!header.progressive && header.firstScanComponents >= header.components) return 0;
    unsigned hMax = 1, vMax = 1;
    for (int c = 0; c < std::min(header.components, 4); ++c) {
        hMax = std::max(hMax, unsigned(header.sampling[std::size_t(c)] >> 4));
        vMax = std::max(vMax, unsigned(header.sampling[std::size_t(c)] & 15));
    }
    std::uint64_t total = 0;
    for (int c = 0; c < header.components; ++c) {
        // Components past the fourth (which the direct path never takes) are counted as the largest.
        const std::uint8_t factors = c < 4 ? header.sampling[std::size_t(c)] : std::uint8_t(hMax << 4 | vMax);
        const std::uint64_t h = std::max(1u, unsigned(factors >> 4)), v = std::max(1u, unsigned(factors & 15));
        auto blocks = [](std::uint64_t length, std::uint64_t factor, std::uint64_t largest) {
            const std::uint64_t count = (length * factor + 8 * largest - 1) / (8 * largest);
            return (count + factor - 1) / factor * factor;  // whole MCUs
        };
        total += blocks(std::uint64_t(header.stored.width), h, hMax) * blocks(std::uint64_t(header.stored.height), v, vMax) *
                 64 * sizeof(JCOEF);
    }
    return total;
}

std::optional<PixelBuffer> decodeScaled(std::span<const std::uint8_t> bytes, const Header& header, PixelSize upright,
                                        std::size_t memoryBudget) {
    if (!header.isPlainColour || header.hasColourProfile || upright.width <= 0 || upright.height <= 0) return std::nullopt;
    const bool swapped = header.orientation >= 5;
    const PixelSize target = swapped ? PixelSize{upright.height, upright.width} : upright;
    unsigned denominator = 1;
    for (unsigned d : {8u, 4u, 2u}) {
        if (scaledLength(header.stored.width, d) >= unsigned(target.width) &&
            scaledLength(header.stored.height, d) >= unsigned(target.height)) {
            denominator = d;
            break;
        }
    }
    const int width = int(scaledLength(header.stored.width, denominator));
    const int height = int(scaledLength(header.stored.height, denominator));
    // libjpeg out of its budget: no other decoder is given the image either.
    auto succeeded = [](Decoded decoded) {
        if (decoded == Decoded::overBudget)
            throw ImagingError(ImagingError::Kind::tooLarge, "The image needs more memory to decode than it may take");
        return decoded == Decoded::done;
    };
    PixelBuffer sized;
    auto decodeWhole = [&](PixelBuffer& whole) {
        whole = PixelBuffer::make(width, height);
        WholeBuffer rows{whole};
        return succeeded(decodeInto(bytes, denominator, width, height, rows, memoryBudget));
    };
    if (width == target.width && height == target.height) {
        if (!decodeWhole(sized)) return std::nullopt;
    } else {
        const vision::AreaResampler resampler(width, height, target.width, target.height, double(width) / target.width,
                                              double(height) / target.height);
        if (resampler.takesOpaqueRows()) {
            // Decoded pixels are opaque: resampled as they come, never held whole.
            vision::AreaResampler::OpaqueRows rows(resampler);
            if (!succeeded(decodeInto(bytes, denominator, width, height, rows, memoryBudget))) return std::nullopt;
            sized = rows.take();
        } else {
            PixelBuffer decoded;
            if (!decodeWhole(decoded)) return std::nullopt;
            sized = resampler.resampleRGBA(decoded);
        }
    }
    return header.orientation == 1 ? sized : orient(sized, header.orientation);
}

namespace {

// As decodeInto: nothing with a destructor lives past the setjmp; libjpeg's own buffer is freed after.
bool encodeInto(const PixelBuffer& image, int quality, bool halveChroma, unsigned char** output, unsigned long* length) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = errors.attach();
    JSAMPROW rows[16];
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, output, length);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    const int factor = halveChroma ? 2 : 1;
    info.comp_info[0].h_samp_factor = factor;
    info.comp_info[0].v_samp_factor = factor;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const unsigned first = info.next_scanline;
        const unsigned count = std::min<unsigned>(16, info.image_height - first);
        for (unsigned i = 0; i < count; ++i) rows[i] = const_cast<JSAMPROW>(image.row(int(first + i)));
        jpeg_write_scanlines(&info, rows, count);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode(const PixelBuffer& image, int quality, bool halveChroma) {
    unsigned char* output = nullptr;
    unsigned long length = 0;
    const bool done = encodeInto(image, quality, halveChroma, &output, &length);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (done && output) bytes.emplace(output, output + length);
    std::free(output);
    return bytes;
}

PixelBuffer orient(const PixelBuffer& stored, int orientation) {
    if (orientation < 2 || orientation > 8) return stored;
    const int w = stored.width, h = stored.height;
    const bool swapped = orientation >= 5;
    PixelBuffer out = PixelBuffer::make(swapped ? h : w, swapped ? w : h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int ux = x, uy = y;
            switch (orientation) {
                case 2: ux = w - 1 - x; break;
                case 3: ux = w - 1 - x; uy = h - 1 - y; break;
                case 4: uy = h - 1 - y; break;
                case 5: ux = y; uy = x; break;
                case 6: ux = h - 1 - y; uy = x; break;
                case 7: ux = h - 1 - y; uy = w - 1 - x; break;
                case 8: ux = y; uy = w - 1 - x; break;
            }
            std::memcpy(out.pixel(ux, uy), stored.pixel(x, y), 4);
        }
    }
    return out;
}

}  // namespace imaging::jpeg
