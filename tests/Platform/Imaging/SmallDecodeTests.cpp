#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Imaging/ImagingError.hpp"
#include "Tools/ImageFixtures/Bombs.hpp"
#include "Tools/ImageFixtures/HeifWriter.hpp"
#include "tests/Support/ErrorAssertions.hpp"

namespace imaging {
namespace {

// Smooth waves over a gradient: like a photo, nothing a shrink could alias.
PixelBuffer scene(int width, int height) {
    PixelBuffer buffer = PixelBuffer::make(width, height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = buffer.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(127 + 100 * std::sin(x * 0.02) * std::cos(y * 0.015));
            p[1] = static_cast<std::uint8_t>(255 * y / height);
            p[2] = static_cast<std::uint8_t>(255 * x / width);
        }
    return buffer;
}

PixelBuffer solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PixelBuffer buffer = PixelBuffer::make(width, height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = buffer.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b;
        }
    return buffer;
}

// The image library's own thumbnail of the same bytes (upright), for comparison.
PixelBuffer libraryThumbnail(const std::vector<std::uint8_t>& jpeg, PixelSize box) {
    VipsImage* out = nullptr;
    EXPECT_EQ(vips_thumbnail_buffer(const_cast<std::uint8_t*>(jpeg.data()), jpeg.size(), &out, box.width, "height",
                                    box.height, "size", VIPS_SIZE_DOWN, nullptr),
              0)
        << vips_error_buffer();
    if (!out) return {};
    std::size_t length = 0;
    void* memory = vips_image_write_to_memory(out, &length);
    PixelBuffer buffer = PixelBuffer::make(vips_image_get_width(out), vips_image_get_height(out), 255);
    const int bands = vips_image_get_bands(out);
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    for (int i = 0; i < buffer.width * buffer.height; ++i)
        for (int c = 0; c < 3; ++c) buffer.bytes[4 * i + c] = bytes[bands * i + c];
    g_free(memory);
    g_object_unref(out);
    return buffer;
}

double meanDifference(const PixelBuffer& a, const PixelBuffer& b) {
    double total = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c) total += std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c]));
    return total / (3.0 * a.width * a.height);
}

// Small JPEG decodes (libjpeg at 1/8, 1/4, 1/2 or full scale, then the area resampler) come out at the
// size and with the pixels the image library gives, for every orientation.
TEST(SmallDecodes, MatchTheImageLibraryAtEveryScaleAndOrientation) {
    const PixelBuffer stored = scene(1024, 768);
    const PixelSize boxes[] = {{128, 128}, {100, 100}, {200, 200}, {300, 300}, {600, 600}, {1000, 1000}};
    for (int orientation : {1, 3, 6, 8}) {
        const auto jpeg = encodeJPEG(stored, 92, {orientation, std::nullopt, false}, ChromaSubsampling::halved);
        for (const PixelSize box : boxes) {
            SCOPED_TRACE(::testing::Message() << "orientation " << orientation << " box " << box.width);
            const PixelBuffer ours = thumbnailFromData(jpeg, box, ContentMode::aspectFit);
            const PixelBuffer theirs = libraryThumbnail(jpeg, box);
            ASSERT_EQ((PixelSize{ours.width, ours.height}), (PixelSize{theirs.width, theirs.height}));
            EXPECT_LT(meanDifference(ours, theirs), 2.5);
            EXPECT_EQ(ours.pixel(ours.width / 2, ours.height / 2)[3], 255);
        }
    }
}

