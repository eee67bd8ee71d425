/*
 * Paints a tree of views and layers onto a Canvas, from one view or gradient up to the whole
 * screen with its keyboard. renderScreen and renderView set up a canvas and call drawView, which
 * recurses through subviews, while drawLayer recurses through plain layers. Both go through
 * drawLayerTree, which does placement, fading, masking, shadow, clipping and border around a
 * callback that paints the inside. drawContent chooses how a view's own content is painted, asking
 * registered painters before the built-in ones. The style in DrawContext travels down the
 * recursion and is replaced at each view. The painter list is shared between calls and guarded by
 * a mutex.
 */
#include "Platform/Render/ViewRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Platform/Render/IconFont.hpp"
#include "Platform/Render/VectorScene.hpp"
#include "Platform/Render/VideoFrames.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/PageControl.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/VisualEffectView.hpp"
#include "Platform/UI/Window.hpp"

namespace render {

namespace {

// Held for each access to painters(), both when a painter is added and when drawContent copies the
// list.
std::mutex paintersMutex;

// A function-local static is built on first use, so a painter can be registered from another
// file's static initialiser whatever order those run in. Callers hold paintersMutex.
std::vector<ContentPainter>& painters() {
    static std::vector<ContentPainter> list;
    return list;
}

ui::RGBA withAlpha(ui::RGBA color, double alpha) {
    color.alpha *= alpha;
    return color;
}

// With a radius of zero or less the path is a plain rectangle and `corners` has no effect.
ui::BezierPath outline(const CGRect& rect, double radius, unsigned corners = ui::allCorners) {
    return radius > 0 ? ui::BezierPath::roundedRect(rect, radius, corners) : ui::BezierPath::rect(rect);
}

// Layer coordinates (its bounds) into its superlayer's: position, then transform about the anchor.
void enterLayer(Canvas& canvas, const ui::Layer& layer) {
    // The calls run in the reverse of the order a point meets them: it is first moved so the
    // anchor is the origin, then transformed, then moved to the position. With bounds (0, 0, 100,
    // 50), anchor (0.5, 0.5), position (200, 100) and no transform, the corner (0, 0) lands at
    // (150, 75). A bounds origin other than zero shifts the contents the opposite way, which is
    // how scrolling shows. renderView undoes these same steps, so the two must change together.
    CGRect bounds = layer.bounds();
    CGPoint position = layer.position(), anchor = layer.anchorPoint();
    canvas.translate(position.x, position.y);
    if (!layer.transform().isIdentity()) canvas.concat(layer.transform());
    canvas.translate(-bounds.minX() - anchor.x * bounds.width(), -bounds.minY() - anchor.y * bounds.height());
}

}  // namespace

// A pattern colour becomes a tile of the image's size, starting at the origin of the current
// coordinates. A pattern image without pixels falls through to the resolved plain colour. Callers
// that use resolve() directly get no pattern.
Paint DrawContext::paint(const ui::Color& color) const {
    if (color.patternImage && color.patternImage->pixels()) {
        CGSize size = color.patternImage->size();
        return ImagePattern{color.patternImage->pixels(), CGRect(0, 0, size.width, size.height)};
    }
    return resolve(color);
}

// Painters are appended, and drawContent walks the list backwards, so one added later is asked
// before those already there.
void addContentPainter(ContentPainter painter) {
    std::lock_guard lock(paintersMutex);
    painters().push_back(std::move(painter));
}

namespace {

// The symbols that are pictures rather than a few strokes, by the packaged icon font's names.
const std::pair<const char*, const char*> picturedSymbols[] = {
    {"airdrop", "access-point"},   {"message.fill", "message"},        {"envelope.fill", "email"},
    {"doc.on.doc", "content-copy"}, {"folder", "folder-outline"}, {"square.and.arrow.down", "download"},
};

// The icon's character with its ink fitted to `box` and centred there; false when the font lacks it.
bool drawIconCharacter(Canvas& canvas, const std::string& icon, const CGRect& box, const Paint& paint) {
    // Measures the character at a fixed size of 100 points and scales the canvas instead of the
    // font, so a single measurement gives the fit.
    auto character = iconFontCharacter(icon);
    if (!character) return false;
    ui::Font font;
    font.fontName = font.familyName = iconFontFamily;
    font.pointSize = 100;
    const TextBlock text = TextBlock::plain(*character, font, paint);
    const CGRect ink = Canvas::measureText(text, 0).ink;
    // An empty ink box would make the divisions below divide by zero.
    if (ink.width() <= 0 || ink.height() <= 0) return false;
    // The smaller ratio keeps the proportions and fits both sides: ink of 80 by 100 in a box of 20
    // by 20 gives min(0.25, 0.2) = 0.2, so it is drawn 16 by 20.
    const double fit = std::min(box.width() / ink.width(), box.height() / ink.height());
    canvas.save();
    canvas.translate(box.midX(), box.midY());
    canvas.scaleBy(fit, fit);
    // Brings the centre of the ink, not of the line box, to the box's centre. The text is measured
    // with width 0 and drawn in a zero rect at the origin, so the measured ink coordinates also
    // hold for the drawing.
    canvas.translate(-ink.midX(), -ink.midY());
    canvas.drawText(text, CGRect(0, 0, 0, 0));
    canvas.restore();
    return true;
}

}  // namespace

void drawSymbol(Canvas& canvas, const std::string& name, const CGRect& rect, const Paint& paint) {
    // Symbols are drawn in the largest centred square: a rect 40 wide and 20 high gives a side of
    // 20 starting 10 from the left. An empty rect draws nothing.
    double side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    CGRect box(rect.midX() - side / 2, rect.midY() - side / 2, side, side);
    for (const auto& [symbol, icon] : picturedSymbols)
        if (name == symbol) {
            // Returns whether or not the font had the character; there is no stroked fallback for
            // these names.
            drawIconCharacter(canvas, icon, box, paint);
            return;
        }
    // The shapes below are given as fractions of the square, with (0, 0) at its top left and (1,
    // 1) at its bottom right, so they scale with the symbol, as the stroke width does.
    auto at = [&](double x, double y) { return CGPoint{box.minX() + x * side, box.minY() + y * side}; };
    StrokeStyle style{.width = side * 0.1, .cap = LineCap::round, .join = LineJoin::round};
    ui::BezierPath path;
    auto line = [&](std::initializer_list<CGPoint> points) {
        bool first = true;
        // The comma binds looser than the conditional, so `first` is cleared after each point.
        // Each call therefore starts a new subpath in the shared path, and separate strokes stay
        // unconnected.
        for (CGPoint p : points) first ? path.move(p) : path.addLine(p), first = false;
    };
    if (name == "xmark") {
        line({at(0.2, 0.2), at(0.8, 0.8)});
        line({at(0.8, 0.2), at(0.2, 0.8)});
    } else if (name == "chevron.left") {
        line({at(0.65, 0.15), at(0.3, 0.5), at(0.65, 0.85)});
    } else if (name == "chevron.right") {
        line({at(0.35, 0.15), at(0.7, 0.5), at(0.35, 0.85)});
    } else if (name == "checkmark") {
        line({at(0.15, 0.55), at(0.4, 0.8), at(0.85, 0.2)});
    } else if (name == "plus") {
        line({at(0.5, 0.15), at(0.5, 0.85)});
        line({at(0.15, 0.5), at(0.85, 0.5)});
    } else if (name == "trash") {
        line({at(0.15, 0.25), at(0.85, 0.25)});
        line({at(0.4, 0.25), at(0.4, 0.12), at(0.6, 0.12), at(0.6, 0.25)});
        line({at(0.25, 0.25), at(0.3, 0.88), at(0.7, 0.88), at(0.75, 0.25)});
    } else if (name == "play.fill") {
        // The filled symbols paint themselves and return, so they never reach the stroke at the
        // end.
        ui::BezierPath triangle;
        triangle.move(at(0.25, 0.15));
        triangle.addLine(at(0.85, 0.5));
        triangle.addLine(at(0.25, 0.85));
        triangle.close();
        canvas.fillPath(triangle, paint);
        return;
    } else if (name == "pause.fill") {
        canvas.fillPath(ui::BezierPath::rect(CGRect(at(0.22, 0.15), {side * 0.2, side * 0.7})), paint);
        canvas.fillPath(ui::BezierPath::rect(CGRect(at(0.58, 0.15), {side * 0.2, side * 0.7})), paint);
        return;
    } else if (name == "magnifyingglass") {
        // The circle must be assigned before the handle is added, since the assignment replaces
        // the whole path. Its centre is at 0.4 with radius 0.28, so it crosses the diagonal near
        // 0.6. The handle starts at 0.62, and the width of the strokes closes the gap.
        path = ui::BezierPath::ovalIn(CGRect(at(0.12, 0.12), {side * 0.56, side * 0.56}));
        line({at(0.62, 0.62), at(0.88, 0.88)});
    } else if (name == "delete.left") {
        line({at(0.08, 0.5), at(0.32, 0.22), at(0.92, 0.22), at(0.92, 0.78), at(0.32, 0.78), at(0.08, 0.5)});
        line({at(0.5, 0.38), at(0.74, 0.62)});
        line({at(0.74, 0.38), at(0.5, 0.62)});
    } else if (name == "shift") {
        line({at(0.5, 0.12), at(0.12, 0.52), at(0.32, 0.52), at(0.32, 0.86), at(0.68, 0.86), at(0.68, 0.52), at(0.88, 0.52),
              at(0.5, 0.12)});
    } else if (name == "arrow.up") {
        line({at(0.5, 0.88), at(0.5, 0.14)});
        line({at(0.18, 0.44), at(0.5, 0.12), at(0.82, 0.44)});
    } else if (name == "info.circle") {
        // Uses a thinner stroke than the other symbols. The dot is filled here at once, while the
        // ring and stem wait for the shared stroke below.
        style.width = side * 0.07;
        path = ui::BezierPath::ovalIn(box.insetBy(side * 0.06, side * 0.06));
        line({at(0.5, 0.45), at(0.5, 0.72)});
        canvas.fillPath(ui::BezierPath::ovalIn(CGRect(at(0.45, 0.26), {side * 0.1, side * 0.1})), paint);
    } else {
        // A name not listed here draws nothing.
        return;
    }
    canvas.strokePath(path, paint, style);
}

namespace {

// An image as a view shows it: a template takes `tint`; symbols are drawn as strokes.
void drawImage(Canvas& canvas, const ui::Image& image, const CGRect& rect, const std::optional<ui::Color>& tint,
               const DrawContext& context) {
    // A tint on the image itself makes it a template whatever its rendering mode, and that tint
    // wins over the one the view passes. With neither, the template is black.
    bool templated = image.renderingMode() == ui::ImageRenderingMode::alwaysTemplate || image.tintColor();
    ui::Color colour = image.tintColor() ? *image.tintColor() : tint.value_or(ui::Color::black());
    // Symbols take the colour in any rendering mode, and are handled before the pixels are asked
    // for because they are drawn from their name.
    if (image.isSymbolImage()) {
        drawSymbol(canvas, image.assetName(), rect, context.paint(colour));
        return;
    }
    auto pixels = image.pixels();
    if (!pixels) return;
    if (templated)
        canvas.drawTemplateImage(*pixels, rect, context.paint(colour));
    else
        canvas.drawImage(*pixels, rect);
}

// Natural alignment is the one case that depends on the reading direction; left and right stay as
// they are in right-to-left views.
TextAlignment alignmentOf(ui::TextAlignment alignment, bool rightToLeft) {
    switch (alignment) {
        case ui::TextAlignment::left: return TextAlignment::left;
        case ui::TextAlignment::center: return TextAlignment::center;
        case ui::TextAlignment::right: return TextAlignment::right;
        case ui::TextAlignment::justified: return TextAlignment::justified;
        case ui::TextAlignment::natural: break;
    }
    return rightToLeft ? TextAlignment::right : TextAlignment::left;
}

// Text with attributes as the canvas draws it; fonts scaled by `fontScale`.
TextBlock blockOf(const std::optional<ui::AttributedString>& attributed, const std::optional<std::string>& plain,
                  const ui::Font& font, const ui::Color& colour, double fontScale, const DrawContext& context) {
    TextBlock block;
    // The block's paint carries the caller's colour. A span gets a paint of its own only where its
    // run sets a foreground colour.
    block.paint = context.paint(colour);
    // Attributed text wins whenever it is set, even if it is empty; the plain string is then not
    // looked at.
    if (attributed) {
        const std::string& s = attributed->string();
        for (const auto& run : attributed->runs()) {
            // Run ranges are converted to a byte position and count because substr works on bytes
            // of the UTF-8 string. A run whose range has no such bounds is skipped.
            auto bytes = run.range.utf8Bounds(s);
            if (!bytes) continue;
            const ui::TextAttributes& a = run.attributes;
            ui::Font f = a.font.value_or(font);
            // A run's own font is scaled by the same factor as the default font, so mixed sizes
            // keep their proportions.
            TextSpan span{s.substr(bytes->first, bytes->second), f.withSize(f.pointSize * fontScale)};
            if (a.foregroundColor) span.paint = context.paint(*a.foregroundColor);
            span.kern = a.kern.value_or(0);
            span.baselineOffset = a.baselineOffset.value_or(0);
            span.underline = a.underlineStyle.value_or(0) != 0;
            span.strikethrough = a.strikethroughStyle.value_or(0) != 0;
            // Line spacing belongs to the whole block, so the last run that has a paragraph style
            // decides it.
            if (a.paragraphStyle) block.lineSpacing = a.paragraphStyle->lineSpacing;
            block.spans.push_back(std::move(span));
        }
    } else if (plain && !plain->empty()) {
        block.spans.push_back({*plain, font.withSize(font.pointSize * fontScale)});
    }
    return block;
}

// Lays the text out in `rect`: as many lines as fit its height, centred vertically when `centred`.
// Which lines fit is the text measurer's answer, as the layout that sized the view was.
void drawTextIn(Canvas& canvas, TextBlock block, const CGRect& rect, bool centred) {
    // A block without spans, as blockOf returns for empty text, ends here, so callers need not
    // check for it.
    if (block.spans.empty() || rect.width() <= 0) return;
    ui::TextLayoutRequest request;
    for (const TextSpan& span : block.spans) request.runs.push_back({span.text, span.font, span.kern});
    request.maxWidth = rect.width();
    request.numberOfLines = block.numberOfLines;
    request.lineSpacing = block.lineSpacing;
    ui::TextBox measured = ui::TextMeasurer::current().measure(request);
    // The half point of slack keeps rounding in the measured height from costing a line.
    if (measured.lineCount > 0 && measured.height > rect.height() + 0.5) {
        // Uses the average line height. Three lines measuring 60 give 20 each, so a rect 45 high
        // holds floor(45.5 / 20) = 2. At least one line is kept, even in a rect shorter than a
        // line.
        double line = measured.height / measured.lineCount;
        int fitting = std::max(1, static_cast<int>(std::floor((rect.height() + 0.5) / line)));
        // Zero means no limit, so it is always replaced by the number that fits. A limit that is
        // already tighter stays.
        if (block.numberOfLines == 0 || fitting < block.numberOfLines) block.numberOfLines = fitting;
    }
    // Measured again after the limit is set, so the centring uses the height of the lines that
    // will be drawn. A single line taller than the rect overhangs it equally above and below.
    TextExtents extents = Canvas::measureText(block, rect.width());
    double top = centred ? rect.midY() - extents.logical.height() / 2 : rect.minY();
    canvas.drawText(block, CGRect(rect.minX(), top, rect.width(), extents.logical.height()));
}

// Attributed text aligns as its first paragraph says, as the platform's labels do; a natural
// paragraph leaves the label's own alignment.
ui::TextAlignment labelAlignment(const ui::Label& label) {
    // The length check comes first because attributes(0) needs a first character to read.
    if (auto attributed = label.attributedText(); attributed && attributed->length() > 0) {
        const auto paragraph = attributed->attributes(0).paragraphStyle;
        if (paragraph && paragraph->alignment != ui::TextAlignment::natural) return paragraph->alignment;
    }
    return label.textAlignment;
}

void drawLabel(Canvas& canvas, const ui::Label& label, const DrawContext& context) {
    // The highlight colour counts only while the label is highlighted and has one; otherwise it is
    // the text colour, then the system label colour.
    ui::Color colour = label.isHighlighted && label.highlightedTextColor ? *label.highlightedTextColor
                                                                          : label.textColor().value_or(ui::Color::label());
    // Halves the alpha of the label's default colour. Runs with a foreground colour of their own
    // take that colour in blockOf instead.
    if (!label.isEnabled) colour = colour.withAlphaComponent(colour.alpha() * 0.5);
    TextBlock block = blockOf(label.attributedText(), label.text(), label.font(), colour, label.actualScaleFactor(), context);
    block.alignment = alignmentOf(labelAlignment(label), label.isRightToLeft());
    block.numberOfLines = label.numberOfLines();
    // Only clipping and the two wrapping modes turn the tail mark off, so the head and middle
    // truncation modes also cut at the tail here.
    block.truncatesTail = label.lineBreakMode != ui::LineBreakMode::byClipping &&
                          label.lineBreakMode != ui::LineBreakMode::byWordWrapping &&
                          label.lineBreakMode != ui::LineBreakMode::byCharWrapping;
    drawTextIn(canvas, std::move(block), label.textRect(label.bounds()), true);
}

void drawTextField(Canvas& canvas, const ui::TextField& field, const DrawContext& context) {
    CGRect rect = field.bounds();
    // The side views' frames narrow the text area. In a field 300 wide, a left view ending at 30
    // and a right view starting at 270 leave 240 for the text. The width stops at zero when the
    // two views overlap.
    double left = field.leftView ? field.leftView->frame().maxX() : 0;
    double right = field.rightView ? rect.maxX() - field.rightView->frame().minX() : 0;
    rect = CGRect(rect.minX() + left, rect.minY(), std::max(0.0, rect.width() - left - right), rect.height());
    std::string text = field.text();
    TextBlock block;
    // One bullet is drawn per grapheme, so a character built from several code points counts once.
    // The attributed text is deliberately not passed on: blockOf would prefer it to the bullets
    // and show the real characters.
    if (field.isSecureTextEntry && !text.empty()) {
        std::string dots;
        for (size_t i = 0; i < ui::graphemes(text).size(); ++i) dots += "\u2022";
        block = blockOf(std::nullopt, dots, field.font, field.textColor.value_or(ui::Color::label()), 1, context);
    } else if (!text.empty()) {
        block = blockOf(field.attributedText, text, field.font, field.textColor.value_or(ui::Color::label()), 1, context);
    } else {
        // The placeholder shows only while the text is empty, with the placeholder colour for runs
        // that set none.
        block = blockOf(field.attributedPlaceholder, field.placeholder, field.font, ui::Color::placeholderText(), 1, context);
    }
    block.alignment = alignmentOf(field.textAlignment, field.isRightToLeft());
    block.numberOfLines = 1;
    drawTextIn(canvas, std::move(block), rect, true);
    // Where typing goes, in the field's tint, while it takes the keys.
    if (field.isFirstResponder()) canvas.fillRect(field.caretRect(), context.resolve(field.tintColor()));
}

void drawTextView(Canvas& canvas, const ui::TextView& view, const DrawContext& context) {
    // The container inset comes off all sides first, then the line padding off the left and right
    // only. An edit that changes one must keep the text lined up with the caret.
    CGRect rect = view.textContainerInset.inset(view.bounds()).insetBy(view.lineFragmentPadding, 0);
    TextBlock block = blockOf(view.attributedText(), view.text(), view.font, view.textColor.value_or(ui::Color::label()), 1,
                              context);
    block.alignment = alignmentOf(view.textAlignment, view.isRightToLeft());
    const auto mode = view.textContainer.lineBreakMode;
    block.numberOfLines = view.textContainer.maximumNumberOfLines;
    // Middle truncation is treated as tail truncation; head truncation has its own flag.
    block.truncatesHead = mode == ui::LineBreakMode::byTruncatingHead;
    block.truncatesTail = mode == ui::LineBreakMode::byTruncatingTail || mode == ui::LineBreakMode::byTruncatingMiddle;
    // Draws from the top without going through drawTextIn, so the text is neither centred nor
    // limited to the lines that fit the height.
    if (!block.spans.empty()) canvas.drawText(block, CGRect(rect.minX(), rect.minY(), rect.width(), rect.height()));
    // Where typing goes, in the view's tint, while it takes the keys.
    if (view.isEditable && view.isFirstResponder()) canvas.fillRect(view.caretRect(), context.resolve(view.tintColor()));
}

void drawImageView(Canvas& canvas, const ui::ImageView& view, const DrawContext& context) {
    // A highlighted view without a highlighted image keeps showing its normal one.
    auto image = view.isHighlighted && view.highlightedImage ? view.highlightedImage : view.image();
    if (!image) return;
    drawImage(canvas, *image, view.imageRect(), view.displayedTintColor(), context);
}

void drawSwitch(Canvas& canvas, const ui::Switch& control, const DrawContext& context) {
    CGRect b = control.bounds();
    // The track has a fixed size of 51 by 31, placed at the left edge and centred vertically,
    // whatever the size of the bounds.
    CGRect track(b.minX(), b.midY() - 15.5, 51, 31);
    ui::RGBA on = context.resolve(control.onTintColor.value_or(ui::Color(52 / 255.0, 199 / 255.0, 89 / 255.0)));
    ui::RGBA off = context.style == ui::UserInterfaceStyle::dark ? ui::RGBA{0.22, 0.22, 0.24, 1} : ui::RGBA{0.91, 0.91, 0.92, 1};
    canvas.fillRoundedRect(track, 15.5, control.isOn() ? on : off);
    // The thumb keeps a margin of 2 inside the track: with the track starting at 0 it covers 2 to
    // 29 when off and 22 to 49 when on.
    CGRect thumb(control.isOn() ? track.maxX() - 29 : track.minX() + 2, track.minY() + 2, 27, 27);
    canvas.drawShadow(ui::BezierPath::ovalIn(thumb), {ui::RGBA{0, 0, 0, 0.2}, {0, 2}, 4});
    canvas.fillPath(ui::BezierPath::ovalIn(thumb), context.resolve(control.thumbTintColor.value_or(ui::Color::whiteColor())));
}

void drawSlider(Canvas& canvas, const ui::Slider& slider, const DrawContext& context) {
    CGRect b = slider.bounds();
    double span = slider.maximumValue - slider.minimumValue;
    // A range that is empty or reversed puts the knob at the start and avoids a division by zero.
    // A value outside the range stops at the nearer end.
    double fraction = span > 0 ? std::clamp((slider.value() - slider.minimumValue) / span, 0.0, 1.0) : 0;
    // The knob's centre travels the width less one knob, so it stays inside the bounds at both
    // ends. For a width of 228 and a fraction of 0.5, x is 14 + 0.5 * 200 = 114.
    double thumb = 28, x = b.minX() + thumb / 2 + fraction * std::max(0.0, b.width() - thumb);
    CGRect track(b.minX(), b.midY() - 2, b.width(), 4);
    canvas.fillRoundedRect(track, 2, context.resolve(slider.maximumTrackTintColor.value_or(ui::Color(0.47, 0.47, 0.5, 0.2))));
    // The filled part ends at the knob's centre, so the knob drawn afterwards hides its rounded
    // end.
    canvas.fillRoundedRect(CGRect(track.minX(), track.minY(), x - track.minX(), 4), 2,
                           context.resolve(slider.minimumTrackTintColor.value_or(slider.tintColor())));
    CGRect knob(x - thumb / 2, b.midY() - thumb / 2, thumb, thumb);
    canvas.drawShadow(ui::BezierPath::ovalIn(knob), {ui::RGBA{0, 0, 0, 0.25}, {0, 2}, 4});
    canvas.fillPath(ui::BezierPath::ovalIn(knob), context.resolve(slider.thumbTintColor.value_or(ui::Color::whiteColor())));
}

void drawProgress(Canvas& canvas, const ui::ProgressView& progress, const DrawContext& context) {
    CGRect b = progress.bounds();
    double radius = b.height() / 2;
    canvas.fillRoundedRect(b, radius, context.resolve(progress.trackTintColor.value_or(ui::Color(0.47, 0.47, 0.5, 0.2))));
    // Progress beyond 0 to 1 is clamped, so the bar never runs past its track.
    double width = b.width() * std::clamp(static_cast<double>(progress.progress()), 0.0, 1.0);
    canvas.fillRoundedRect(CGRect(b.minX(), b.minY(), width, b.height()), radius,
                           context.resolve(progress.progressTintColor.value_or(progress.tintColor())));
}

void drawPageControl(Canvas& canvas, const ui::PageControl& control, const DrawContext& context) {
    int pages = control.numberOfPages();
    if (pages <= 0 || (pages == 1 && control.hidesForSinglePage)) return;
    const CGRect b = control.bounds();
    const double radius = control.resolvedIndicatorCornerRadius();
    const double border = control.indicatorBorderWidth;
    auto dot = [&](const CGRect& rect, const ui::Color& colour) {
        canvas.fillRoundedRect(rect, radius, context.resolve(colour));
        // A stroke straddles its path, so insetting by half the border width keeps its outer edge
        // on the dot's rect.
        if (border > 0 && control.indicatorBorderColor)
            canvas.strokePath(ui::BezierPath::roundedRect(rect.insetBy(border / 2, border / 2), radius),
                              context.resolve(*control.indicatorBorderColor), {.width = border});
    };
    for (int i = 0; i < pages; ++i)
        dot(control.indicatorRect(i, b), control.pageIndicatorTintColor.value_or(ui::Color::white(1, 0.3)));
    // The current dot over the others, where the control's progress puts it.
    dot(control.indicatorRect(control.progress(), b), control.currentPageIndicatorTintColor.value_or(ui::Color::white(1)));
}

void drawActivityIndicator(Canvas& canvas, const ui::ActivityIndicatorView& indicator, const DrawContext& context) {
    // A stopped indicator that does not hide itself is still drawn, with the same spokes as a
    // running one.
    if (!indicator.isAnimating() && indicator.hidesWhenStopped()) return;
    CGRect b = indicator.animationRect();
    double radius = std::min(b.width(), b.height()) / 2;
    ui::RGBA colour = context.resolve(indicator.color.value_or(ui::Color::gray()));
    // Eight spokes stand 45 degrees apart, each from 0.45 to 0.9 of the radius. Spoke 0 points
    // right with a quarter of the colour's alpha, and the alpha rises evenly to the full value at
    // spoke 7.
    for (int i = 0; i < 8; ++i) {
        double angle = i * M_PI / 4, c = std::cos(angle), s = std::sin(angle);
        ui::BezierPath spoke;
        spoke.move({b.midX() + c * radius * 0.45, b.midY() + s * radius * 0.45});
        spoke.addLine({b.midX() + c * radius * 0.9, b.midY() + s * radius * 0.9});
        canvas.strokePath(spoke, withAlpha(colour, 0.25 + 0.75 * i / 7), {.width = radius * 0.18, .cap = LineCap::round});
    }
}

void drawVisualEffect(Canvas& canvas, const ui::VisualEffectView& view) {
    double fraction = view.effectFraction();
    auto effect = view.effect();
    // Without an effect, or with its fraction at zero, the view leaves what is behind it
    // untouched.
    if (fraction <= 0 || !effect) return;
    canvas.save();
    canvas.clipRect(view.bounds());
    // Works on what the canvas already holds, so the views behind must be painted first, and the
    // tint must follow the blur. Both scale with the fraction: at 0.5 the blur amount is 10 and
    // the default tint's alpha is 0.15.
    canvas.blur(view.bounds(), 20 * fraction);
    using Style = ui::BlurEffect::Style;
    ui::RGBA tint{1, 1, 1, 0.3};
    switch (effect->style) {
        case Style::extraLight: tint = {1, 1, 1, 0.6}; break;
        case Style::dark:
        case Style::systemMaterialDark:
        case Style::systemThickMaterialDark:
        case Style::systemChromeMaterialDark: tint = {0.1, 0.1, 0.1, 0.6}; break;
        // Styles not listed keep the light tint set above.
        default: break;
    }
    canvas.fillRect(view.bounds(), withAlpha(tint, fraction));
    canvas.restore();
}

void drawButtonBackground(Canvas& canvas, const ui::Button& button, const DrawContext& context) {
    // Paints the background image only. No tint is passed, so a template background without a tint
    // of its own comes out black.
    if (auto image = button.currentBackgroundImage()) drawImage(canvas, *image, button.bounds(), std::nullopt, context);
}

// The content a view's own class shows, in its bounds coordinates.
void drawContent(Canvas& canvas, const ui::View& view, const DrawContext& context) {
    // The list is copied under the lock and run without it. A painter may add another painter or
    // draw other views, which comes back here, and locking the same std::mutex twice on one thread
    // is not allowed.
    std::vector<ContentPainter> custom;
    {
        std::lock_guard lock(paintersMutex);
        custom = painters();
    }
    // The first painter to return true has drawn the view, and the built-in drawing below is
    // skipped.
    for (auto it = custom.rbegin(); it != custom.rend(); ++it)
        if ((*it)(canvas, view, context)) return;
    // The first cast that succeeds decides, so a class derived from another one in this chain has
    // to be tested before its base. A view matching none shows only what its layer draws.
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return drawLabel(canvas, *label, context);
    if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) return drawImageView(canvas, *image, context);
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) return drawTextField(canvas, *field, context);
    if (auto* text = dynamic_cast<const ui::TextView*>(&view)) return drawTextView(canvas, *text, context);
    if (auto* toggle = dynamic_cast<const ui::Switch*>(&view)) return drawSwitch(canvas, *toggle, context);
    if (auto* slider = dynamic_cast<const ui::Slider*>(&view)) return drawSlider(canvas, *slider, context);
    if (auto* progress = dynamic_cast<const ui::ProgressView*>(&view)) return drawProgress(canvas, *progress, context);
    if (auto* pages = dynamic_cast<const ui::PageControl*>(&view)) return drawPageControl(canvas, *pages, context);
    if (auto* spinner = dynamic_cast<const ui::ActivityIndicatorView*>(&view))
        return drawActivityIndicator(canvas, *spinner, context);
    if (auto* blur = dynamic_cast<const ui::VisualEffectView*>(&view)) return drawVisualEffect(canvas, *blur);
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return drawButtonBackground(canvas, *button, context);
    if (auto* animation = dynamic_cast<const ui::AnimationView*>(&view)) return drawAnimationView(canvas, *animation);
}

