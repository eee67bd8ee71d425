/*
 * Checks image encoding, decoding, thumbnailing, metadata and memory accounting from end to end.
 * Most tests draw a picture of four coloured quadrants, encode it with the codec under test or
 * directly with libvips, decode it, and sample the middle of each quadrant, so a turned, cropped
 * or miscoloured result shows at once. Other tests feed in files whose headers claim huge sizes
 * and expect a refusal that depends on the estimated cost. The helpers that call libvips directly
 * first run a small encode and decode through the codec, because the library has to be started
 * before its functions are used.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <vips/vips.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Imaging/ImagingError.hpp"
#include "Tools/ImageFixtures/Bombs.hpp"
#include "tests/Support/ErrorAssertions.hpp"

namespace imaging {
namespace {

namespace fs = std::filesystem;
using Kind = ImagingError::Kind;

// Components are ints, so they can be subtracted from samples and print as numbers, where a
// uint8_t would print as a character.
struct Rgb {
    int r, g, b;
};
constexpr Rgb quadrantColours[4] = {{230, 20, 20}, {20, 200, 30}, {30, 40, 220}, {240, 240, 240}};

// Four flat quadrants (top left, top right, bottom left, bottom right), big enough to survive lossy codecs.
PixelBuffer quadrants(int width, int height) {
    PixelBuffer buffer = PixelBuffer::make(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division gives 0 for the first half and 1 for the second. In a 64 x 48
            // picture, pixel (40, 30) gives 60 / 48 = 1 for the row and 80 / 64 = 1 for the
            // column, so the index is 1 * 2 + 1 = 3, the bottom right colour.
            const Rgb& c = quadrantColours[(y * 2 / height) * 2 + x * 2 / width];
            std::uint8_t* p = buffer.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = 255;
        }
    }
    return buffer;
}

::testing::AssertionResult near(const PixelBuffer& image, int x, int y, Rgb expected, int tolerance) {
    // Checked before the pixel is touched, so a picture of the wrong size gives a readable failure
    // instead of a read outside its buffer.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") outside " << image.width << "x" << image.height;
    }
    const std::uint8_t* p = image.pixel(x, y);
    // The tolerance covers colour only; alpha has to be exactly 255, so this helper suits opaque
    // pictures alone.
    if (std::abs(p[0] - expected.r) > tolerance || std::abs(p[1] - expected.g) > tolerance ||
        std::abs(p[2] - expected.b) > tolerance || p[3] != 255) {
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
                                             << int(p[2]) << "," << int(p[3]) << " expected " << expected.r << ","
                                             << expected.g << "," << expected.b;
    }
    return ::testing::AssertionSuccess();
}

// Encodes with the image library directly, for the formats our encoders do not write.
std::vector<std::uint8_t> encodeWithLibrary(VipsImage* image, const char* suffix) {
    void* data = nullptr;
    std::size_t length = 0;
    // The suffix picks the format and may carry saver options in brackets, such as ".jpg[Q=95]".
    // On success the library allocates the buffer and hands it over, so it is copied into the
    // vector and released with g_free.
    if (vips_image_write_to_buffer(image, suffix, &data, &length, nullptr) != 0) {
        ADD_FAILURE() << "could not write " << suffix << ": " << vips_error_buffer();
        // The library's error text accumulates, so it is cleared here to keep it out of a later
        // failure's message.
        vips_error_clear();
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
    g_free(data);
    return bytes;
}

std::vector<std::uint8_t> encodeWithLibrary(const PixelBuffer& buffer, const char* suffix) {
    decodeData(encodePNG(PixelBuffer::make(1, 1, 255)));  // starts the library
    // The library wraps this memory without copying it, so the buffer has to outlive raw and each
    // image built on it. No stride is passed, so the rows have to follow each other without
    // padding.
    VipsImage* raw = vips_image_new_from_memory(buffer.bytes.data(), buffer.bytes.size(), buffer.width, buffer.height, 4,
                                                VIPS_FORMAT_UCHAR);
    VipsImage* image = nullptr;
    // Raw memory comes with no colour meaning. The copy changes no samples; it only tags the four
    // bands as sRGB, so that the saver takes them as colour and alpha.
    vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    auto bytes = encodeWithLibrary(image, suffix);
    // The images are lazy and may read the pixels only while saving, so both references are held
    // until the encoding is finished.
    g_object_unref(image);
    g_object_unref(raw);
    return bytes;
}

// The image converted to CMYK with the library's own print profile, as a JPEG.
std::vector<std::uint8_t> cmykJPEG(const PixelBuffer& buffer) {
    decodeData(encodePNG(PixelBuffer::make(1, 1, 255)));
    VipsImage* raw = vips_image_new_from_memory(buffer.bytes.data(), buffer.bytes.size(), buffer.width, buffer.height, 4,
                                                VIPS_FORMAT_UCHAR);
    VipsImage* rgb = nullptr;
    VipsImage* srgb = nullptr;
    VipsImage* cmyk = nullptr;
    // Keeps bands 0 to 2 and drops alpha, since the sRGB input profile describes three channels.
    vips_extract_band(raw, &rgb, 0, "n", 3, nullptr);
    vips_copy(rgb, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    // If the transform fails, cmyk stays null: the failure is recorded, an empty vector is
    // returned, and the loop below skips the null image.
    if (vips_icc_transform(srgb, &cmyk, "cmyk", "input_profile", "srgb", nullptr) != 0) {
        ADD_FAILURE() << vips_error_buffer();
        vips_error_clear();
    }
    auto bytes = cmyk ? encodeWithLibrary(cmyk, ".jpg[Q=95]") : std::vector<std::uint8_t>{};
    for (VipsImage* image : {raw, rgb, srgb, cmyk}) {
        if (image) g_object_unref(image);
    }
    return bytes;
}

// A constant image of the given bands, sample format and interpretation, encoded as PNG.
std::vector<std::uint8_t> constantPNG(int bands, VipsBandFormat format, VipsInterpretation interpretation,
                                      std::vector<double> values) {
    decodeData(encodePNG(PixelBuffer::make(1, 1, 255)));
    VipsImage* black = nullptr;
    VipsImage* filled = nullptr;
    VipsImage* cast = nullptr;
    VipsImage* tagged = nullptr;
    std::vector<double> zeros(values.size(), 0.0);
    vips_black(&black, 4, 4, "bands", bands, nullptr);
    // Each band becomes black * 0 + values[band], a constant. The values therefore need one entry
    // for each band: {60, 128} with two bands gives grey 60 and alpha 128.
    vips_linear(black, &filled, zeros.data(), values.data(), static_cast<int>(values.size()), nullptr);
    // The linear step yields floating point samples, so they are cast to the wanted format before
    // saving; this decides whether the PNG gets 8 or 16 bits a sample.
    vips_cast(filled, &cast, format, nullptr);
    vips_copy(cast, &tagged, "interpretation", interpretation, nullptr);
    auto bytes = encodeWithLibrary(tagged, ".png");
    for (VipsImage* image : {black, filled, cast, tagged}) g_object_unref(image);
    return bytes;
}

// A folder of its own for one test, created by the constructor and removed with all its contents
// by the destructor, also when an ASSERT leaves the test early. Paths returned by write() are
// valid only while the object lives.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "imaging-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, and returns a
        // pointer into it; the path is copied from there before the string goes away.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const fs::path file = path_ / name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

::testing::AssertionResult throwsKind(const std::function<void()>& f, Kind expected) {
    return testsupport::throwsKind<ImagingError>(f, expected);
}

// Samples the centre of each quadrant, as far as possible from the edges where lossy codecs and
// scaling mix colours. For 64 x 48 these are (16, 12), (48, 12), (16, 36) and (48, 36). The rows
// have to be unpadded; if they are not, the ASSERT leaves this helper, but the calling test goes
// on.
void expectQuadrants(const PixelBuffer& image, int tolerance) {
    ASSERT_EQ(image.stride, static_cast<std::size_t>(image.width) * 4);
    const int w = image.width, h = image.height;
    EXPECT_TRUE(near(image, w / 4, h / 4, quadrantColours[0], tolerance));
    EXPECT_TRUE(near(image, w * 3 / 4, h / 4, quadrantColours[1], tolerance));
    EXPECT_TRUE(near(image, w / 4, h * 3 / 4, quadrantColours[2], tolerance));
    EXPECT_TRUE(near(image, w * 3 / 4, h * 3 / 4, quadrantColours[3], tolerance));
}

TEST(ImageCodec, DecodesEverySupportedFormatFromDataAndFile) {
    const PixelBuffer original = quadrants(64, 48);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageFormat format;
        int tolerance;
    };
    // A tolerance of 0 demands exact colours from PNG and TIFF. JPEG, WebP and HEIC lose some
    // precision, and GIF has to fit its colours into a palette, so these get some room.
    const Case cases[] = {
        {"png", encodePNG(original), ImageFormat::png, 0},
        {"png fast", encodePNG(original, {}, PNGEffort::fast), ImageFormat::png, 0},
        {"jpeg", encodeJPEG(original, 95), ImageFormat::jpeg, 12},
        {"webp", encodeWithLibrary(original, ".webp[Q=95]"), ImageFormat::webp, 16},
        {"heic", encodeWithLibrary(original, ".heic[Q=95]"), ImageFormat::heif, 24},
        {"gif", encodeWithLibrary(original, ".gif"), ImageFormat::gif, 16},
        {"tiff", encodeWithLibrary(original, ".tif"), ImageFormat::tiff, 0},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelBuffer fromData = decodeData(c.bytes);
        EXPECT_EQ(fromData.width, 64);
        EXPECT_EQ(fromData.height, 48);
        expectQuadrants(fromData, c.tolerance);
        // The file names have no extension, as in "image png fast", so the format has to be
        // recognised from the contents. The file's decode must equal the one from memory in full,
        // not just at the sampled points.
        EXPECT_EQ(decodeFile(folder.write(std::string("image ") + c.name, c.bytes)), fromData);
        const ImageMetadata metadata = metadataOfData(c.bytes);
        EXPECT_EQ(metadata.format, c.format);
        EXPECT_EQ(metadata.pixelSize, (PixelSize{64, 48}));
    }
}

// The luma sampling factors of a JPEG's frame header (0x11: full chroma, 0x22: chroma halved both ways).
int lumaSampling(const std::vector<std::uint8_t>& jpeg) {
    // Starts after the two-byte start marker and looks for FF C0 (baseline) or FF C2
    // (progressive). From the marker, 2 bytes of marker, 2 of length, 1 of precision, 2 of height,
    // 2 of width, 1 of component count and 1 of component id put the first component's sampling
    // factors at i + 11. The loop bound keeps that read inside the data.
    for (std::size_t i = 2; i + 11 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return jpeg[i + 11];
    // No frame header was found; -1 matches none of the expected factors, so the caller's
    // comparison fails.
    return -1;
}

TEST(ImageCodec, JpegChromaIsFullAtHighQualityUnlessHalvedLikeACamera) {
    const PixelBuffer original = quadrants(64, 48);
    // Quality alone decides when no subsampling is given: 92 keeps full chroma and 80 halves it.
    // The explicit halved argument below overrides that at 92.
    EXPECT_EQ(lumaSampling(encodeJPEG(original, 92)), 0x11);
    EXPECT_EQ(lumaSampling(encodeJPEG(original, 80)), 0x22);
    const auto halved = encodeJPEG(original, 92, {}, ChromaSubsampling::halved);
    EXPECT_EQ(lumaSampling(halved), 0x22);
    expectQuadrants(decodeData(halved), 16);
}

TEST(ImageCodec, ConvertsCmykJpegsToRgb) {
    // Muted colours, inside the print gamut, survive the round trip through CMYK.
    for (const Rgb colour : {Rgb{170, 120, 90}, Rgb{90, 140, 110}, Rgb{110, 115, 160}, Rgb{200, 200, 200}}) {
        PixelBuffer image = PixelBuffer::make(16, 16, 255);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                image.pixel(x, y)[0] = static_cast<std::uint8_t>(colour.r);
                image.pixel(x, y)[1] = static_cast<std::uint8_t>(colour.g);
                image.pixel(x, y)[2] = static_cast<std::uint8_t>(colour.b);
            }
        }
        // If the CMYK conversion failed, the bytes are empty and decodeData throws, so the test
        // cannot pass on a missing picture.
        const PixelBuffer decoded = decodeData(cmykJPEG(image));
        ASSERT_EQ(decoded.width, 16);
        EXPECT_TRUE(near(decoded, 8, 8, colour, 16));
    }
}

TEST(ImageCodec, AnimatedGifsDecodeTheirFirstFrame) {
    // Two frames stacked: the quadrants, then a flat grey frame.
    PixelBuffer frames = PixelBuffer::make(64, 96, 128);
    const PixelBuffer first = quadrants(64, 48);
    // Both buffers are 64 pixels wide, so the bytes of the first 48 rows line up and the quadrants
    // replace exactly the top half. The bottom half keeps the grey fill.
    std::copy(first.bytes.begin(), first.bytes.end(), frames.bytes.begin());
    decodeData(encodePNG(first));  // starts the library
    VipsImage* raw = vips_image_new_from_memory(frames.bytes.data(), frames.bytes.size(), 64, 96, 4, VIPS_FORMAT_UCHAR);
    VipsImage* animation = nullptr;
    vips_copy(raw, &animation, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    // This tells the GIF saver to cut the tall picture into frames: 96 rows at 48 a page make two.
    // Without it the result would be a single 64 x 96 frame.
    vips_image_set_int(animation, "page-height", 48);
    const auto gif = encodeWithLibrary(animation, ".gif");
    g_object_unref(animation);
    g_object_unref(raw);
    const PixelBuffer decoded = decodeData(gif);
    EXPECT_EQ((PixelSize{decoded.width, decoded.height}), (PixelSize{64, 48}));
    expectQuadrants(decoded, 16);
    // The metadata has to give the size of one frame too, not the 64 x 96 of the stack.
    EXPECT_EQ(metadataOfData(gif).pixelSize, (PixelSize{64, 48}));
}

TEST(ImageCodec, PngKeepsAlphaAndArbitraryStridesExactly) {
    PixelBuffer image = PixelBuffer::make(5, 3);
    image.stride = 5 * 4 + 12;  // padded rows
    // Each row now takes 32 bytes, 20 of pixels and 12 of 0xEE filler, so the size and the stride
    // have to change together. An encoder that took rows to be 20 bytes apart would read the
    // filler as colour.
    image.bytes.assign(image.stride * 3, 0xEE);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 50);
            p[1] = static_cast<std::uint8_t>(y * 80);
            p[2] = 7;
            // Alpha runs from 0 at (0, 0) to (4 + 2) * 30 = 180. The fully transparent pixel still
            // has blue 7, which would be lost if colours were multiplied by alpha on the way.
            p[3] = static_cast<std::uint8_t>((x + y) * 30);
        }
    }
    for (PNGEffort effort : {PNGEffort::compact, PNGEffort::fast}) {
        SCOPED_TRACE(effort == PNGEffort::fast ? "fast" : "compact");
        const PixelBuffer decoded = decodeData(encodePNG(image, {}, effort));
        ASSERT_EQ(decoded.width, 5);
        ASSERT_EQ(decoded.height, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                for (int channel = 0; channel < 4; ++channel) {
                    // Compared pixel by pixel, because the source has padded rows and the decoded
                    // picture need not have them.
                    EXPECT_EQ(decoded.pixel(x, y)[channel], image.pixel(x, y)[channel]) << x << "," << y << " " << channel;
                }
            }
        }
    }
}

// The fast encoding deflates bands of rows apart and joins them into one stream: a picture of many
// bands, opaque (written as RGB) and not, decodes to its own pixels.
TEST(ImageCodec, FastPngOfManyBandsDecodesToTheSamePixels) {
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "translucent");
        PixelBuffer image = PixelBuffer::make(37, 1000);
        std::uint32_t state = 12345;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // A linear congruential generator with a fixed seed, so each run encodes the same
                // pixels. Unsigned arithmetic wraps by definition, and the samples use the upper
                // bits because the low ones repeat after short periods.
                state = state * 1103515245u + 12345u;
                std::uint8_t* p = image.pixel(x, y);
                // Runs of one colour with noise between them, so both matches and literals occur.
                const bool noisy = (y / 40 + x / 9) % 3 == 0;
                // Noise comes in blocks 9 columns wide and 40 rows high. In row 0, columns 0 to 8
                // give 0 % 3 = 0 and are noisy, while columns 9 to 26 are flat; from row 40 the
                // pattern moves, and columns 18 to 26 are noisy, as (1 + 2) % 3 = 0.
                p[0] = noisy ? static_cast<std::uint8_t>(state >> 24) : 20;
                // Green follows the row number and wraps at 256, so rows joined in the wrong order
                // would show even where red is flat.
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(x * 7);
                p[3] = opaque ? 255 : static_cast<std::uint8_t>(state >> 16);
            }
        }
        const auto bytes = encodePNG(image, {}, PNGEffort::fast);
        EXPECT_EQ(decodeData(bytes), image);
        // Both efforts have to agree with each other as well, since effort may change the file but
        // not the picture.
        EXPECT_EQ(decodeData(bytes), decodeData(encodePNG(image)));
    }
}

TEST(ImageCodec, ConvertsGreyAndSixteenBitImagesToRgba8) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        std::array<int, 4> expected;
    };
    // Grey is repeated into red, green and blue, and a picture without alpha becomes opaque.
    // Sixteen-bit samples scale by 257, as 65535 / 257 = 255: 51400 becomes 200 and 25700 becomes
    // 100.
    const Case cases[] = {
        {"grey", constantPNG(1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, {100}), {100, 100, 100, 255}},
        {"grey and alpha", constantPNG(2, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, {60, 128}), {60, 60, 60, 128}},
        {"grey 16", constantPNG(1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16, {51400}), {200, 200, 200, 255}},
        {"rgb 16", constantPNG(3, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16, {65535, 0, 25700}), {255, 0, 100, 255}},
    };
    for (const auto& c : cases) {
        const PixelBuffer image = decodeData(c.png);
        ASSERT_EQ(image.width, 4) << c.name;
        const std::uint8_t* p = image.pixel(2, 2);
        for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(p[channel], c.expected[channel], 1) << c.name;
    }
}

// Where a stored pixel appears once the EXIF orientation is applied (width and height are the stored size).
std::pair<int, int> uprightPosition(int orientation, int x, int y, int width, int height) {
    // Orientations 5 to 8 swap the axes, so the first result then ranges over the stored height.
    // With a stored size of 64 x 32 and orientation 6, the stored corner (0, 0) lands at (31, 0),
    // the top right of a 32 x 64 picture. Orientation 1 falls to the default and moves nothing.
    switch (orientation) {
        case 2: return {width - 1 - x, y};
        case 3: return {width - 1 - x, height - 1 - y};
        case 4: return {x, height - 1 - y};
        case 5: return {y, x};
        case 6: return {height - 1 - y, x};
        case 7: return {height - 1 - y, width - 1 - x};
        case 8: return {y, width - 1 - x};
        default: return {x, y};
    }
}

TEST(ImageCodec, AppliesEveryExifOrientationWhenDecodingAndThumbnailing) {
    constexpr int width = 64, height = 32;
    const PixelBuffer stored = quadrants(width, height);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const auto jpeg = encodeJPEG(stored, 95, EmbeddedMetadata{orientation, std::nullopt, false});
        // Orientations 5 to 8 turn the picture by a quarter, with or without a mirror, so width
        // and height trade places. The metadata reports this upright size, not the stored one.
        const bool swapped = orientation >= 5;
        const PixelSize upright = swapped ? PixelSize{height, width} : PixelSize{width, height};
        const ImageMetadata metadata = metadataOfData(jpeg);
        EXPECT_EQ(metadata.orientation, orientation);
        EXPECT_EQ(metadata.pixelSize, upright);

        const PixelBuffer full = decodeData(jpeg);
        // Fitting 64 x 32 or 32 x 64 into a 32 x 32 box scales by one half either way, so the
        // expected thumbnail is half the upright size for all eight orientations.
        const PixelBuffer half = thumbnailFromData(jpeg, PixelSize{32, 32}, ContentMode::aspectFit);
        ASSERT_EQ((PixelSize{full.width, full.height}), upright);
        ASSERT_EQ((PixelSize{half.width, half.height}), (PixelSize{upright.width / 2, upright.height / 2}));
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // The centre of the quadrant in stored coordinates: quadrant 3 gives x = 16 + 32 = 48
            // and y = 8 + 16 = 24. With orientation 6 that point moves to (32 - 1 - 24, 48) = (7,
            // 48) in the full picture and (3, 24) in the half-size one.
            const int x = width / 4 + (quadrant % 2) * width / 2;
            const int y = height / 4 + (quadrant / 2) * height / 2;
            const auto [ux, uy] = uprightPosition(orientation, x, y, width, height);
            EXPECT_TRUE(near(full, ux, uy, quadrantColours[quadrant], 12)) << "quadrant " << quadrant;
            EXPECT_TRUE(near(half, ux / 2, uy / 2, quadrantColours[quadrant], 16)) << "quadrant " << quadrant;
        }
    }
}

TEST(ImageCodec, ThumbnailsFitOrFillTheTargetWithoutEnlarging) {
    struct Case {
        PixelSize stored;
        int orientation;
        PixelSize target;
        ContentMode mode;
        PixelSize expected;
    };
    // Fit takes the smaller of the two scales and fill the larger, without cropping, and neither
    // goes above 1. For 200 x 150 into 180 x 85 the scales are 0.9 and 0.567: fill gives 180 x 135
    // and fit 113 x 85. Sizes are rounded, so 150 x 200 fitted into 50 x 50 has width 37.5, which
    // becomes 38. The target applies to the upright picture: with orientation 6, 200 x 150 counts
    // as 150 x 200.
    const Case cases[] = {
        {{200, 150}, 1, {100, 100}, ContentMode::aspectFit, {100, 75}},
        {{200, 150}, 1, {100, 100}, ContentMode::aspectFill, {133, 100}},
        {{150, 200}, 1, {50, 50}, ContentMode::aspectFit, {38, 50}},
        {{150, 200}, 1, {50, 50}, ContentMode::aspectFill, {50, 67}},
        {{200, 150}, 1, {180, 85}, ContentMode::aspectFill, {180, 135}},
        {{200, 150}, 1, {180, 85}, ContentMode::aspectFit, {113, 85}},
        {{200, 150}, 6, {100, 100}, ContentMode::aspectFit, {75, 100}},
        {{200, 150}, 6, {100, 100}, ContentMode::aspectFill, {100, 133}},
        {{200, 150}, 1, {300, 300}, ContentMode::aspectFit, {200, 150}},
        {{200, 150}, 1, {300, 300}, ContentMode::aspectFill, {200, 150}},
        {{200, 150}, 1, {200, 150}, ContentMode::aspectFill, {200, 150}},
    };
    for (const auto& c : cases) {
        const auto jpeg = encodeJPEG(quadrants(c.stored.width, c.stored.height), 80, {c.orientation, std::nullopt, false});
        const PixelBuffer thumbnail = thumbnailFromData(jpeg, c.target, c.mode);
        EXPECT_EQ((PixelSize{thumbnail.width, thumbnail.height}), c.expected)
            << c.stored.width << "x" << c.stored.height << " orientation " << c.orientation << " into " << c.target.width
            << "x" << c.target.height << (c.mode == ContentMode::aspectFill ? " fill" : " fit");
        // The other cases are turned, which moves the colours to other quadrants, so only their
        // size is checked here.
        if (c.orientation == 1) expectQuadrants(thumbnail, 20);
    }
}

TEST(ImageCodec, ReadsDatesAndScreenshotMarksFromExifAndXmp) {
    const ExifDateTime date{2021, 3, 4, 5, 6, 7, 250, 3600};
    // A date without an offset has to come back with nullopt, not with an offset of zero, which
    // would be a different statement about the time.
    const ExifDateTime dateWithoutOffset{2021, 3, 4, 5, 6, 7, 0, std::nullopt};
    const PixelBuffer image = quadrants(32, 16);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageFormat format;
        std::optional<ExifDateTime> date;
        bool screenshot;
    };
    const Case cases[] = {
        {"jpeg with all", encodeJPEG(image, 90, {1, date, true}), ImageFormat::jpeg, date, true},
        {"jpeg date only", encodeJPEG(image, 90, {1, dateWithoutOffset, false}), ImageFormat::jpeg, dateWithoutOffset, false},
        {"jpeg plain", encodeJPEG(image), ImageFormat::jpeg, std::nullopt, false},
        {"png with all", encodePNG(image, {1, date, true}), ImageFormat::png, date, true},
        {"png screenshot only", encodePNG(image, {1, std::nullopt, true}), ImageFormat::png, std::nullopt, true},
        {"png plain", encodePNG(image), ImageFormat::png, std::nullopt, false},
        {"png fast with all", encodePNG(image, {1, date, true}, PNGEffort::fast), ImageFormat::png, date, true},
        {"png fast plain", encodePNG(image, {}, PNGEffort::fast), ImageFormat::png, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const ImageMetadata metadata = metadataOfData(c.bytes);
        EXPECT_EQ(metadata.format, c.format) << c.name;
        EXPECT_EQ(metadata.pixelSize, (PixelSize{32, 16})) << c.name;
        // Both sides are optionals, so for the plain files this demands that no date is reported
        // at all.
        EXPECT_EQ(metadata.dateTimeOriginal, c.date) << c.name;
        EXPECT_EQ(metadata.isScreenshot, c.screenshot) << c.name;
    }
}

// Needs this photo to be installed at the absolute path; where it is missing, metadataOfFile
// throws and the test fails.
TEST(ImageCodec, ReadsTheOriginalDateOfARealCameraPhoto) {
    // This photo's file-modification date (2008:05:05) differs from when it was taken.
    const ImageMetadata metadata = metadataOfFile("/usr/share/backgrounds/mate/nature/Blinds.jpg");
    EXPECT_EQ(metadata.format, ImageFormat::jpeg);
    EXPECT_EQ(metadata.pixelSize, (PixelSize{1920, 1200}));
    EXPECT_EQ(metadata.orientation, 1);
    EXPECT_EQ(metadata.dateTimeOriginal, (ExifDateTime{2008, 1, 22, 3, 28, 22, 0, std::nullopt}));
    EXPECT_FALSE(metadata.isScreenshot);
}

TEST(ImageCodec, ReportsEachKindOfFailure) {
    const auto jpeg = encodeJPEG(quadrants(64, 64), 90);
    // The first half still has the JPEG's signature and headers, so the format is recognised and
    // the failure comes from decoding. This is what separates decodingFailed from
    // unsupportedFormat.
    const std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    const std::string ppmText = "P6\n1 1\n255\n\x10\x20\x30";
    const std::vector<std::uint8_t> ppm(ppmText.begin(), ppmText.end());
    const std::string svgText = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    const std::vector<std::uint8_t> svg(svgText.begin(), svgText.end());
    const std::vector<std::uint8_t> noise = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b};
    TemporaryFolder folder;
    const PixelSize target{16, 16};

    // Catches by the base type on purpose: code that knows only foundation::Error must be able to
    // catch an imaging error and read its domain.
    try {
        decodeData(noise);
        // Reached only if nothing was thrown; without it a silent success would skip the catch
        // block and pass.
        ADD_FAILURE() << "noise decoded";
    } catch (const foundation::Error& error) {
        EXPECT_EQ(error.domain(), "imaging");
    }
    EXPECT_TRUE(throwsKind([&] { decodeData({}); }, Kind::unsupportedFormat));
    EXPECT_TRUE(throwsKind([&] { decodeData(noise); }, Kind::unsupportedFormat));
    // Formats the library could read but we do not accept.
    EXPECT_TRUE(throwsKind([&] { decodeData(ppm); }, Kind::unsupportedFormat));
    EXPECT_TRUE(throwsKind([&] { metadataOfData(svg); }, Kind::unsupportedFormat));
    EXPECT_TRUE(throwsKind([&] { thumbnailFromData(ppm, target, ContentMode::aspectFit); }, Kind::unsupportedFormat));
    EXPECT_TRUE(throwsKind([&] { decodeData(truncated); }, Kind::decodingFailed));
    EXPECT_TRUE(throwsKind([&] { thumbnailFromData(truncated, target, ContentMode::aspectFill); }, Kind::decodingFailed));
    EXPECT_TRUE(throwsKind([&] { decodeFile(folder.path() / "missing.jpg"); }, Kind::unreadable));
    // A folder exists but cannot be read as a file, so it counts as unreadable just like a missing
    // path.
    EXPECT_TRUE(throwsKind([&] { metadataOfFile(folder.path()); }, Kind::unreadable));
    // One zero side is enough to refuse a target, even when the picture itself is fine.
    EXPECT_TRUE(throwsKind([&] { thumbnailFromData(jpeg, PixelSize{0, 10}, ContentMode::aspectFit); }, Kind::invalidArgument));
    EXPECT_TRUE(throwsKind([&] { encodePNG(PixelBuffer{}); }, Kind::invalidArgument));
    // Four rows of 16 bytes need 64 bytes and the buffer has 8, so the encoder has to compare the
    // declared shape with the real length before reading.
    EXPECT_TRUE(throwsKind([&] { encodeJPEG(PixelBuffer{4, 4, 16, std::vector<std::uint8_t>(8)}); }, Kind::invalidArgument));
    EXPECT_TRUE(throwsKind([&] { encodeJPEG(quadrants(4, 4), 0); }, Kind::invalidArgument));
}

// A header may claim any size. What a decode could not afford (more pixels than a camera makes, a
// progressive JPEG's coefficients at full size whatever the scale asked for, a GIF's or TIFF's whole
// picture before its shrink) is refused from the header alone, by every entry point and on the image
// library's path too, before anything is allocated for it; its metadata still reads.
TEST(ImageCodec, RefusesHeadersClaimingHugeSizesBeforeAllocating) {
    auto baseline = encodeJPEG(quadrants(16, 16), 90);
    // The baseline frame header: FF C0, length, precision, then height and width.
    for (std::size_t i = 0; i + 8 < baseline.size(); ++i) {
        // From the marker, height is at i + 5 and width at i + 7, each two bytes with the high one
        // first. The last byte written is i + 8, which the loop bound keeps inside the data.
        if (baseline[i] == 0xFF && baseline[i + 1] == 0xC0) {
            for (std::size_t b : {i + 5, i + 7}) {  // 65500 each, the largest a JPEG may be
                baseline[b] = 0xFF;
                baseline[b + 1] = 0xDC;
            }
            break;
        }
    }
    // Shows that the patch reached the frame header, so the refusals below are about the claimed
    // size and not a damaged file.
    EXPECT_EQ(metadataOfData(baseline).pixelSize, (PixelSize{65500, 65500}));
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        PixelSize claimed;
    } bombs[] = {
        {"a baseline JPEG of 65500 x 65500", baseline, {65500, 65500}},
        {"a progressive JPEG of 60000 x 60000", imagefixtures::jpegClaiming(60000, 60000, true), {60000, 60000}},
        // 144 megapixels, but 432 MB of coefficients.
        {"a progressive JPEG of 12000 x 12000", imagefixtures::jpegClaiming(12000, 12000, true), {12000, 12000}},
        {"a progressive JPEG with a colour profile", imagefixtures::jpegClaiming(12000, 12000, true, true), {12000, 12000}},
        {"a PNG of 30000 x 30000", imagefixtures::pngClaiming(30000, 30000), {30000, 30000}},
        {"a TIFF of 30000 x 30000", imagefixtures::tiffClaiming(30000, 30000), {30000, 30000}},
    };
    TemporaryFolder folder;
    const PixelSize target{200, 200};
    for (const auto& bomb : bombs) {
        // Reading metadata must still work on these files: only decoding them is refused.
        EXPECT_EQ(metadataOfData(bomb.bytes).pixelSize, bomb.claimed) << bomb.what;
        const auto file = folder.write("bomb", bomb.bytes);
        // Each entry point is wrapped in a call without arguments, so one loop can demand the same
        // refusal from all six. The lambdas capture by reference and run before this iteration
        // ends, while bomb and file still exist.
        const std::vector<std::pair<const char*, std::function<void()>>> entries{
            {"decodeData", [&] { decodeData(bomb.bytes); }},
            {"decodeFile", [&] { decodeFile(file); }},
            {"thumbnailFromData", [&] { thumbnailFromData(bomb.bytes, target, ContentMode::aspectFill); }},
            {"thumbnailFromFile", [&] { thumbnailFromFile(file, target, ContentMode::aspectFit); }},
            {"scaledFromData", [&] { scaledFromData(bomb.bytes, target); }},
            {"thumbnailForKeepingFromData", [&] { thumbnailForKeepingFromData(bomb.bytes, target); }},
        };
        for (const auto& [entry, call] : entries) EXPECT_TRUE(throwsKind(call, Kind::tooLarge)) << bomb.what << " through " << entry;
    }
    // Sizes a camera makes are not refused for their size (this one's data is cut short, which the image
    // library takes as a warning), a phone's 48-megapixel HEIF among them, whose decoder builds the whole
    // picture even for a thumbnail; a GIF is decoded at its images' size, whatever its screen claims.
    for (const auto& bytes : {imagefixtures::jpegClaiming(12000, 9000, false), imagefixtures::gifClaiming(12000, 12000),
                              imagefixtures::heifClaiming(encodeWithLibrary(quadrants(64, 48), ".heic"), 8064, 6048)}) {
        // Either outcome will do: a thumbnail with some width, or an imaging error of another
        // kind, such as one for the missing data. Only tooLarge is wrong here.
        try {
            EXPECT_GT(thumbnailFromData(bytes, {200, 200}, ContentMode::aspectFit).width, 0);
        } catch (const ImagingError& error) {
            EXPECT_NE(error.kind(), Kind::tooLarge) << error.what();
        }
    }
}

// 196 megapixels, under the pixel bound: the size is not refused, what decoding it would hold is. A whole
// decode holds its result (784 MB); a thumbnail at a phone screen's size holds a small one and, in
// formats decoded a band at a time or shrunk while loading, little else; a format whose decoder keeps
// the whole picture is refused even then, as is a band of rows that is the whole picture. Each is refused from its header, before anything is decoded
// (these files' data is cut short).
TEST(ImageCodec, CountsTheResultAndTheDecodersWholePictureAgainstTheBudget) {
    // 14000 * 14000 is 196,000,000 pixels, which at 4 bytes each makes a result of 784,000,000
    // bytes.
    constexpr int side = 14000;
    const PixelSize screen{1170, 2532};
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool heldWhole;  // the decoder holds the whole picture (or every row at once) even for a thumbnail
    } cases[] = {
        {"a PNG", imagefixtures::pngClaiming(side, side), false},
        {"a PNG a million pixels wide and 200 high", imagefixtures::pngClaiming(1'000'000, 200), true},
        {"an interlaced PNG", imagefixtures::pngClaiming(side, side, true), true},
        {"a lossy WebP", imagefixtures::webpClaiming(side, side, false), false},
        {"a lossless WebP", imagefixtures::webpClaiming(side, side, true), true},
        {"a HEIF", imagefixtures::heifClaiming(encodeWithLibrary(quadrants(64, 48), ".heic"), side, side), true},
        {"a GIF", imagefixtures::gifClaiming(side, side, true), true},
        {"a TIFF in strips", imagefixtures::tiffClaiming(side, side), false},
        {"a progressive JPEG", imagefixtures::jpegClaiming(side, side, true), true},
        {"a sequential JPEG", imagefixtures::jpegClaiming(side, side, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a target the cost is that of a whole decode, whose result alone takes 4 bytes a
        // pixel. Each case has to exceed the budget this way, including those that can still give
        // a thumbnail.
        const DecodeCost whole = decodeCostOfData(c.bytes);
        EXPECT_EQ(whole.resultBytes, 4 * whole.result.width * std::uint64_t(whole.result.height));
        EXPECT_GT(whole.total(), decoderMemoryBudget);
        EXPECT_TRUE(throwsKind([&] { decodeData(c.bytes); }, Kind::tooLarge));

        const DecodeCost preview = decodeCostOfData(c.bytes, screen, ContentMode::aspectFit);
        // The square picture fits the screen as 1170 x 1170, which is 5,475,600 bytes of result.
        // The estimate has to use the same size rule as thumbnailSize, or it would count a picture
        // that is never made.
        EXPECT_EQ(preview.result, thumbnailSize(whole.result, screen, ContentMode::aspectFit));
        EXPECT_EQ(preview.resultBytes, 4 * std::uint64_t(preview.result.width) * preview.result.height);
        if (c.heldWhole) {
            // A floor of one byte a pixel, 196,000,000 for the square cases, whatever the format
            // really needs. It shows that the whole picture is counted although the thumbnail is
            // small.
            EXPECT_GE(preview.workingBytes, std::uint64_t(whole.result.width) * whole.result.height);
            EXPECT_TRUE(throwsKind([&] { thumbnailFromData(c.bytes, screen, ContentMode::aspectFit); }, Kind::tooLarge));
        } else {
            // Result and working memory together stay within five times the thumbnail, about 27 MB
            // for the square cases, so the cost follows the output and not the claimed size.
            EXPECT_LE(preview.total(), 5 * preview.resultBytes);
        }
    }
    // A tiled TIFF holds two rows of its tiles.
    const DecodeCost tiled = decodeCostOfData(imagefixtures::tiffClaiming(side, side, 4096), screen, ContentMode::aspectFit);
    // At one byte a pixel, two rows of tiles take at least 2 * 14000 * 4096 bytes. The upper bound
    // counts whole tiles: 14000 needs four tiles of 4096, which is 16384 across.
    EXPECT_GE(tiled.workingBytes, 2ull * side * 4096);
    EXPECT_LE(tiled.workingBytes, 2ull * 16384 * 4096);
}

// The accounting's result is the decode's, for every format, whole or shrunk, turned or not.
TEST(ImageCodec, TheCountedResultIsWhatTheDecodeMakes) {
    const PixelBuffer original = quadrants(96, 64);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"jpeg", encodeJPEG(original, 90)},
        {"turned jpeg", encodeJPEG(original, 90, {6, std::nullopt, false})},
        {"png", encodePNG(original)},
        {"interlaced png", encodeWithLibrary(original, ".png[interlace]")},
        {"webp", encodeWithLibrary(original, ".webp[Q=90]")},
        {"lossless webp", encodeWithLibrary(original, ".webp[lossless]")},
        {"heic", encodeWithLibrary(original, ".heic[Q=90]")},
        {"gif", encodeWithLibrary(original, ".gif")},
        {"tiled tiff", encodeWithLibrary(original, ".tif[tile,tile-width=16,tile-height=16]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelBuffer whole = decodeData(c.bytes);
        EXPECT_EQ(decodeCostOfData(c.bytes).result, (PixelSize{whole.width, whole.height}));
        for (const auto mode : {ContentMode::aspectFit, ContentMode::aspectFill}) {
            // The 96 x 64 picture becomes 40 x 27 when fitted and 60 x 40 when filled, and the
            // turned JPEG gives the same sizes with the sides exchanged. Unequal sides make a
            // missed turn visible.
            const PixelBuffer small = thumbnailFromData(c.bytes, {40, 40}, mode);
            const DecodeCost cost = decodeCostOfData(c.bytes, PixelSize{40, 40}, mode);
            EXPECT_EQ(cost.result, (PixelSize{small.width, small.height}));
            // The estimate is exact here, not a bound: the bytes counted are the bytes the
            // thumbnail holds.
            EXPECT_EQ(small.bytes.size(), cost.resultBytes);
        }
    }
}

TEST(ImageCodec, FileNamesAreNeverReadAsLoaderOptions) {
    TemporaryFolder folder;
    // libvips reads a bracketed ending of a file name as loader options. Taken that way, this name
    // would ask for photo.jpg shrunk by 8, so the decode would fail or come out as 8 x 8 instead
    // of 64 x 64.
    const fs::path file = folder.write("photo.jpg[shrink=8]", encodeJPEG(quadrants(64, 64), 90));
    const PixelBuffer image = decodeFile(file);
    EXPECT_EQ((PixelSize{image.width, image.height}), (PixelSize{64, 64}));
    EXPECT_EQ(metadataOfFile(file).pixelSize, (PixelSize{64, 64}));
}

TEST(ImageCodec, DecodesFromManyThreadsAtOnce) {
    const auto jpeg = encodeJPEG(quadrants(96, 64), 90, {6, std::nullopt, false});
    // The reference is made on this thread before the others start, so they only read it. The
    // orientation tag makes each decode turn the picture as well as shrink it.
    const PixelBuffer expected = thumbnailFromData(jpeg, PixelSize{48, 48}, ContentMode::aspectFit);
    std::vector<std::thread> threads;
    // One counter for each thread, sized before any starts and never resized, so the threads write
    // to separate ints and need no lock.
    std::vector<int> matches(4, 0);
    for (std::size_t t = 0; t < matches.size(); ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3; ++i) matches[t] += thumbnailFromData(jpeg, PixelSize{48, 48}, ContentMode::aspectFit) == expected;
        });
    }
    // All threads are joined before the counters are read, which makes their writes visible here.
    // Each must have matched in all three rounds.
    for (auto& thread : threads) thread.join();
    for (int count : matches) EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace imaging
