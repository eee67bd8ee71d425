#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Imaging/ImageMetadata.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace ui {

// Decoded pixels, 8-bit RGBA rows.
struct ImagePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// An immutable image: a catalogue asset, a system symbol, or pixels decoded from data or a file.
// Variants (rendering mode, tint, mirroring) are new images sharing the pixels.
class Image : public foundation::Object {
public:
    // From the main asset catalogue; none when the name is missing.
    static std::shared_ptr<Image> named(const std::string& name);
    static std::shared_ptr<Image> named(const std::string& name, const AssetCatalog& catalog);
    // The few system symbols the app uses ("xmark", "info.circle", "chevron.left", ...); none otherwise.
    static std::shared_ptr<Image> systemNamed(const std::string& name);
    // Decoded whole by the imaging codec; none when the bytes are not an image or the decode would pass
    // the codec's budget.
    static std::shared_ptr<Image> fromBytes(const std::vector<uint8_t>& bytes, double scale = 1);
    static std::shared_ptr<Image> fromData(const foundation::Data& data, double scale = 1);
    static std::shared_ptr<Image> fromFile(const std::string& path, double scale = 1);
    // Decoded to lie inside `box` pixels (never enlarged), shrunk while it loads; none when the bytes are
    // not an image or the decode would pass the codec's budget.
    static std::shared_ptr<Image> fitted(std::span<const uint8_t> bytes, imaging::PixelSize box, double scale = 1);
    static std::shared_ptr<Image> fromPixels(ImagePixels pixels, double scale = 1);
    // Takes the decoded pixels over (a buffer of packed rows is kept as it is, not copied).
    static std::shared_ptr<Image> fromBuffer(imaging::PixelBuffer buffer, double scale = 1);
    // A plain image of a size, optionally filled with a colour (what drawing code renders).
    static std::shared_ptr<Image> filled(CGSize size, std::optional<Color> color, double scale = 1);

    using Encoder = std::function<std::optional<std::vector<uint8_t>>(const ImagePixels&)>;
    static void setPNGEncoder(Encoder encoder);

    CGSize size() const { return size_; }
    double scale() const { return scale_; }
    ImageRenderingMode renderingMode() const { return renderingMode_; }
    std::optional<Color> tintColor() const { return tintColor_; }
    bool flipsForRightToLeftLayoutDirection() const { return flipsForRTL_; }
    bool isSymbolImage() const { return symbol_; }
    const std::string& assetName() const { return name_; }
    // Pixels, when the image has them (assets without a file and symbols have none).
    std::shared_ptr<const ImagePixels> pixels() const { return pixels_; }
    bool hasBitmap() const { return pixels_ != nullptr; }
    // PNG bytes through the installed encoder; none without pixels or encoder.
    std::optional<std::vector<uint8_t>> pngData() const;

    std::shared_ptr<Image> withRenderingMode(ImageRenderingMode mode) const;
    std::shared_ptr<Image> withTintColor(const Color& color, ImageRenderingMode mode = ImageRenderingMode::alwaysOriginal) const;
    std::shared_ptr<Image> imageFlippedForRightToLeftLayoutDirection() const;
    std::shared_ptr<Image> resized(CGSize size) const;

    std::string description() const override;
    bool isEqual(const Image& other) const;

private:
    Image() = default;
    std::shared_ptr<Image> copy() const;

    std::string name_;
    CGSize size_;
    double scale_ = 1;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::automatic;
    std::optional<Color> tintColor_;
    bool flipsForRTL_ = false;
    bool symbol_ = false;
    std::shared_ptr<const ImagePixels> pixels_;
};

}  // namespace ui
