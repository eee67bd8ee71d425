/*
 * Builds images from catalogue entries, symbol names, encoded bytes, files or raw pixels, and
 * writes pixels back as PNG. Encoded input is decoded into a buffer, packed into tight RGBA rows
 * and wrapped with a scale, from which the size in points follows. Failures along that path come
 * back as null rather than as exceptions from the codec. Variants are made by copying the fields
 * and changing some of them, while the pixel block stays shared and constant. The PNG encoder is
 * the one piece of global state and is guarded by a mutex.
 */
#include "Platform/UI/Image.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <set>

#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Imaging/ImageCodec.hpp"

namespace ui {
namespace {

// Guards the function object returned by encoderSlot; hold it whenever that reference is read or
// assigned.
std::mutex codecMutex;

std::optional<std::vector<uint8_t>> encodeWithImaging(const ImagePixels& pixels) {
    try {
        imaging::PixelBuffer buffer = imaging::PixelBuffer::make(pixels.width, pixels.height);
        // The pixel bytes replace the buffer's bytes whole, so they must have exactly the size the
        // buffer expects for these dimensions. A mismatch gives no result.
        if (buffer.bytes.size() != pixels.rgba.size()) return std::nullopt;
        buffer.bytes = pixels.rgba;
        return imaging::encodePNG(buffer);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Image::Encoder& encoderSlot() {
    static Image::Encoder encoder = encodeWithImaging;
    return encoder;
}

// Reads under the size bound for image files. Only FileError becomes an empty result; any other
// exception passes through.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    try {
        return foundation::fileio::readRegularFile(path, foundation::readbounds::imageFile);
    } catch (const foundation::FileError&) {
        return std::nullopt;
    }
}

}  // namespace

void Image::setPNGEncoder(Encoder encoder) {
    std::lock_guard lock(codecMutex);
    encoderSlot() = std::move(encoder);
}

std::shared_ptr<Image> Image::named(const std::string& name) { return named(name, AssetCatalog::main()); }

std::shared_ptr<Image> Image::named(const std::string& name, const AssetCatalog& catalog) {
    auto asset = catalog.image(name);
    if (!asset) return nullptr;
    std::shared_ptr<Image> image;
    if (!asset->file.empty()) image = fromFile(asset->file.string(), asset->scale);
    // An asset without a file, or whose file cannot be read or decoded, still gives an image with
    // its name and settings, but no pixels. Null therefore means that the name is not in the
    // catalogue.
    if (!image) image = std::shared_ptr<Image>(new Image());
    image->name_ = name;
    image->scale_ = asset->scale;
    image->renderingMode_ = asset->rendering;
    // A positive catalogue size overrides the one computed from the pixels.
    if (asset->width > 0 && asset->height > 0) image->size_ = {asset->width, asset->height};
    return image;
}

// Symbols carry a name and a nominal size of 20 by 20 but no pixels, so pngData returns nothing
// for them. A new symbol must be added to this set to be found.
std::shared_ptr<Image> Image::systemNamed(const std::string& name) {
    static const std::set<std::string> symbols = {"xmark", "info.circle", "chevron.left", "chevron.right",
                                                  "checkmark", "plus", "trash", "play.fill", "pause.fill",
                                                  "magnifyingglass", "airdrop", "message.fill", "envelope.fill",
                                                  "doc.on.doc", "folder", "square.and.arrow.down", "arrow.up"};
    if (!symbols.count(name)) return nullptr;
    auto image = std::shared_ptr<Image>(new Image());
    image->name_ = name;
    image->symbol_ = true;
    image->size_ = {20, 20};
    image->renderingMode_ = ImageRenderingMode::alwaysTemplate;
    return image;
}

std::shared_ptr<Image> Image::fromBytes(const std::vector<uint8_t>& bytes, double scale) {
    if (bytes.empty()) return nullptr;
    try {
        return fromBuffer(imaging::decodeData(bytes), scale);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<Image> Image::fitted(std::span<const uint8_t> bytes, imaging::PixelSize box, double scale) {
    if (bytes.empty()) return nullptr;
    try {
        return fromBuffer(imaging::thumbnailFromData(bytes, box, imaging::ContentMode::aspectFit), scale);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<Image> Image::fromData(const foundation::Data& data, double scale) {
    return fromBytes(data.bytes(), scale);
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, double scale) {
    auto bytes = readFile(path);
    if (!bytes) return nullptr;
    return fromBytes(*bytes, scale);
}

std::shared_ptr<Image> Image::fromPixels(ImagePixels pixels, double scale) {
    auto image = std::shared_ptr<Image>(new Image());
    // A scale of zero or less becomes 1, which keeps the divisions below valid. 200 pixels at
    // scale 2 give a size of 100.
    image->scale_ = scale > 0 ? scale : 1;
    image->size_ = {pixels.width / image->scale_, pixels.height / image->scale_};
    image->pixels_ = std::make_shared<const ImagePixels>(std::move(pixels));
    return image;
}

std::shared_ptr<Image> Image::fromBuffer(imaging::PixelBuffer buffer, double scale) {
    if (!buffer.isValid()) return nullptr;
    ImagePixels pixels;
    pixels.width = buffer.width;
    pixels.height = buffer.height;
    const size_t rowBytes = static_cast<size_t>(buffer.width) * 4;
    // Rows may be padded: a width of 3 needs 12 bytes, but the stride may be 16. Packed buffers
    // are moved over whole; otherwise only the 12 used bytes of each row are copied, because
    // ImagePixels has no stride.
    if (buffer.stride == rowBytes && buffer.bytes.size() == rowBytes * static_cast<size_t>(buffer.height)) {
        pixels.rgba = std::move(buffer.bytes);
    } else {
        pixels.rgba.resize(rowBytes * static_cast<size_t>(buffer.height));
        for (int y = 0; y < buffer.height; ++y) std::copy_n(buffer.row(y), rowBytes, pixels.rgba.data() + rowBytes * static_cast<size_t>(y));
    }
    return fromPixels(std::move(pixels), scale);
}

std::shared_ptr<Image> Image::filled(CGSize size, std::optional<Color> color, double scale) {
    ImagePixels pixels;
    pixels.width = static_cast<int>(std::lround(size.width * scale));
    pixels.height = static_cast<int>(std::lround(size.height * scale));
    RGBA c = color ? color->components : RGBA{0, 0, 0, 0};
    // Clamps to 0 through 1 before scaling, so the cast cannot wrap: 0.5 becomes 128, and 1.2
    // becomes 255. NaN ends as 0, since fmax prefers the number.
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::fmin(1, std::fmax(0, v)) * 255)); };
    const uint8_t px[4] = {byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha)};
    pixels.rgba.reserve(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4);
    for (int i = 0; i < pixels.width * pixels.height; ++i) pixels.rgba.insert(pixels.rgba.end(), px, px + 4);
    auto image = fromPixels(std::move(pixels), scale);
    // Pixel counts are whole, so the computed size may differ from the request: 10.5 at scale 1
    // makes 11 pixels. The requested size is put back here.
    image->size_ = size;
    return image;
}

std::optional<std::vector<uint8_t>> Image::pngData() const {
    // The encoder is copied under the lock and called outside it, so a slow encode does not block
    // other threads and an encoder may itself call setPNGEncoder without deadlock.
    Encoder encoder;
    {
        std::lock_guard lock(codecMutex);
        encoder = encoderSlot();
    }
    if (!encoder || !pixels_) return std::nullopt;
    return encoder(*pixels_);
}

// Base of all the variants below. A field added to the class must be copied here too, or variants
// lose it. Only the pointer to the pixels is copied, which is sound because they are const.
std::shared_ptr<Image> Image::copy() const {
    auto image = std::shared_ptr<Image>(new Image());
    image->name_ = name_;
    image->size_ = size_;
    image->scale_ = scale_;
    image->renderingMode_ = renderingMode_;
    image->tintColor_ = tintColor_;
    image->flipsForRTL_ = flipsForRTL_;
    image->symbol_ = symbol_;
    image->pixels_ = pixels_;
    return image;
}

std::shared_ptr<Image> Image::withRenderingMode(ImageRenderingMode mode) const {
    auto image = copy();
    image->renderingMode_ = mode;
    return image;
}

std::shared_ptr<Image> Image::withTintColor(const Color& color, ImageRenderingMode mode) const {
    auto image = copy();
    image->tintColor_ = color;
    image->renderingMode_ = mode;
    return image;
}

std::shared_ptr<Image> Image::imageFlippedForRightToLeftLayoutDirection() const {
    auto image = copy();
    image->flipsForRTL_ = true;
    return image;
}

// Changes the reported size only; no pixels are resampled and `scale_` stays, so size times scale
// need no longer match the pixel dimensions.
std::shared_ptr<Image> Image::resized(CGSize size) const {
    auto image = copy();
    image->size_ = size;
    return image;
}

// A template symbol reads `symbol "xmark" template`. A tint is shown by its name, or as hex when
// it has none.
std::string Image::description() const {
    std::string text = symbol_ ? "symbol " : "image ";
    text += name_.empty() ? "(unnamed)" : "\"" + name_ + "\"";
    if (renderingMode_ == ImageRenderingMode::alwaysTemplate) text += " template";
    if (tintColor_) text += " tint " + (tintColor_->name.empty() ? tintColor_->hexString() : tintColor_->name);
    return text;
}

// Pixels are compared by pointer, not by content: two separate decodes of the same file are
// unequal, while variants share one block.
bool Image::isEqual(const Image& other) const {
    return name_ == other.name_ && size_ == other.size_ && scale_ == other.scale_ &&
           renderingMode_ == other.renderingMode_ && tintColor_ == other.tintColor_ && pixels_ == other.pixels_;
}

}  // namespace ui
