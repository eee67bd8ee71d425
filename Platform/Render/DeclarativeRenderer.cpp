/*
 * Paints a laid-out declarative tree onto a Canvas by walking it depth first, a node's own content
 * going down before its children. Small converters turn the declarative path, paint, alignment and
 * stroke into the canvas's types just before a draw call. Rotation and clip are set inside a
 * save/restore pair, while opacity, shadow and mask each open a canvas layer, closed in reverse
 * order. The tree comes from a layout made on the spot or from the one a hosting view already
 * holds.
 */
#include "Platform/Render/DeclarativeRenderer.hpp"

#include "Platform/Declarative/Hosting.hpp"
#include "Platform/Render/ViewRenderer.hpp"

namespace render {

namespace {

using declarative::LaidOutNode;

ui::BezierPath bezier(const declarative::Path& path) {
    using Kind = declarative::Path::Element::Kind;
    ui::BezierPath out;
    for (const auto& element : path.elements()) {
        const auto& p = element.points;
        switch (element.kind) {
        case Kind::move: out.move(p[0]); break;
        case Kind::line: out.addLine(p[0]); break;
        // The curve calls take the last stored point first and the others after it, so the indices
        // are not in stored order.
        case Kind::quadCurve: out.addQuadCurve(p[1], p[0]); break;
        case Kind::curve: out.addCurve(p[2], p[0], p[1]); break;
        case Kind::close: out.close(); break;
        }
    }
    return out;
}

Paint paintOf(const declarative::ResolvedPaint& paint) {
    // Every kind other than a plain colour is painted as a linear gradient.
    if (paint.kind == declarative::ResolvedPaint::Kind::color) return paint.color;
    LinearGradient gradient;
    gradient.start = paint.startPoint;
    gradient.end = paint.endPoint;
    for (const auto& [color, location] : paint.stops) gradient.stops.push_back({location, color});
    return gradient;
}

TextAlignment alignmentOf(declarative::TextAlignment alignment) {
    switch (alignment) {
    case declarative::TextAlignment::center: return TextAlignment::center;
    case declarative::TextAlignment::trailing: return TextAlignment::right;
    default: return TextAlignment::left;
    }
}

StrokeStyle strokeOf(const declarative::ResolvedShape& shape) {
    StrokeStyle style;
    style.width = shape.strokeStyle.lineWidth;
    // The casts go by number, so both enums must list their cases in the same order as LineCap and
    // LineJoin (butt 0, round 1, square 2).
    style.cap = static_cast<LineCap>(static_cast<int>(shape.strokeStyle.lineCap));
    style.join = static_cast<LineJoin>(static_cast<int>(shape.strokeStyle.lineJoin));
    style.dash = shape.strokeStyle.dash;
    style.dashPhase = shape.strokeStyle.dashPhase;
    style.trimStart = shape.trimFrom;
    style.trimEnd = shape.trimTo;
    return style;
}

void drawContent(Canvas& canvas, const LaidOutNode& node) {
    if (node.text) {
        const auto& text = *node.text;
        TextBlock block;
        block.spans.push_back({text.text, text.font, std::nullopt, text.kerning, 0, false, false});
        block.paint = text.color;
        block.alignment = alignmentOf(text.alignment);
        block.numberOfLines = text.lineCount;
        block.lineSpacing = text.lineSpacing;
        // The top moves down by glyphOriginY and the height shrinks by as much, which keeps the
        // bottom edge: y 10, height 40 and origin 4 give y 14, height 36, bottom still 50.
        canvas.drawText(block, CGRect(node.frame.minX(), node.frame.minY() + text.glyphOriginY, node.frame.width(),
                                      node.frame.height() - text.glyphOriginY));
    }
    if (node.image && node.image->image && node.image->image->isSymbolImage()) {
        // A symbol is its glyph in the tint, so a symbol mask or shadow takes the glyph's shape.
        drawSymbol(canvas, node.image->image->assetName(), node.frame, node.image->tint.value_or(ui::RGBA{0, 0, 0, 1}));
    } else if (node.image && node.image->image) {
        if (auto pixels = node.image->image->pixels()) {
            if (node.image->tint)
                canvas.drawTemplateImage(*pixels, node.frame, *node.image->tint);
            else
                canvas.drawImage(*pixels, node.frame);
        }
    }
    if (node.shape) {
        auto path = bezier(node.shape->path);
        if (node.shape->fill) canvas.fillPath(path, paintOf(*node.shape->fill));
        if (node.shape->stroke) canvas.strokePath(path, paintOf(*node.shape->stroke), strokeOf(*node.shape));
    }
    if (node.paint) canvas.fillRect(node.frame, paintOf(*node.paint));
}

void drawNode(Canvas& canvas, const LaidOutNode& node) {
    if (node.hidden || node.opacity <= 0) return;
    canvas.save();
    if (node.rotation) {
        const auto& [angle, anchor] = *node.rotation;
        // Points pass through these in reverse: the anchor goes to the origin, the turn happens
        // there, and the anchor returns to its place.
        canvas.translate(anchor.x, anchor.y);
        canvas.rotate(angle.radians);
        canvas.translate(-anchor.x, -anchor.y);
    }
    // Set after the rotation, so the clip turns with the node.
    if (node.clip) canvas.clipPath(bezier(*node.clip));
    const bool faded = node.opacity < 1;
    // One layer for the whole subtree: fading each drawing separately would let overlapping
    // children show through one another.
    if (faded) canvas.beginLayer();
    // A shadow is cast by the alpha of what its content draws: glyphs for a text, the result of an
    // inner shadow for a stacked one.
    const bool shadowed = node.shadow && node.shadow->color.alpha > 0;
    if (shadowed) canvas.beginLayer();
    if (node.mask) {
        // Nothing shows outside the mask.
        canvas.clipRect(node.mask->frame);
        canvas.beginLayer();
    }
    drawContent(canvas, node);
    for (const auto& child : node.children) drawNode(canvas, child);
    if (node.mask) {
        // The mask is drawn on a canvas of its own; its alpha lets the content through.
        const CGRect area = node.mask->frame;
        if (area.width() > 0 && area.height() > 0) {
            // Same scale as the target, so a 100 × 50 mask at scale 2 gets 200 × 100 pixels. The
            // shift brings the mask's corner to the small canvas's origin.
            Canvas maskCanvas(area.width(), area.height(), canvas.scale());
            maskCanvas.translate(-area.minX(), -area.minY());
            drawNode(maskCanvas, *node.mask);
            canvas.endLayerMasked(maskCanvas.image(), area);
        } else {
            // An empty mask hides everything, yet the layer opened above must still be closed to
            // keep the pairs matched.
            canvas.endLayer(0);
        }
    }
    // Closed after the mask and before the fade: the shadow follows the masked shape and fades
    // along with the content.
    if (shadowed) {
        Shadow shadow;
        shadow.color = node.shadow->color;
        shadow.offset = {node.shadow->x, node.shadow->y};
        shadow.blurRadius = node.shadow->radius;
        canvas.endLayerCastingShadow(shadow);
    }
    if (faded) canvas.endLayer(node.opacity);
    canvas.restore();
}

}  // namespace

void drawDeclarative(Canvas& canvas, const declarative::LaidOutNode& tree) { drawNode(canvas, tree); }

Canvas renderDeclarative(const declarative::View& view, CGSize size, const declarative::EnvironmentValues& environment,
                         double scale, std::optional<ui::RGBA> background) {
    Canvas canvas(size.width, size.height, scale > 0 ? scale : environment.displayScale, background);
    drawDeclarative(canvas, declarative::layout(view, CGRect({}, size), environment));
    return canvas;
}

void addDeclarativeContentPainter() {
    addContentPainter([](Canvas& canvas, const ui::View& view, const DrawContext&) {
        auto* hosting = dynamic_cast<const declarative::HostingView*>(&view);
        if (!hosting) return false;
        // A hosting view without a tree draws nothing but still returns true.
        if (const auto* tree = hosting->currentTree()) drawDeclarative(canvas, *tree);
        return true;
    });
}

}  // namespace render