void drawLayerContents(Canvas& canvas, const ui::Layer& layer, const DrawContext& context) {
    CGRect bounds = layer.bounds();
    if (auto* gradient = dynamic_cast<const ui::GradientLayer*>(&layer)) {
        // A gradient without colours paints nothing, though the layer's background may still show.
        if (!gradient->colors.empty()) {
            std::vector<ui::RGBA> colours;
            for (const auto& c : gradient->colors) colours.push_back(context.resolve(c));
            canvas.fillRoundedRect(bounds, layer.cornerRadius(),
                                   LinearGradient::inRect(colours, bounds, gradient->startPoint, gradient->endPoint,
                                                          gradient->locations),
                                   layer.maskedCorners);
        }
    } else if (auto* shape = dynamic_cast<const ui::ShapeLayer*>(&layer)) {
        if (shape->path) {
            // The fill goes first so that the stroke, half of which lies inside the path, stays
            // visible at its full width.
            if (shape->fillColor) canvas.fillPath(*shape->path, context.resolve(*shape->fillColor));
            if (shape->strokeColor) {
                StrokeStyle style{.width = shape->lineWidth, .dash = shape->lineDashPattern};
                style.cap = shape->lineCap == ui::LineCap::round    ? LineCap::round
                            : shape->lineCap == ui::LineCap::square ? LineCap::square
                                                                    : LineCap::butt;
                style.trimStart = shape->strokeStart();
                style.trimEnd = shape->strokeEnd();
                canvas.strokePath(*shape->path, context.resolve(*shape->strokeColor), style);
            }
        }
    } else if (auto* player = dynamic_cast<const ui::PlayerLayer*>(&layer)) {
        drawPlayerLayer(canvas, *player);
    }
    // A separate test, not another branch, so named contents are drawn over a gradient, shape or
    // video on the same layer.
    if (!layer.contentsName.empty()) {
        if (auto image = ui::Image::named(layer.contentsName)) {
            CGSize size = image->size();
            // Any gravity not handled below stretches the image to the bounds. So does an aspect
            // gravity when the image has no size, which would otherwise divide by zero.
            CGRect rect = bounds;
            if (layer.contentsGravity == "center")
                rect = CGRect(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
            else if ((layer.contentsGravity == "resizeAspect" || layer.contentsGravity == "resizeAspectFill") &&
                     size.width > 0 && size.height > 0) {
                double sx = bounds.width() / size.width, sy = bounds.height() / size.height;
                // The smaller ratio shows the whole image and the larger covers the bounds. An
                // image of 200 by 50 in bounds of 100 by 100 has ratios 0.5 and 2, giving 100 by
                // 25 or 400 by 100. The overhang is cut only if the layer clips.
                double k = layer.contentsGravity == "resizeAspect" ? std::min(sx, sy) : std::max(sx, sy);
                rect = CGRect(bounds.midX() - size.width * k / 2, bounds.midY() - size.height * k / 2, size.width * k,
                              size.height * k);
            }
            drawImage(canvas, *image, rect, std::nullopt, context);
        }
    }
}

// A layer's looks around `inside` (its own contents, sublayers and, for a view, its subviews).
void drawLayerTree(Canvas& canvas, const ui::Layer& layer, const DrawContext& context,
                   const std::function<void()>& inside) {
    // Skips the whole subtree, as sublayers and subviews are only reached through `inside`.
    if (layer.isHidden() || layer.opacity() <= 0) return;
    canvas.save();
    enterLayer(canvas, layer);
    CGRect bounds = layer.bounds();
    // Only a layer that clips is known to draw nothing outside its bounds.
    if (layer.masksToBounds && !canvas.isVisible(bounds)) {
        canvas.restore();
        return;
    }
    // The layer is gathered into a group and faded once as a whole. Fading each part separately
    // would let overlapping children show through one another.
    bool faded = layer.opacity() < 1;
    auto mask = layer.mask();
    if (faded) canvas.beginLayer();
    // The mask's group is begun last and so must be ended first: the picture is cut, then faded.
    // Both conditions are kept in locals so each begin has its matching end.
    if (mask) canvas.beginLayer();

    // A shadow needs a shape to fall from, either an explicit path or a background. It is drawn
    // before the background and outside the clip, so it can spread beyond the bounds.
    if (layer.shadowOpacity > 0 && layer.shadowColor && (layer.shadowPath || layer.backgroundColor())) {
        ui::BezierPath path = layer.shadowPath ? *layer.shadowPath : outline(bounds, layer.cornerRadius(), layer.maskedCorners);
        canvas.drawShadow(path, {withAlpha(context.resolve(*layer.shadowColor), layer.shadowOpacity), layer.shadowOffset,
                                 layer.shadowRadius});
    }
    if (auto background = layer.backgroundColor())
        canvas.fillRoundedRect(bounds, layer.cornerRadius(), context.paint(*background), layer.maskedCorners);
    // This inner save limits the clip to the contents and children; the restore after them lets
    // the border be drawn unclipped.
    canvas.save();
    if (layer.masksToBounds) canvas.clipPath(outline(bounds, layer.cornerRadius(), layer.maskedCorners));
    drawLayerContents(canvas, layer, context);
    if (inside) inside();
    // The first copy has already been drawn by `inside`. Only the sublayers are repeated, not the
    // layer's own background or contents.
    if (auto* replicator = dynamic_cast<const ui::ReplicatorLayer*>(&layer)) {
        // Copies after the first, each a step further along the instance transform.
        for (int copy = 1; copy < replicator->instanceCount; ++copy) {
            canvas.save();
            // Applies the transform once per step, so it accumulates: a shift of (10, 0) with an
            // instance count of 4 puts the further copies at 10, 20 and 30.
            for (int step = 0; step < copy; ++step) canvas.concat(replicator->instanceTransform);
            for (const auto& sublayer : layer.sublayers()) drawLayer(canvas, *sublayer, context);
            canvas.restore();
        }
    }
    canvas.restore();
    // Drawn after the children, so the border lies on top of them.
    if (layer.borderWidth > 0 && layer.borderColor)
        canvas.strokeInsideRoundedRect(bounds, layer.cornerRadius(), layer.borderWidth, context.paint(*layer.borderColor),
                                       layer.maskedCorners);

    if (mask) {
        // The mask layer's alpha, drawn in this layer's coordinates, cuts the picture.
        ui::AffineTransform toCanvas = canvas.currentTransform();
        // The length of the transformed x axis gives the enlargement even under rotation: scaled
        // by 2 and turned 45 degrees, a and b are both about 1.414 and the result is 2. The mask
        // is rendered at that higher resolution to keep its edge sharp, and never below the
        // canvas's own scale.
        double magnification = std::max(1.0, std::hypot(toCanvas.a, toCanvas.b));
        Canvas maskCanvas(bounds.width(), bounds.height(), canvas.scale() * magnification);
        // The mask's position is in this layer's coordinates, so the bounds' origin has to move to
        // the corner of the mask canvas.
        maskCanvas.translate(-bounds.minX(), -bounds.minY());
        drawLayer(maskCanvas, *mask, context);
        canvas.endLayerMasked(maskCanvas.image(), bounds);
    }
    // Ends the outermost group, opened before the mask's, and applies the opacity to the finished
    // picture.
    if (faded) canvas.endLayer(layer.opacity());
    canvas.restore();
}

}  // namespace

