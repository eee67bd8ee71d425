#include "Platform/Imaging/ImageCodec.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>
#include <vips/vector.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Imaging/ContainerLayout.hpp"
#include "Platform/Imaging/ImagingError.hpp"
#include "Platform/Imaging/JpegDirect.hpp"
#include "Platform/Imaging/PngQuick.hpp"
#include "Platform/Imaging/XmpPacket.hpp"
#include "Platform/Vision/AreaResampler.hpp"

namespace imaging {
namespace {

using Kind = ImagingError::Kind;

// Loaders we accept; every other loader (including the catch-all ones) is blocked.
constexpr const char* allowedLoaders[] = {"VipsForeignLoadJpeg", "VipsForeignLoadPng",  "VipsForeignLoadHeif",
                                          "VipsForeignLoadWebp", "VipsForeignLoadNsgif", "VipsForeignLoadTiff"};

void ensureVips() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("nimbora") != 0) {
            throw ImagingError(Kind::decodingFailed, "The image library could not start");
        }
        // The photo library keeps its own thumbnail cache; the operation cache would only hold memory.
        vips_cache_set_max(0);
        vips_cache_set_max_mem(0);
        vips_cache_set_max_files(0);
        // Callers decode many images in parallel; one worker per pipeline avoids oversubscribing the cores.
        if (std::getenv("VIPS_CONCURRENCY") == nullptr) vips_concurrency_set(1);
        // Its run-time generated vector code crashed now and then with many decodes in parallel
        // (about one library of 10,000 photos in eight); the plain C paths are safe.
        vips_vector_set_enabled(FALSE);
        vips_block_untrusted_set(TRUE);
        vips_operation_block_set("VipsForeignLoad", TRUE);
        for (const char* loader : allowedLoaders) vips_operation_block_set(loader, FALSE);
    });
}

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ImagePtr = std::unique_ptr<VipsImage, Unref>;
using SourcePtr = std::unique_ptr<VipsSource, Unref>;

