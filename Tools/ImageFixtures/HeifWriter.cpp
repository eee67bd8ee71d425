/*
 * Encodes a pixel buffer as an HEVC-compressed HEIF in memory, optionally with an embedded
 * thumbnail. The buffer is first copied into a libheif image, the encoder adds it to a context,
 * the thumbnail is attached to the resulting handle, and the context is finally written out
 * through a callback that fills a byte vector. libheif's error results become exceptions, and its
 * objects are held by owners that release them when one is thrown.
 */
#include "Tools/ImageFixtures/HeifWriter.hpp"

#include <libheif/heif.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace imagefixtures {
namespace {

void check(const heif_error& error, const char* what) {
    if (error.code != heif_error_Ok) throw std::runtime_error(std::string("HEIF fixture: ") + what + ": " + error.message);
}

// One deleter serves all four libheif types; the pointer's type picks the matching release call.
struct Free {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
template <typename T>
using Held = std::unique_ptr<T, Free>;

// The RGB of `buffer` (its alpha dropped) in an image libheif encodes.
Held<heif_image> rgbImage(const imaging::PixelBuffer& buffer) {
    heif_image* raw = nullptr;
    check(heif_image_create(buffer.width, buffer.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw), "an image");
    // Ownership is taken before the next check, which may throw.
    Held<heif_image> image(raw);
    check(heif_image_add_plane(raw, heif_channel_interleaved, buffer.width, buffer.height, 8), "its plane");
    int stride = 0;
    // libheif may pad its rows, so the stride it reports is used to find each row: a width of 10
    // fills 30 bytes, but the next row can start later.
    std::uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < buffer.height; ++y)
        for (int x = 0; x < buffer.width; ++x)
            for (int c = 0; c < 3; ++c) plane[static_cast<std::size_t>(y) * stride + 3 * x + c] = buffer.pixel(x, y)[c];
    return image;
}

// Called by libheif with pieces of the file; `bytes` is the vector passed to heif_context_write,
// and each piece goes at its end.
heif_error append(heif_context*, const void* data, size_t size, void* bytes) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(bytes);
    out->insert(out->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    return {heif_error_Ok, heif_suberror_Unspecified, "written"};
}

}  // namespace

std::vector<std::uint8_t> heifWithThumbnail(const imaging::PixelBuffer& picture, int thumbnailSide,
                                            const imaging::PixelBuffer* thumbnail, int quality) {
    Held<heif_context> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder), "an HEVC encoder");
    // Declared after the context, so it is released before it.
    Held<heif_encoder> encoder(rawEncoder);
    check(heif_encoder_set_lossy_quality(rawEncoder, quality), "the quality");
    const auto image = rgbImage(picture);
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), rawEncoder, nullptr, &rawHandle), "the picture");
    Held<heif_image_handle> handle(rawHandle);
    if (thumbnailSide > 0) {
        // Encoded from its own source, so that a test can tell the thumbnail's pixels from the picture's.
        const auto source = thumbnail ? rgbImage(*thumbnail) : nullptr;
        heif_image_handle* rawThumbnail = nullptr;
        check(heif_context_encode_thumbnail(context.get(), source ? source.get() : image.get(), rawHandle, rawEncoder, nullptr,
                                            thumbnailSide, &rawThumbnail),
              "the thumbnail");
        // libheif reports success with no handle when the source needs no shrinking, so the error
        // check alone would miss a file without its thumbnail.
        if (!rawThumbnail) throw std::runtime_error("HEIF fixture: the thumbnail's source already fits its side");
        // The handle is not needed again; the thumbnail itself stays in the context until the file
        // is written.
        heif_image_handle_release(rawThumbnail);
    }
    std::vector<std::uint8_t> bytes;
    // The 1 is the version of libheif's writer structure.
    heif_writer writer{1, append};
    check(heif_context_write(context.get(), &writer, &bytes), "the file");
    return bytes;
}

}  // namespace imagefixtures