// Sublayers are drawn in list order, so later ones lie on top. They keep the caller's context, as
// layers have no traits to change it.
void drawLayer(Canvas& canvas, const ui::Layer& layer, const DrawContext& context) {
    drawLayerTree(canvas, layer, context, [&] {
        for (const auto& sublayer : layer.sublayers()) drawLayer(canvas, *sublayer, context);
    });
}

void drawView(Canvas& canvas, const ui::View& view, const DrawContext& inherited) {
    // Each view's own traits: overrides on views and controllers below the window apply.
    DrawContext context = inherited;
    context.style = view.traitCollection().userInterfaceStyle;
    // The order from back to front is the view's content, its layer's sublayers, then its
    // subviews. Both lists are drawn in full, so a subview's layer that also stood among the
    // sublayers would be painted twice.
    drawLayerTree(canvas, *view.layer(), context, [&] {
        drawContent(canvas, view, context);
        for (const auto& sublayer : view.layer()->sublayers()) drawLayer(canvas, *sublayer, context);
        for (const auto& subview : view.subviews()) drawView(canvas, *subview, context);
    });
}

namespace {

// A scale of zero or less stands for the main screen's scale.
double screenScale(double scale) { return scale > 0 ? scale : ui::Screen::main().scale(); }

DrawContext contextOf(const ui::View& view) { return {view.traitCollection().userInterfaceStyle}; }

// The switch has no default label, so a compiler that checks enum switches can point out a newly
// added key type. The default key leaves the switch and gets "return".
const char* returnKeyTitle(ui::ReturnKeyType type) {
    switch (type) {
        case ui::ReturnKeyType::done: return "done";
        case ui::ReturnKeyType::go: return "go";
        case ui::ReturnKeyType::next: return "next";
        case ui::ReturnKeyType::search: return "search";
        case ui::ReturnKeyType::send: return "send";
        case ui::ReturnKeyType::defaultKey: break;
    }
    return "return";
}

// The phone's keyboard along the bottom of the screen, as tall as the keyboard notifications said:
// the number pad (digits with their letters) or the letter keys, above the home indicator's strip.
void drawKeyboard(Canvas& canvas, const ui::Keyboard::Keys& keys, ui::UserInterfaceStyle screenStyle) {
    const ui::Screen& screen = ui::Screen::main();
    const CGRect bounds = screen.bounds();
    const double height = screen.keyboardHeight;
    const CGRect area(0, bounds.height() - height, bounds.width(), height);
    // An explicit dark appearance wins; the default one follows the style passed in, which
    // renderScreen takes from the last window drawn. Any other appearance is light.
    const bool dark = keys.appearance == ui::KeyboardAppearance::dark ||
                      (keys.appearance == ui::KeyboardAppearance::defaultAppearance && screenStyle == ui::UserInterfaceStyle::dark);
    const DrawContext context{dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light};
    canvas.fillRect(area, dark ? ui::RGBA{0.17, 0.17, 0.17, 1} : ui::RGBA{0.82, 0.83, 0.86, 1});
    const ui::RGBA key = dark ? ui::RGBA{0.42, 0.42, 0.42, 1} : ui::RGBA{1, 1, 1, 1};
    const ui::RGBA special = dark ? ui::RGBA{0.27, 0.27, 0.27, 1} : ui::RGBA{0.67, 0.69, 0.73, 1};
    const ui::Color ink = dark ? ui::Color::whiteColor() : ui::Color(0, 0, 0);
    // The keys take the keyboard less the home indicator's strip below them.
    const CGRect keysArea(area.minX(), area.minY(), area.width(), height - screen.safeAreaInsets().bottom);
    // Goes through blockOf and drawTextIn like a label, as one line centred in both directions.
    auto text = [&](const std::string& shown, double size, const CGRect& rect) {
        TextBlock block = blockOf(std::nullopt, shown, ui::Font::systemFont(size), ink, 1, context);
        block.alignment = TextAlignment::center;
        block.numberOfLines = 1;
        drawTextIn(canvas, std::move(block), rect, true);
    };
    auto cap = [&](const CGRect& rect, const ui::RGBA& colour) {
        // A shadow with no blur, offset by 1, gives the hard lower edge of a key. It has to be
        // drawn before the key that covers the rest of it.
        canvas.drawShadow(ui::BezierPath::roundedRect(rect, 5), {ui::RGBA{0, 0, 0, 0.3}, {0, 1}, 0});
        canvas.fillRoundedRect(rect, 5, colour);
    };
    if (keys.isNumberPad()) {
        static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""};
        static const char* const letters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ", "", "", ""};
        // Three columns share the width with four gaps and four rows share the height with five,
        // counting the outer margins. A width of 390 gives keys of (390 - 24) / 3 = 122.
        const double gap = 6, width = (keysArea.width() - 4 * gap) / 3, rowHeight = (keysArea.height() - 5 * gap) / 4;
        for (int i = 0; i < 12; ++i) {
            const CGRect rect(keysArea.minX() + gap + (i % 3) * (width + gap), keysArea.minY() + gap + (i / 3) * (rowHeight + gap),
                              width, rowHeight);
            // The last cell is the delete key, drawn without a cap. It must be tested before the
            // blank check, because its digit entry is empty too.
            if (i == 11) {
                // Insetting by half the size less 14 leaves a square of 28 in the middle of the
                // cell.
                drawSymbol(canvas, "delete.left", rect.insetBy(width / 2 - 14, rowHeight / 2 - 14), context.paint(ink));
                continue;
            }
            // The cell to the left of the zero stays empty.
            if (!*digits[i]) continue;
            cap(rect, key);
            const bool lettered = *letters[i];
            // With letters below it, the digit is centred in the upper 70 percent of the key. The
            // letters take the band from 58 to 92 percent, and the overlap of the two rects brings
            // the lines closer together.
            text(digits[i], 25, lettered ? CGRect(rect.minX(), rect.minY(), rect.width(), rect.height() * 0.7) : rect);
            if (lettered) text(letters[i], 10, CGRect(rect.minX(), rect.minY() + rect.height() * 0.58, rect.width(), rect.height() * 0.34));
        }
        return;
    }
    static const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // The key width is set by the ten-letter row, with margins of 3 and nine gaps: a width of 390
    // gives (390 - 6 - 54) / 10 = 33. Row heights are fixed here and do not stretch with the
    // keyboard as the number pad's do.
    const double gap = 6, unit = (keysArea.width() - 3 * 2 - 9 * gap) / 10, rowHeight = 42, rowGap = 12;
    double y = keysArea.minY() + 10;
    // y moves on in the loop header, so after the last letter row it already stands at the bottom
    // row drawn below.
    for (int r = 0; r < 3; ++r, y += rowHeight + rowGap) {
        const auto& row = rows[r];
        const double used = row.size() * unit + (row.size() - 1) * gap;
        // Shorter rows keep the same key width and are centred. At a width of 390 the nine-letter
        // row uses 345 and starts at 22.5.
        double x = (keysArea.width() - used) / 2;
        for (char c : row) {
            CGRect rect(x, y, unit, rowHeight);
            cap(rect, key);
            text(std::string(1, c), 22, rect);
            x += unit + gap;
        }
        if (r == 2) {
            // Shift and delete fill what the centred third row leaves free, less the margin of 3
            // and a double gap. At a width of 390 that row starts at 61.5, so each is 46.5 wide.
            const double side = (keysArea.width() - used) / 2 - 3 - gap * 2;
            const CGRect shift(3, y, side, rowHeight), erase(keysArea.width() - 3 - side, y, side, rowHeight);
            cap(shift, special);
            cap(erase, special);
            drawSymbol(canvas, "shift", shift.insetBy(side / 2 - 11, rowHeight / 2 - 11), context.paint(ink));
            drawSymbol(canvas, "delete.left", erase.insetBy(side / 2 - 12, rowHeight / 2 - 12), context.paint(ink));
        }
    }
    const double side = unit * 2.5;
    const CGRect numbers(3, y, side, rowHeight), enter(keysArea.width() - 3 - side, y, side, rowHeight);
    // The space bar takes what is left between the side keys and their gaps. At a width of 390 the
    // side keys are 82.5 wide and it runs from 91.5 to 298.5.
    const CGRect space(numbers.maxX() + gap, y, enter.minX() - gap - numbers.maxX() - gap, rowHeight);
    cap(numbers, special);
    cap(space, key);
    cap(enter, special);
    text("123", 16, numbers);
    text("space", 16, space);
    text(returnKeyTitle(keys.returnKey), 16, enter);
}

}  // namespace