std::string takeVipsError() {
    char* text = vips_error_buffer_copy();
    std::string message = text ? text : "";
    g_free(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

[[noreturn]] void fail(Kind kind, const std::string& what) {
    const std::string detail = takeVipsError();
    throw ImagingError(kind, detail.empty() ? what : what + ": " + detail);
}

// The encoded bytes of a file (read whole: decoding from memory is faster than from a descriptor, and no
// part of the path is ever read as loader options) or of a caller's buffer.
class Input {
public:
    // The whole file, or its first `limit` bytes when it is longer (`partial()` says so).
    // Read as every read-back is: a regular file (no FIFO, device or link), bounded.
    explicit Input(const std::filesystem::path& path, std::size_t limit = SIZE_MAX) {
        try {
            auto start = foundation::fileio::readRegularFileStart(path, limit, foundation::readbounds::imageFile);
            storage_ = std::move(start.bytes);
            partial_ = !start.whole;
        } catch (const foundation::FileError& error) {
            throw ImagingError(Kind::unreadable, "The file \"" + path.filename().string() + "\" couldn't be read: " +
                                                     error.localizedDescription());
        }
        bytes_ = storage_;
    }
    explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    Input(const Input&) = delete;  // bytes_ may point into storage_
    Input& operator=(const Input&) = delete;

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    bool partial() const { return partial_; }

    SourcePtr open() const {
        ensureVips();
        if (bytes_.empty()) throw ImagingError(Kind::unsupportedFormat, "The data is empty");
        VipsSource* source = vips_source_new_from_memory(bytes_.data(), bytes_.size());
        if (!source) fail(Kind::unreadable, "The image couldn't be read");
        return SourcePtr(source);
    }

    // The header; pixels are decoded on first use.
    ImagePtr load(VipsSource* source) const {
        const char* loader = vips_foreign_find_load_source(source);
        if (!loader || !isAllowed(loader)) {
            vips_error_clear();
            throw ImagingError(Kind::unsupportedFormat, "The image format is not supported");
        }
        VipsImage* image = vips_image_new_from_source(source, "", "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                                      VIPS_FAIL_ON_ERROR, nullptr);
        if (!image) fail(Kind::decodingFailed, "The image couldn't be decoded");
        return ImagePtr(image);
    }

private:
    static bool isAllowed(const char* loader) {
        const GType type = g_type_from_name(loader);
        return std::any_of(std::begin(allowedLoaders), std::end(allowedLoaders),
                           [type](const char* name) { return g_type_is_a(type, g_type_from_name(name)); });
    }

    std::vector<std::uint8_t> storage_;
    std::span<const std::uint8_t> bytes_;
    bool partial_ = false;
};

ImagePtr apply(VipsImage* result, Kind kind, const char* what) {
    if (!result) fail(kind, what);
    return ImagePtr(result);
}

bool swapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

PixelSize uprightSize(VipsImage* image) {
    const int orientation = vips_image_get_orientation(image);
    const int width = vips_image_get_width(image);
    const int height = vips_image_get_height(image);
    return swapsAxes(orientation) ? PixelSize{height, width} : PixelSize{width, height};
}

ImageFormat formatOf(VipsImage* image) {
    const char* loader = nullptr;
    if (vips_image_get_string(image, VIPS_META_LOADER, &loader) == 0 && loader) {
        const std::string_view name(loader);
        if (name.starts_with("jpeg")) return ImageFormat::jpeg;
        if (name.starts_with("png")) return ImageFormat::png;
        if (name.starts_with("heif")) return ImageFormat::heif;
        if (name.starts_with("webp")) return ImageFormat::webp;
        if (name.starts_with("gif")) return ImageFormat::gif;
        if (name.starts_with("tiff")) return ImageFormat::tiff;
    }
    vips_error_clear();
    throw ImagingError(Kind::unsupportedFormat, "The image format is not supported");
}

// sRGB, 8 bits, four bands.
ImagePtr toRGBA8(ImagePtr image) {
    VipsImage* out = nullptr;
    if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME)) {
        if (vips_icc_transform(image.get(), &out, "srgb", "embedded", TRUE, nullptr) == 0) {
            image.reset(out);
        } else {
            vips_error_clear();  // a broken profile: fall back to the plain conversion below
        }
    }
    if (vips_image_get_interpretation(image.get()) != VIPS_INTERPRETATION_sRGB ||
        vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
        image = apply(vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr) == 0 ? out : nullptr,
                      Kind::decodingFailed, "The image's colours couldn't be converted");
    }
    if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
        image = apply(vips_cast_uchar(image.get(), &out, nullptr) == 0 ? out : nullptr, Kind::decodingFailed,
                      "The image's colours couldn't be converted");
    }
    const int bands = vips_image_get_bands(image.get());
    if (bands == 3) {
        image = apply(vips_bandjoin_const1(image.get(), &out, 255.0, nullptr) == 0 ? out : nullptr,
                      Kind::decodingFailed, "The image's colours couldn't be converted");
    } else if (bands > 4) {
        image = apply(vips_extract_band(image.get(), &out, 0, "n", 4, nullptr) == 0 ? out : nullptr,
                      Kind::decodingFailed, "The image's colours couldn't be converted");
    } else if (bands != 4) {
        throw ImagingError(Kind::decodingFailed, "The image has an unexpected number of channels");
    }
    return image;
}

// The pixels written straight into the result's own buffer: no copy of the whole image is made.
PixelBuffer toPixelBuffer(ImagePtr image) {
    image = toRGBA8(std::move(image));
    PixelBuffer buffer = PixelBuffer::make(vips_image_get_width(image.get()), vips_image_get_height(image.get()));
    if (buffer.empty()) throw ImagingError(Kind::decodingFailed, "The image has no pixels");
    VipsImage* target = vips_image_new_from_memory(buffer.bytes.data(), buffer.bytes.size(), buffer.width, buffer.height, 4,
                                                   VIPS_FORMAT_UCHAR);
    if (!target) fail(Kind::decodingFailed, "The image couldn't be decoded");
    const ImagePtr held(target);
    if (vips_image_write(image.get(), target) != 0) fail(Kind::decodingFailed, "The image couldn't be decoded");
    return buffer;
}

[[noreturn]] void refuseAsTooLarge(const std::string& why) {
    vips_error_clear();
    throw ImagingError(Kind::tooLarge, "The image is too large to decode: " + why);
}

void refuseBeyondPixelBound(PixelSize stored) {
    if (static_cast<long long>(stored.width) * stored.height > maximumPixels) refuseAsTooLarge("it has too many pixels");
}

void refuseBeyondBudget(const DecodeCost& cost) {
    if (cost.total() <= decoderMemoryBudget) return;
    constexpr std::uint64_t mebibyte = 1 << 20;
    refuseAsTooLarge("it would take " + std::to_string((cost.total() + mebibyte - 1) / mebibyte) + " MiB to decode, more than " +
                     std::to_string(decoderMemoryBudget / mebibyte) + " MiB");
}