// A JPEG with an EXIF block holding `orientation` and, in IFD1, `thumbnail` (a JPEG) after its SOI.
std::vector<std::uint8_t> withExif(const std::vector<std::uint8_t>& jpeg, int orientation,
                                   const std::vector<std::uint8_t>& thumbnail) {
    std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) { tiff.push_back(v & 255), tiff.push_back(v >> 8 & 255); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    u16(1);  // IFD0: orientation
    u16(0x0112), u16(3), u32(1), u16(unsigned(orientation)), u16(0);
    u32(26);  // IFD1 follows
    u16(2);
    u16(0x0201), u16(4), u32(1), u32(56);
    u16(0x0202), u16(4), u32(1), u32(unsigned(thumbnail.size()));
    u32(0);
    tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
    std::vector<std::uint8_t> segment = {0xFF, 0xE1};
    const std::size_t length = 2 + 6 + tiff.size();
    segment.push_back(std::uint8_t(length >> 8));
    segment.push_back(std::uint8_t(length & 255));
    for (char c : std::string_view("Exif\0\0", 6)) segment.push_back(std::uint8_t(c));
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The camera's own thumbnail is kept when it is large enough and has the photo's proportions; else the
// photo is decoded. The embedded one is red and the photo blue, so the pixels tell which was taken.
TEST(SmallDecodes, KeptThumbnailsTakeTheCamerasOwnOnlyWhenItFits) {
    const auto photo = encodeJPEG(solid(1024, 768, 0, 0, 255), 90);
    auto embedded = [](int w, int h) { return encodeJPEG(solid(w, h, 255, 0, 0), 90); };
    std::vector<std::uint8_t> damaged = embedded(320, 240);
    damaged.resize(damaged.size() / 2);
    struct Case {
        const char* name;
        int orientation;
        std::vector<std::uint8_t> thumbnail;
        bool taken;
        PixelSize size;
    };
    const Case cases[] = {
        {"large enough and proportional", 1, embedded(320, 240), true, {256, 192}},
        {"exactly the size", 1, embedded(256, 192), true, {256, 192}},
        {"turned with the photo", 6, embedded(320, 240), true, {192, 256}},
        {"too small", 1, embedded(160, 120), false, {256, 192}},
        {"other proportions (letterboxed)", 1, embedded(320, 180), false, {256, 192}},
        {"damaged", 1, damaged, false, {256, 192}},
        {"not a JPEG", 1, std::vector<std::uint8_t>(600, 7), false, {256, 192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = withExif(photo, c.orientation, c.thumbnail);
        const KeptThumbnail kept = thumbnailForKeepingFromData(bytes, {256, 256});
        EXPECT_EQ(kept.originalSize, metadataOfData(bytes).pixelSize) << "the orientation the metadata reads";
        EXPECT_EQ(kept.fromEmbeddedThumbnail, c.taken);
        EXPECT_EQ((PixelSize{kept.image.width, kept.image.height}), c.size);
        EXPECT_EQ(kept.originalSize, c.orientation == 6 ? (PixelSize{768, 1024}) : (PixelSize{1024, 768}));
        const std::uint8_t* middle = kept.image.pixel(kept.image.width / 2, kept.image.height / 2);
        EXPECT_GT(c.taken ? middle[0] : middle[2], 200);
    }
}

// A HEIF's thumbnail is made from its embedded one when that one covers the result and has the
// picture's proportions, and is counted at that one's size: a picture claiming 192 megapixels, which
// libheif would build whole for any decode, still gives the analysis its small copy (and a screen-sized
// one, which the embedded thumbnail does not cover, is refused). The embedded one is red and the
// picture blue, so the pixels tell which was taken.
TEST(SmallDecodes, HeifThumbnailsComeFromTheEmbeddedOneWhenItFits) {
    const PixelBuffer picture = solid(320, 240, 0, 0, 255), red = solid(320, 240, 255, 0, 0), wide = solid(320, 180, 255, 0, 0);
    const auto withRed = imagefixtures::heifWithThumbnail(picture, 256, &red);
    const auto claiming = imagefixtures::heifClaiming(withRed, 16000, 12000, 320, 240);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        PixelSize target;
        bool taken;
        PixelSize size;
    };
    const Case cases[] = {
        {"large enough and proportional", withRed, {200, 200}, true, {200, 150}},
        {"exactly the size", withRed, {256, 256}, true, {256, 192}},
        {"too small", imagefixtures::heifWithThumbnail(picture, 128, &red), {200, 200}, false, {200, 150}},
        {"other proportions", imagefixtures::heifWithThumbnail(picture, 256, &wide), {200, 200}, false, {200, 150}},
        {"none", imagefixtures::heifWithThumbnail(picture, 0), {200, 200}, false, {200, 150}},
        {"a picture claiming 16000 x 12000", claiming, {200, 200}, true, {200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KeptThumbnail kept = thumbnailForKeepingFromData(c.bytes, c.target);
        EXPECT_EQ(kept.fromEmbeddedThumbnail, c.taken);
        EXPECT_EQ(kept.originalSize, metadataOfData(c.bytes).pixelSize);
        const PixelBuffer shrunk = thumbnailFromData(c.bytes, c.target, ContentMode::aspectFit);
        for (const PixelBuffer* image : {&kept.image, &shrunk}) {
            EXPECT_EQ((PixelSize{image->width, image->height}), c.size);
            const std::uint8_t* middle = image->pixel(image->width / 2, image->height / 2);
            EXPECT_GT(c.taken ? middle[0] : middle[2], 200);
        }
        const DecodeCost cost = decodeCostOfData(c.bytes, c.target, ContentMode::aspectFit);
        EXPECT_EQ(cost.result, c.size);
        if (c.taken) {
            EXPECT_LT(cost.total(), std::uint64_t(1) << 20) << "counted at the embedded one's size";
        }
    }
    using testsupport::throwsKind;
    EXPECT_TRUE(throwsKind<ImagingError>([&] { thumbnailFromData(claiming, {1170, 2532}, ContentMode::aspectFit); },
                                         ImagingError::Kind::tooLarge));
    EXPECT_TRUE(throwsKind<ImagingError>([&] { decodeData(claiming); }, ImagingError::Kind::tooLarge));
}

// Exact sizes: a copy whose proportions were rounded is stretched back to its original's.
TEST(SmallDecodes, ScaledDecodesHaveExactlyTheAskedSize) {
    const auto jpeg = encodeJPEG(scene(256, 144), 90);
    const auto png = encodePNG(scene(256, 144));
    for (const auto* bytes : {&jpeg, &png}) {
        for (const PixelSize size : {PixelSize{200, 113}, PixelSize{64, 36}, PixelSize{256, 144}}) {
            const PixelBuffer image = scaledFromData(*bytes, size);
            EXPECT_EQ((PixelSize{image.width, image.height}), size);
        }
    }
    EXPECT_THROW(scaledFromData(jpeg, {0, 5}), ImagingError);
}

}  // namespace
}  // namespace imaging

namespace imaging {
namespace {

// A file's metadata is read from its first bytes when the header lies within them, else from the whole
// file; either way it is what the whole file's bytes say.
TEST(SmallDecodes, FileMetadataComesFromTheHeaderAlone) {
    PixelBuffer noisy = scene(1600, 1200);
    for (std::size_t i = 0; i < noisy.bytes.size(); ++i)
        if (i % 4 != 3) noisy.bytes[i] = static_cast<std::uint8_t>(noisy.bytes[i] ^ ((i * 2654435761u) >> 28));
    EmbeddedMetadata facts{6, ExifDateTime{2024, 3, 9, 14, 5, 6, 250, 3600}, false};
    const auto jpeg = encodeJPEG(noisy, 95, facts);
    ASSERT_GT(jpeg.size(), 600u * 1024);
    // The same with 320 KB of other application segments before the frame: the header is longer.
    std::vector<std::uint8_t> padded(jpeg.begin(), jpeg.begin() + 2);
    for (int segment = 0; segment < 5; ++segment) {
        padded.insert(padded.end(), {0xFF, 0xEF, 0xFF, 0xFF});
        padded.insert(padded.end(), 0xFFFF - 2, std::uint8_t(segment));
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("metadata-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const std::vector<std::uint8_t>* bytes : std::initializer_list<const std::vector<std::uint8_t>*>{&jpeg, &padded}) {
        const auto file = folder / "photo.jpg";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes->data(), 1, bytes->size(), out);
        std::fclose(out);
        const ImageMetadata fromFile = metadataOfFile(file);
        const ImageMetadata whole = metadataOfData(*bytes);
        EXPECT_EQ(fromFile.pixelSize, (PixelSize{1200, 1600}));
        EXPECT_EQ(fromFile.orientation, 6);
        EXPECT_EQ(fromFile.dateTimeOriginal, facts.dateTimeOriginal);
        EXPECT_EQ(fromFile.pixelSize, whole.pixelSize);
        EXPECT_EQ(fromFile.dateTimeOriginal, whole.dateTimeOriginal);
    }
    std::filesystem::remove_all(folder);
}

// `jpeg` with one more application segment right after its start.
std::vector<std::uint8_t> withSegment(const std::vector<std::uint8_t>& jpeg, std::uint8_t marker, std::string_view payload) {
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    const std::size_t length = payload.size() + 2;
    out.insert(out.end(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length & 255)});
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// An EXIF block (big-endian) whose EXIF IFD holds one entry: `tag` of `type` with `value`.
std::string exifWith(std::uint16_t tag, std::uint16_t type, std::string_view value) {
    std::string tiff("MM\0\x2a\0\0\0\x08", 8);
    auto u16 = [&](unsigned v) { tiff += char(v >> 8 & 255), tiff += char(v & 255); };
    auto u32 = [&](unsigned v) { u16(v >> 16), u16(v & 0xFFFF); };
    u16(1), u16(0x8769), u16(4), u32(1), u32(26), u32(0);                                     // IFD0
    u16(1), u16(tag), u16(type), u32(unsigned(value.size())), u32(44), u32(0);            // EXIF IFD
    tiff += value;
    return std::string("Exif\0\0", 6) + tiff;
}

// The codec reads a JPEG's markers itself; what it reads is what the image library reads, for camera
// photos and for each way the facts can be written.
TEST(SmallDecodes, JpegMetadataIsWhatTheImageLibraryReads) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/backgrounds/mate"))
        if (entry.path().extension() == ".jpg") files.emplace_back(entry.path().string(), foundation::fileio::readFile(entry.path()));
    ASSERT_GE(files.size(), 4u);
    const PixelBuffer image = scene(64, 48);
    const ExifDateTime date{2022, 7, 1, 23, 59, 58, 120, -5 * 3600};
    for (int orientation = 1; orientation <= 8; ++orientation)
        files.emplace_back("orientation " + std::to_string(orientation),
                           encodeJPEG(image, 85, {orientation, date, orientation % 2 == 0}));
    files.emplace_back("date without offset", encodeJPEG(image, 85, {1, ExifDateTime{2020, 2, 29, 1, 2, 3, 0, std::nullopt}, false}));
    const auto plain = encodeJPEG(image, 85);
    files.emplace_back("plain", plain);
    const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                            "<rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:DateTimeOriginal=\"2019-05-06T07:08:09.5+02:00\""
                            " exif:UserComment=\"Screenshot\"/></rdf:RDF></x:xmpmeta>";
    files.emplace_back("xmp only", withSegment(plain, 0xE1, xmp));
    files.emplace_back("exif date over xmp", withSegment(encodeJPEG(image, 85, {1, date, false}), 0xE1, xmp));
    using namespace std::string_literals;
    const std::pair<const char*, std::string> comments[] = {
        {"ascii comment", "ASCII\0\0\0Screenshot"s},
        {"ascii comment, padded", "ASCII\0\0\0  screenshot \0\0"s},
        {"comment of undefined code", "\0\0\0\0\0\0\0\0Screenshot"s},
        {"other comment", "ASCII\0\0\0Screenshots"s},
        {"unicode comment", "UNICODE\0\0S\0c\0r\0e\0e\0n\0s\0h\0o\0t"s},
    };
    for (const auto& [name, comment] : comments) files.emplace_back(name, withSegment(plain, 0xE1, exifWith(0x9286, 7, comment)));
    files.emplace_back("date tag of another type", withSegment(plain, 0xE1, exifWith(0x9003, 7, "2001:01:01 01:01:01\0"s)));
    files.emplace_back("date pointing outside", withSegment(plain, 0xE1, exifWith(0x9003, 2, "")));
    files.emplace_back("two EXIF blocks", withSegment(withSegment(plain, 0xE1, exifWith(0x9003, 2, "2002:02:02 02:02:02\0"s)),
                                                      0xE1, exifWith(0x9003, 2, "2003:03:03 03:03:03\0"s)));
    files.emplace_back("two XMP packets", withSegment(withSegment(plain, 0xE1, xmp), 0xE1,
                                                      std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                                                          "<x:xmpmeta><rdf:Description exif:DateTimeOriginal=\"2011-01-01T00:00:00\"/></x:xmpmeta>"));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const ImageMetadata ours = metadataOfData(bytes);
        const ImageMetadata theirs = metadataThroughImageLibrary(bytes);
        EXPECT_EQ(ours.format, theirs.format);
        EXPECT_EQ(ours.pixelSize, theirs.pixelSize);
        EXPECT_EQ(ours.orientation, theirs.orientation);
        EXPECT_EQ(ours.dateTimeOriginal, theirs.dateTimeOriginal);
        EXPECT_EQ(ours.isScreenshot, theirs.isScreenshot);
    }
    // Both refuse a header whose tables are damaged.
    std::vector<std::uint8_t> damaged = plain;
    for (std::size_t i = 2; i + 4 < damaged.size(); ++i)
        if (damaged[i] == 0xFF && damaged[i + 1] == 0xDB) {
            damaged[i + 4] = 0x7F;  // a quantisation table of an unknown precision and number
            break;
        }
    EXPECT_THROW(metadataOfData(damaged), ImagingError);
    EXPECT_THROW(metadataThroughImageLibrary(damaged), ImagingError);
}

}  // namespace
}  // namespace imaging