Canvas renderView(const ui::View& view, double scale) {
    CGRect bounds = view.bounds();
    Canvas canvas(bounds.width(), bounds.height(), screenScale(scale));
    // Undo what placing the view in its superview does, so its bounds' origin lands at the corner.
    const ui::Layer& layer = *view.layer();
    // Applies the inverse of each step of enterLayer in the opposite order. When drawView then
    // enters the layer, position, transform and anchor cancel, and only the shift of the bounds'
    // origin remains. The view is drawn with its frames as they stand; unlike renderScreen, no
    // layout is run first.
    canvas.translate(layer.anchorPoint().x * bounds.width(), layer.anchorPoint().y * bounds.height());
    if (!layer.transform().isIdentity()) canvas.concat(layer.transform().inverted());
    canvas.translate(-layer.position().x, -layer.position().y);
    drawView(canvas, view, contextOf(view));
    return canvas;
}

Canvas renderScreen(double scale) {
    const ui::Screen& screen = ui::Screen::main();
    CGRect bounds = screen.bounds();
    // Starts from opaque black, which shows wherever no window covers the screen.
    Canvas canvas(bounds.width(), bounds.height(), screenScale(scale), ui::RGBA{0, 0, 0, 1});
    auto style = ui::UserInterfaceStyle::light;
    for (const auto& window : ui::Window::visibleWindows()) {
        // Layout has to come before drawing, so the frames the drawing reads are up to date.
        window->layoutIfNeeded();
        drawView(canvas, *window, contextOf(*window));
        // Left holding the style of the last window drawn, for the keyboard; with no windows it
        // stays light.
        style = contextOf(*window).style;
    }
    // The keyboard is the system's, above every window of the app.
    if (auto keys = ui::Keyboard::shownKeys()) drawKeyboard(canvas, *keys, style);
    return canvas;
}