PixelSize uprightSizeOf(const jpeg::Header& header) {
    return header.orientation >= 5 ? PixelSize{header.stored.height, header.stored.width} : header.stored;
}

std::uint64_t pixelsOf(PixelSize size) { return std::uint64_t(size.width) * std::uint64_t(size.height); }

// What is asked of a decode: the whole image (no target), or a thumbnail of `target` in `mode`.
struct Ask {
    std::optional<PixelSize> target;
    ContentMode mode = ContentMode::aspectFit;
    PixelSize resultFor(PixelSize upright) const { return target ? thumbnailSize(upright, *target, mode) : upright; }
};

// `working` and the result; a turned image is turned from a copy: the whole decoded image
// (`decodedBytes`) for a whole decode, the shrunk one for a thumbnail.
DecodeCost costWithResult(const Ask& ask, PixelSize result, std::uint64_t working, bool turned, std::uint64_t decodedBytes) {
    DecodeCost cost;
    cost.result = result;
    cost.resultBytes = 4 * pixelsOf(result);
    cost.workingBytes = working;
    if (turned) cost.workingBytes += ask.target ? cost.resultBytes : decodedBytes;
    return cost;
}

// Any decode of a JPEG holds its coefficients when it has more than one scan; a layout the codec cannot
// read is taken at its largest (three full-size coefficient planes).
std::uint64_t jpegWorkingBytes(std::span<const std::uint8_t> bytes, PixelSize stored) {
    if (auto coefficients = jpeg::coefficientBytes(bytes)) return *coefficients;
    return 6 * pixelsOf(stored);
}

// A JPEG's own header: what either decoder holds.
DecodeCost jpegCost(std::span<const std::uint8_t> bytes, const jpeg::Header& header, const Ask& ask) {
    refuseBeyondPixelBound(header.stored);
    const std::uint64_t channels = std::max(header.components, 1);
    return costWithResult(ask, ask.resultFor(uprightSizeOf(header)), jpegWorkingBytes(bytes, header.stored),
                          header.orientation != 1, channels * pixelsOf(header.stored));
}

// The rows a decode made a band at a time holds: those that one strip of 16 result rows is made from
// (a picture a million pixels wide and 200 high is shrunk from all its rows at once).
std::uint64_t bandBytes(PixelSize stored, PixelSize storedResult, std::uint64_t pixelBytes) {
    const std::uint64_t resultRows = std::max(storedResult.height, 1);
    const std::uint64_t shrink = (std::uint64_t(stored.height) + resultRows - 1) / resultRows;
    return std::min<std::uint64_t>(stored.height, 16 * shrink) * std::uint64_t(stored.width) * pixelBytes;
}

// What the image library's loader of `header` holds besides the result of `storedResult` pixels (as
// stored, before it is turned): see DecodeCost.
std::uint64_t libraryWorkingBytes(const Input& input, VipsImage* header, std::string_view loader, PixelSize storedResult) {
    const PixelSize stored{vips_image_get_width(header), vips_image_get_height(header)};
    const std::uint64_t whole = pixelsOf(stored);
    const std::uint64_t pixelBytes = VIPS_IMAGE_SIZEOF_PEL(header);  // as the loader hands its pixels out
    const std::uint64_t band = bandBytes(stored, storedResult, pixelBytes);
    if (loader.starts_with("jpeg")) return jpegWorkingBytes(input.bytes(), stored);
    if (loader.starts_with("png")) {
        int interlaced = 0;
        const bool adam7 = vips_image_get_typeof(header, "interlaced") && vips_image_get_int(header, "interlaced", &interlaced) == 0 &&
                           interlaced != 0;
        return adam7 ? pixelBytes * whole : band;
    }
    if (loader.starts_with("webp")) {
        // The frame at the size it is decoded at (RGBA), plus what libwebp keeps at full size.
        const auto chunks = layout::webp(input.bytes()).value_or(layout::Webp{true, true, true});
        std::uint64_t working = 4 * pixelsOf(storedResult);
        if (chunks.lossless || chunks.animated) working += 4 * whole;
        if (chunks.alpha) working += whole;
        return working;
    }
    // libheif holds the decoder's picture and its own planes, then the interleaved one.
    if (loader.starts_with("heif")) return 2 * pixelBytes * whole;
    if (loader.starts_with("gif")) return 4 * whole;  // the decoder's frame
    if (loader.starts_with("tiff")) {
        // Strips are read a line at a time into the band; tiles two rows of them at a time.
        const auto tiles = layout::tiffTiles(input.bytes());
        if (!tiles) return pixelBytes * whole;
        if (!tiles->tiled()) return band;
        const std::uint64_t across = (std::uint64_t(stored.width) + tiles->width - 1) / tiles->width;
        return std::max(band, 2 * across * tiles->width * tiles->height * pixelBytes);
    }
    return pixelBytes * whole;
}

