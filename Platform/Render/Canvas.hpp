#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/UI/AffineTransform.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Image.hpp"

namespace render {

using foundation::CGPoint;
using foundation::CGRect;
using foundation::CGSize;

struct GradientStop {
    double location = 0;  // 0…1 along the axis
    ui::RGBA color;
};

// A linear gradient between two points in the canvas's user space (points, before the transform).
struct LinearGradient {
    std::vector<GradientStop> stops;
    CGPoint start, end;

    // Evenly spaced colours, or at `locations` when there are as many of them.
    static LinearGradient make(const std::vector<ui::RGBA>& colors, CGPoint start, CGPoint end,
                               const std::vector<double>& locations = {});
    // A layer's unit points (0…1 in `rect`) turned into user-space points.
    static LinearGradient inRect(const std::vector<ui::RGBA>& colors, const CGRect& rect, CGPoint unitStart,
                                 CGPoint unitEnd, const std::vector<double>& locations = {});
};

// An image repeated over the plane, one copy in `tile` (user space): a pattern colour.
struct ImagePattern {
    std::shared_ptr<const ui::ImagePixels> image;
    CGRect tile;
};

// What a fill or a text is painted with.
using Paint = std::variant<ui::RGBA, LinearGradient, ImagePattern>;

struct Shadow {
    ui::RGBA color{0, 0, 0, 0.33};
    CGSize offset{0, 3};
    double blurRadius = 3;  // points; the spread of the blur on each side
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    std::vector<double> dash;
    double dashPhase = 0;
    // The part of the path's length that is stroked, 0…1 (a shape layer's strokeStart/strokeEnd).
    double trimStart = 0, trimEnd = 1;
};

enum class TextAlignment { left, center, right, justified };

// One stretch of text with its own font and, optionally, its own paint.
struct TextSpan {
    std::string text;  // UTF-8
    ui::Font font;
    std::optional<Paint> paint;  // none: the block's paint
    double kern = 0;
    double baselineOffset = 0;
    bool underline = false;
    bool strikethrough = false;
};

struct TextBlock {
    std::vector<TextSpan> spans;
    Paint paint = ui::RGBA{0, 0, 0, 1};
    TextAlignment alignment = TextAlignment::left;
    int numberOfLines = 0;  // 0: as many as the text needs
    double lineSpacing = 0;
    bool truncatesTail = true;  // an ellipsis on the last line shown when the text needs more
    bool truncatesHead = false;  // with one line: the ellipsis in front, the end of the text shown

    static TextBlock plain(std::string text, ui::Font font, Paint paint = ui::RGBA{0, 0, 0, 1});
};

// Where laid-out text sits, relative to the top-left corner it is drawn at.
struct TextExtents {
    CGRect logical;  // the line boxes
    CGRect ink;      // the pixels the glyphs cover
    double firstBaseline = 0;
    int lineCount = 0;
};

// A raster surface over Cairo: sizes and coordinates are points, the pixels are points × scale.
// State (transform, clip) is saved and restored in pairs; transparency layers nest. Not shared
// between threads; separate canvases draw on separate threads at once.
class Canvas {
public:
    Canvas(double width, double height, double scale = 1, std::optional<ui::RGBA> background = std::nullopt);
    ~Canvas();
    Canvas(Canvas&&) noexcept;
    Canvas& operator=(Canvas&&) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    double width() const { return width_; }
    double height() const { return height_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // State.
    void save();
    void restore();
    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const ui::AffineTransform& transform);
    ui::AffineTransform currentTransform() const;  // user space → points of the canvas
    void clipRect(const CGRect& rect);
    void clipPath(const ui::BezierPath& path);
    // Whether anything of `rect` (user space) is still inside the clip.
    bool isVisible(const CGRect& rect) const;

    // Everything drawn until the matching end is composited as one picture: with an opacity, or
    // through the alpha of a mask image stretched over `maskRect`.
    void beginLayer();
    void endLayer(double opacity = 1);
    void endLayerMasked(const ui::ImagePixels& mask, const CGRect& maskRect);
    // Ends a layer that casts a shadow from its own alpha (a text's shadow takes its glyphs' shape),
    // drawn under the picture.
    void endLayerCastingShadow(const Shadow& shadow);

    // Shapes.
    void fillRect(const CGRect& rect, const Paint& paint);
    void fillRoundedRect(const CGRect& rect, double radius, const Paint& paint, unsigned corners = ui::allCorners);
    void fillPath(const ui::BezierPath& path, const Paint& paint, bool evenOdd = false);
    void strokePath(const ui::BezierPath& path, const Paint& paint, const StrokeStyle& style);
    // A border drawn inside `rect`, as a layer draws its border.
    void strokeInsideRoundedRect(const CGRect& rect, double radius, double width, const Paint& paint,
                                 unsigned corners = ui::allCorners);
    // The blurred silhouette of `path`, moved by the shadow's offset (the path itself is not drawn).
    void drawShadow(const ui::BezierPath& path, const Shadow& shadow);

    // Images: the pixels stretched over `rect`; a template is its alpha painted with `paint`.
    void drawImage(const ui::ImagePixels& image, const CGRect& rect, double opacity = 1);
    void drawTemplateImage(const ui::ImagePixels& image, const CGRect& rect, const Paint& paint);

    // Text laid out at `rect`'s width (unbounded when 0 or infinite) from its top-left corner;
    // lines beyond the rect's height are still drawn (clip to cut them).
    TextExtents drawText(const TextBlock& text, const CGRect& rect);
    // The same layout without drawing.
    static TextExtents measureText(const TextBlock& text, double width);

    // A plain approximation of a Gaussian blur (three box passes) over the pixels of `rect`
    // (user space, as the transform maps it to the canvas).
    void blur(const CGRect& rect, double radius);

    // Straight (not premultiplied) RGBA rows.
    ui::ImagePixels image() const;
    // PNG bytes of the canvas.
    std::vector<uint8_t> pngData() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double width_ = 0, height_ = 0, scale_ = 1;
};

// PNG bytes of straight RGBA pixels.
std::vector<uint8_t> encodePNG(const ui::ImagePixels& pixels);
// Straight RGBA pixels of PNG bytes; none when the bytes are not a PNG.
std::optional<ui::ImagePixels> decodePNG(const std::vector<uint8_t>& bytes);
// Written to a temporary file beside `path` and renamed over it: readers see the old picture or
// the new one. Throws foundation::FileError when the folder cannot be written.
void writePNG(const ui::ImagePixels& pixels, const std::filesystem::path& path);

}  // namespace render