namespace {

// Snapshots of views show their picture wherever the renderer is part of the program.
const bool snapshotsShowPictures = [] {
    ui::View::setSnapshotDrawer([](const ui::View& view) { return imageOfView(view); });
    return true;
}();

}  // namespace

std::shared_ptr<ui::Image> imageOfView(const ui::View& view, double scale) {
    Canvas canvas = renderView(view, scale);
    // Passes on the canvas's scale and not the argument, which may be zero to ask for the
    // screen's.
    return ui::Image::fromPixels(canvas.image(), canvas.scale());
}

std::shared_ptr<ui::Image> gradientImage(const std::vector<ui::Color>& colors, const CGRect& bounds, double scale) {
    // Draws a temporary gradient layer that belongs to no view, so the same code paints it as on
    // screen.
    auto layer = ui::GradientLayer::make();
    layer->setFrame(bounds);
    layer->colors = colors;
    Canvas canvas(bounds.width(), bounds.height(), screenScale(scale));
    // setFrame places the layer at the bounds' origin, and this shift brings it back to the canvas
    // corner: bounds starting at (20, 10) are moved by (-20, -10).
    canvas.translate(-bounds.minX(), -bounds.minY());
    // There is no view to take traits from, so the colours are resolved with the default context.
    drawLayer(canvas, *layer, {});
    return ui::Image::fromPixels(canvas.image(), canvas.scale());
}

}  // namespace render