// A small copy (`own`, upright) has the proportions of its picture's `picture` pixels within a pixel.
bool hasProportionsOf(PixelSize own, PixelSize picture) {
    const long long skew = std::llabs(static_cast<long long>(own.width) * picture.height -
                                      static_cast<long long>(own.height) * picture.width);
    return skew <= std::max(picture.width, picture.height);
}

// A HEIF's embedded thumbnail, read from a source of its own (its pixels are decoded on first use).
struct HeifThumbnail {
    SourcePtr source;
    ImagePtr image;
};

// The embedded thumbnail a HEIF's thumbnail is shrunk from instead of the picture, as a camera's own is
// for a JPEG: one smaller than the picture, at least as large as the result and with the picture's
// proportions. libheif builds the whole picture for any decode of it, so a phone's 48-megapixel HEIF
// costs some 280 MiB even for the analysis' 200 x 200, and its 320 x 240 thumbnail well under one.
std::optional<HeifThumbnail> embeddedHeifThumbnail(const Input& input, VipsImage* header, std::string_view loader, const Ask& ask) {
    if (!ask.target || !loader.starts_with("heif")) return std::nullopt;
    HeifThumbnail thumbnail{input.open(), nullptr};
    VipsImage* image = nullptr;
    // Without a thumbnail the loader hands out the picture itself, which its size tells apart below.
    if (vips_heifload_source(thumbnail.source.get(), &image, "thumbnail", TRUE, "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                             VIPS_FAIL_ON_ERROR, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    thumbnail.image.reset(image);
    const PixelSize picture = uprightSize(header), own = uprightSize(image);
    const PixelSize result = ask.resultFor(picture);
    if (pixelsOf(own) >= pixelsOf(picture) || !hasProportionsOf(own, picture) || own.width < result.width ||
        own.height < result.height)
        return std::nullopt;
    return thumbnail;
}

// How the image library decodes an image: what it holds at its peak, and the HEIF thumbnail it is made
// from instead of the picture, if any.
struct LibraryDecode {
    DecodeCost cost;
    std::optional<HeifThumbnail> embedded;
};

// Any image's header, as the image library read it.
LibraryDecode libraryDecode(const Input& input, VipsImage* header, const Ask& ask) {
    refuseBeyondPixelBound({vips_image_get_width(header), vips_image_get_height(header)});
    if (auto jpegHeader = jpeg::readHeader(input.bytes())) return {jpegCost(input.bytes(), *jpegHeader, ask), std::nullopt};
    const char* name = nullptr;
    const std::string_view loader = vips_image_get_string(header, VIPS_META_LOADER, &name) == 0 && name ? name : "";
    vips_error_clear();
    const PixelSize result = ask.resultFor(uprightSize(header));
    if (auto embedded = embeddedHeifThumbnail(input, header, loader, ask)) {
        // Counted at its own size: libheif's planes and the interleaved copy, then the RGBA copy the
        // result is resampled from.
        VipsImage* own = embedded->image.get();
        const std::uint64_t pixels = pixelsOf({vips_image_get_width(own), vips_image_get_height(own)});
        const std::uint64_t working = 2 * VIPS_IMAGE_SIZEOF_PEL(own) * pixels + 4 * pixels;
        return {costWithResult(ask, result, working, vips_image_get_orientation(own) != 1, 0), std::move(embedded)};
    }
    const bool turnsAxes = swapsAxes(vips_image_get_orientation(header));
    const PixelSize storedResult = turnsAxes ? PixelSize{result.height, result.width} : result;
    const PixelSize stored{vips_image_get_width(header), vips_image_get_height(header)};
    const std::uint64_t pixelBytes = VIPS_IMAGE_SIZEOF_PEL(header);
    return {costWithResult(ask, result, libraryWorkingBytes(input, header, loader, storedResult),
                           vips_image_get_orientation(header) != 1, pixelBytes * pixelsOf(stored)),
            std::nullopt};
}

// Rotations read the pixels out of order: a turned image is decoded once, in order, into memory first.
ImagePtr upright(ImagePtr image) {
    if (vips_image_get_orientation(image.get()) == 1) return image;
    VipsImage* memory = vips_image_copy_memory(image.get());
    image = apply(memory, Kind::decodingFailed, "The image couldn't be decoded");
    VipsImage* turned = nullptr;
    return apply(vips_autorot(image.get(), &turned, nullptr) == 0 ? turned : nullptr, Kind::decodingFailed,
                 "The image couldn't be turned upright");
}

PixelBuffer decode(const Input& input) {
    SourcePtr source = input.open();
    ImagePtr image = input.load(source.get());
    // A header may claim any size: what could not be held is refused before anything is decoded.
    refuseBeyondBudget(libraryDecode(input, image.get(), Ask{}).cost);
    return toPixelBuffer(upright(std::move(image)));
}

void requirePositive(PixelSize target) {
    if (target.width <= 0 || target.height <= 0) {
        throw ImagingError(Kind::invalidArgument, "A thumbnail needs a positive target size");
    }
}

PixelBuffer stretched(const PixelBuffer& image, PixelSize size) {
    if (image.width == size.width && image.height == size.height) return image;
    const vision::AreaResampler resampler(image.width, image.height, size.width, size.height,
                                          double(image.width) / size.width, double(image.height) / size.height);
    return resampler.resampleRGBA(image);
}

struct Shrunk {
    PixelBuffer image;
    bool fromEmbeddedThumbnail = false;
};

// The image library's shrink-on-load, for everything the direct JPEG path does not take.
Shrunk libraryThumbnail(const Input& input, PixelSize target, ContentMode mode) {
    int boxWidth = std::min(target.width, VIPS_MAX_COORD);
    int boxHeight = std::min(target.height, VIPS_MAX_COORD);
    SourcePtr source = input.open();
    ImagePtr header = input.load(source.get());  // also refuses formats we do not decode
    LibraryDecode plan = libraryDecode(input, header.get(), Ask{target, mode});
    refuseBeyondBudget(plan.cost);
    if (plan.embedded) return {stretched(toPixelBuffer(upright(std::move(plan.embedded->image))), plan.cost.result), true};
    if (mode == ContentMode::aspectFill) {
        // Cover the target: the side that is relatively shorter meets it, the other is unbounded.
        const PixelSize size = uprightSize(header.get());
        if (static_cast<long long>(size.width) * target.height > static_cast<long long>(size.height) * target.width) {
            boxWidth = VIPS_MAX_COORD;
        } else {
            boxHeight = VIPS_MAX_COORD;
        }
    }
    header.reset();
    source = input.open();
    VipsImage* out = nullptr;
    if (vips_thumbnail_source(source.get(), &out, boxWidth, "height", boxHeight, "size", VIPS_SIZE_DOWN, "fail_on",
                              VIPS_FAIL_ON_ERROR, nullptr) != 0) {
        fail(Kind::decodingFailed, "The image couldn't be decoded");
    }
    // A tagged image keeps its profile through the shrink; converting the small result is cheap.
    return {toPixelBuffer(ImagePtr(out)), false};
}

PixelBuffer thumbnail(const Input& input, PixelSize target, ContentMode mode) {
    requirePositive(target);
    if (auto header = jpeg::readHeader(input.bytes())) {
        const DecodeCost cost = jpegCost(input.bytes(), *header, Ask{target, mode});
        refuseBeyondBudget(cost);
        if (auto direct = jpeg::decodeScaled(input.bytes(), *header, cost.result, decoderMemoryBudget)) return std::move(*direct);
    }
    return libraryThumbnail(input, target, mode).image;
}

// Values of the EXIF fields read as text "V (V, format, n components, m bytes)": returns V.
std::string exifValue(VipsImage* image, const char* field) {
    const char* raw = nullptr;
    if (!vips_image_get_typeof(image, field) || vips_image_get_string(image, field, &raw) != 0 || !raw) {
        vips_error_clear();
        return {};
    }
    std::string_view text(raw);
    std::string_view head = text;
    if (head.ends_with(")")) {
        head.remove_suffix(1);
        for (int part = 0; part < 3; ++part) {
            const auto comma = head.rfind(", ");
            if (comma == std::string_view::npos) return std::string(text.substr(0, text.find(" (")));
            head = head.substr(0, comma);
        }
        // head is now "V (V"
        if (head.size() >= 2 && (head.size() - 2) % 2 == 0) {
            const std::size_t n = (head.size() - 2) / 2;
            if (head.substr(n, 2) == " (" && head.substr(0, n) == head.substr(n + 2)) return std::string(head.substr(0, n));
        }
    }
    return std::string(text.substr(0, text.find(" (")));
}

bool isScreenshotComment(std::string_view comment) {
    while (!comment.empty() && (comment.front() == ' ' || comment.front() == '\0')) comment.remove_prefix(1);
    while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\0')) comment.remove_suffix(1);
    constexpr std::string_view mark = "screenshot";
    return comment.size() == mark.size() &&
           std::equal(comment.begin(), comment.end(), mark.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// What every format's metadata comes to: the EXIF fields' texts, then the XMP packet's for what they
// lack.
ImageMetadata interpret(ImageFormat format, int orientation, PixelSize upright, std::string_view dateTime,
                        std::string_view subseconds, std::string_view offset, std::string_view comment,
                        std::string_view xmp) {
    ImageMetadata result;
    result.format = format;
    result.orientation = std::clamp(orientation, 1, 8);
    result.pixelSize = upright;
    result.dateTimeOriginal = ExifDateTime::parse(dateTime, subseconds, offset);
    result.isScreenshot = isScreenshotComment(comment);
    if (!xmp.empty() && (!result.dateTimeOriginal || !result.isScreenshot)) {
        const XmpPacket packet(xmp);
        if (!result.dateTimeOriginal) {
            if (auto text = packet.property("exif:DateTimeOriginal")) result.dateTimeOriginal = ExifDateTime::parseISO8601(*text);
        }
        if (!result.isScreenshot) {
            if (auto text = packet.property("exif:UserComment")) result.isScreenshot = isScreenshotComment(*text);
        }
    }
    return result;
}

ImageMetadata libraryMetadata(const Input& input) {
    SourcePtr source = input.open();
    ImagePtr image = input.load(source.get());
    const ImageFormat format = formatOf(image.get());
    std::string_view xmp;
    const void* blob = nullptr;
    std::size_t blobLength = 0;
    if (vips_image_get_typeof(image.get(), VIPS_META_XMP_NAME) &&
        vips_image_get_blob(image.get(), VIPS_META_XMP_NAME, &blob, &blobLength) == 0)
        xmp = std::string_view(static_cast<const char*>(blob), blobLength);
    ImageMetadata result = interpret(format, vips_image_get_orientation(image.get()), uprightSize(image.get()),
                                     exifValue(image.get(), "exif-ifd2-DateTimeOriginal"),
                                     exifValue(image.get(), "exif-ifd2-SubSecTimeOriginal"),
                                     exifValue(image.get(), "exif-ifd2-OffsetTimeOriginal"),
                                     exifValue(image.get(), "exif-ifd2-UserComment"), xmp);
    vips_error_clear();
    return result;
}

ImageMetadata metadata(const Input& input) {
    // A JPEG's markers say it all; libjpeg checks them as the image library's header read would.
    if (auto header = jpeg::readWholeHeader(input.bytes())) {
        return interpret(ImageFormat::jpeg, header->orientation, uprightSizeOf(*header), header->dateTimeOriginal,
                         header->subsecondsOriginal, header->offsetOriginal, header->userComment, header->xmp);
    }
    return libraryMetadata(input);
}

// A vips image over the buffer's pixels (tightly packed; `storage` keeps a packed copy when needed).
ImagePtr wrap(const PixelBuffer& buffer, std::vector<std::uint8_t>& storage) {
    if (!buffer.isValid()) throw ImagingError(Kind::invalidArgument, "The pixel buffer is empty or inconsistent");
    ensureVips();
    const std::size_t rowBytes = static_cast<std::size_t>(buffer.width) * 4;
    const std::uint8_t* pixels = buffer.bytes.data();
    if (buffer.stride != rowBytes) {
        storage.resize(rowBytes * static_cast<std::size_t>(buffer.height));
        for (int y = 0; y < buffer.height; ++y) std::memcpy(storage.data() + rowBytes * y, buffer.row(y), rowBytes);
        pixels = storage.data();
    }
    VipsImage* image = vips_image_new_from_memory(pixels, rowBytes * static_cast<std::size_t>(buffer.height),
                                                  buffer.width, buffer.height, 4, VIPS_FORMAT_UCHAR);
    if (!image) fail(Kind::encodingFailed, "The image couldn't be encoded");
    ImagePtr result(image);
    VipsImage* copy = nullptr;  // metadata is set on a copy, never on an image that shares caller memory
    return apply(vips_copy(result.get(), &copy, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0 ? copy : nullptr,
                 Kind::encodingFailed, "The image couldn't be encoded");
}

std::vector<std::uint8_t> takeBuffer(void* data, std::size_t length) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> bytes(begin, begin + length);
    g_free(data);
    return bytes;
}

}  // namespace

PixelBuffer decodeFile(const std::filesystem::path& path) { return decode(Input(path)); }
PixelBuffer decodeData(std::span<const std::uint8_t> bytes) { return decode(Input(bytes)); }

PixelBuffer thumbnailFromFile(const std::filesystem::path& path, PixelSize targetSize, ContentMode mode) {
    return thumbnail(Input(path), targetSize, mode);
}
PixelBuffer thumbnailFromData(std::span<const std::uint8_t> bytes, PixelSize targetSize, ContentMode mode) {
    return thumbnail(Input(bytes), targetSize, mode);
}

DecodeCost decodeCostOfData(std::span<const std::uint8_t> bytes, std::optional<PixelSize> target, ContentMode mode) {
    if (target) requirePositive(*target);
    const Input input(bytes);
    const Ask ask{target, mode};
    if (auto header = jpeg::readHeader(bytes)) return jpegCost(bytes, *header, ask);
    SourcePtr source = input.open();
    ImagePtr header = input.load(source.get());
    return libraryDecode(input, header.get(), ask).cost;
}

PixelSize thumbnailSize(PixelSize image, PixelSize target, ContentMode mode) {
    if (image.width <= 0 || image.height <= 0 || target.width <= 0 || target.height <= 0) return {1, 1};
    const double across = double(target.width) / image.width;
    const double down = double(target.height) / image.height;
    const double scale = std::min(1.0, mode == ContentMode::aspectFill ? std::max(across, down) : std::min(across, down));
    if (scale >= 1.0) return image;
    auto side = [scale](int length) { return std::clamp(static_cast<int>(std::lround(length * scale)), 1, length); };
    return {side(image.width), side(image.height)};
}

PixelBuffer scaledFromData(std::span<const std::uint8_t> bytes, PixelSize size) {
    requirePositive(size);
    const Input input(bytes);
    if (auto header = jpeg::readHeader(bytes)) {
        refuseBeyondBudget(jpegCost(bytes, *header, Ask{size, ContentMode::aspectFill}));
        if (auto direct = jpeg::decodeScaled(bytes, *header, size, decoderMemoryBudget)) return std::move(*direct);
    }
    return stretched(decode(input), size);
}

KeptThumbnail thumbnailForKeepingFromData(std::span<const std::uint8_t> bytes, PixelSize targetSize) {
    requirePositive(targetSize);
    const Input input(bytes);
    if (auto header = jpeg::readHeader(bytes)) {
        const PixelSize original = uprightSizeOf(*header);
        const DecodeCost cost = jpegCost(bytes, *header, Ask{targetSize, ContentMode::aspectFit});
        refuseBeyondBudget(cost);
        const PixelSize size = cost.result;
        if (auto embedded = jpeg::readHeader(header->embeddedThumbnail)) {
            // Stored as the photo's pixels are, so the photo's orientation turns it upright too.
            embedded->orientation = header->orientation;
            const PixelSize upright = uprightSizeOf(*embedded);
            if (hasProportionsOf(embedded->stored, header->stored) && upright.width >= size.width && upright.height >= size.height) {
                if (auto image = jpeg::decodeScaled(header->embeddedThumbnail, *embedded, size, decoderMemoryBudget))
                    return {std::move(*image), original, true};
            }
        }
        if (auto direct = jpeg::decodeScaled(bytes, *header, size, decoderMemoryBudget)) return {std::move(*direct), original, false};
    }
    const ImageMetadata facts = metadata(input);
    Shrunk shrunk = libraryThumbnail(input, targetSize, ContentMode::aspectFit);
    return {std::move(shrunk.image), facts.pixelSize, shrunk.fromEmbeddedThumbnail};
}

ImageMetadata metadataOfFile(const std::filesystem::path& path) {
    // A JPEG's metadata all comes before its first scan: a camera photo's header is read without the
    // megabytes of image data after it.
    constexpr std::size_t headerRead = 64 * 1024;
    const Input prefix(path, headerRead);
    if (!prefix.partial() || jpeg::hasScanWithin(prefix.bytes())) return metadata(prefix);
    return metadata(Input(path));
}
ImageMetadata metadataOfData(std::span<const std::uint8_t> bytes) { return metadata(Input(bytes)); }
ImageMetadata metadataThroughImageLibrary(std::span<const std::uint8_t> bytes) { return libraryMetadata(Input(bytes)); }

std::vector<std::uint8_t> encodeJPEG(const PixelBuffer& buffer, int quality, const EmbeddedMetadata& metadata,
                                     ChromaSubsampling chroma) {
    if (quality < 1 || quality > 100) throw ImagingError(Kind::invalidArgument, "JPEG quality must be 1...100");
    // Nothing to embed and nothing to flatten: libjpeg writes it directly (the library adds nothing here).
    const bool plain = metadata.orientation == 1 && !metadata.dateTimeOriginal && !metadata.screenshot;
    if (plain && buffer.isValid() && buffer.isOpaque()) {
        const bool halve = chroma == ChromaSubsampling::halved || quality < 90;
        if (auto bytes = jpeg::encode(buffer, quality, halve)) return std::move(*bytes);
    }
    std::vector<std::uint8_t> storage;
    ImagePtr image = wrap(buffer, storage);
    VipsImage* out = nullptr;
    image = apply(vips_flatten(image.get(), &out, nullptr) == 0 ? out : nullptr, Kind::encodingFailed,
                  "The image couldn't be encoded");
    if (metadata.orientation != 1) vips_image_set_int(image.get(), VIPS_META_ORIENTATION, metadata.orientation);
    if (const auto& date = metadata.dateTimeOriginal) {
        vips_image_set_string(image.get(), "exif-ifd2-DateTimeOriginal", date->dateTimeText().c_str());
        vips_image_set_string(image.get(), "exif-ifd2-SubSecTimeOriginal", date->subsecondText().c_str());
        if (auto offset = date->offsetText()) vips_image_set_string(image.get(), "exif-ifd2-OffsetTimeOriginal", offset->c_str());
    }
    if (metadata.screenshot) vips_image_set_string(image.get(), "exif-ifd2-UserComment", "Screenshot");
    void* data = nullptr;
    std::size_t length = 0;
    const VipsForeignSubsample subsample =
        chroma == ChromaSubsampling::halved ? VIPS_FOREIGN_SUBSAMPLE_ON : VIPS_FOREIGN_SUBSAMPLE_AUTO;
    if (vips_jpegsave_buffer(image.get(), &data, &length, "Q", quality, "subsample_mode", subsample, nullptr) != 0) {
        fail(Kind::encodingFailed, "The image couldn't be encoded as JPEG");
    }
    return takeBuffer(data, length);
}

std::vector<std::uint8_t> encodePNG(const PixelBuffer& buffer, const EmbeddedMetadata& metadata, PNGEffort effort) {
    std::string xmp;
    if (metadata.dateTimeOriginal || metadata.screenshot) {
        XmpPacket packet;
        if (metadata.dateTimeOriginal) packet.set("exif:DateTimeOriginal", metadata.dateTimeOriginal->iso8601Text());
        if (metadata.screenshot) packet.set("exif:UserComment", "Screenshot");
        xmp = packet.serialized();
    }
    if (effort == PNGEffort::fast) return png::encodeQuickly(buffer, xmp);
    std::vector<std::uint8_t> storage;
    ImagePtr image = wrap(buffer, storage);
    VipsImage* out = nullptr;
    if (buffer.isOpaque()) {
        image = apply(vips_extract_band(image.get(), &out, 0, "n", 3, nullptr) == 0 ? out : nullptr,
                      Kind::encodingFailed, "The image couldn't be encoded");
    }
    if (!xmp.empty()) vips_image_set_blob_copy(image.get(), VIPS_META_XMP_NAME, xmp.data(), xmp.size());
    void* data = nullptr;
    std::size_t length = 0;
    if (vips_pngsave_buffer(image.get(), &data, &length, "compression", 6, nullptr) != 0) {
        fail(Kind::encodingFailed, "The image couldn't be encoded as PNG");
    }
    return takeBuffer(data, length);
}

}  // namespace imaging
