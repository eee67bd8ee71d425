#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
class Image;
}

namespace render {

// What the drawing of one view knows besides the view.
struct DrawContext {
    ui::UserInterfaceStyle style = ui::UserInterfaceStyle::light;
    ui::RGBA resolve(const ui::Color& color) const { return color.resolved(style); }
    // A colour as a paint: pattern colours repeat their image from the view's origin.
    Paint paint(const ui::Color& color) const;
};

// Draws the content of views of a class the renderer does not know (the declarative hosting view,
// the app's own drawn views) in the view's bounds coordinates, after its layer's background and
// before its subviews. Returns false to leave the view to the next painter.
using ContentPainter = std::function<bool(Canvas&, const ui::View&, const DrawContext&)>;
// Painters added later are asked first. Add them at start, before drawing begins on any thread.
void addContentPainter(ContentPainter painter);

// The system symbols (`ui::Image::systemNamed`) in the middle of `rect`: a few as strokes, the pictured
// ones (share sheet apps and actions) as a character of the packaged icon font.
void drawSymbol(Canvas& canvas, const std::string& name, const CGRect& rect, const Paint& paint);

// Draws `view` and everything inside it into the canvas, in the canvas's current coordinates
// taken as the view's superview's (the view lands at its frame). Hidden views and views of no
// opacity draw nothing.
void drawView(Canvas& canvas, const ui::View& view, const DrawContext& context);
// Draws a stand-alone layer tree in its superlayer's coordinates.
void drawLayer(Canvas& canvas, const ui::Layer& layer, const DrawContext& context);

// The view alone, at its bounds' size, at `scale` (0: the main screen's).
Canvas renderView(const ui::View& view, double scale = 0);
// The screen as a person sees it: every visible window back to front over black, at the screen's scale.
Canvas renderScreen(double scale = 0);

// An image of the view as it looks now (what a snapshot shows).
std::shared_ptr<ui::Image> imageOfView(const ui::View& view, double scale = 0);
// A linear gradient from the top edge to the bottom edge with the colours spread evenly, at
// `bounds`' size: a gradient layer of that frame rendered into an image.
std::shared_ptr<ui::Image> gradientImage(const std::vector<ui::Color>& colors, const CGRect& bounds, double scale = 0);

}  // namespace render
