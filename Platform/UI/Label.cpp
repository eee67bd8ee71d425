/*
 * Holds a label's text, either plain or attributed, and works out its size by measuring that text.
 * The size, baseline, line count and shrink-to-fit answers all go through layoutRequest, which
 * turns the text into font runs for the current TextMeasurer. Changes to text, font or line
 * settings invalidate the intrinsic size; a wrapping label also does so when its width changes,
 * since its height depends on it.
 */
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Label.hpp"

#include <cmath>

namespace ui {

Label::Label(const CGRect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::optional<std::string> Label::text() const {
    if (attributed_) return attributed_->string();
    return text_;
}

// Plain and attributed text exclude each other: each setter clears the other's storage, because
// text() and layoutRequest look at the attributed string first and would otherwise keep showing
// the old one.
void Label::setText(std::optional<std::string> text) {
    foundation::assertOnMain("Label::setText");
    text_ = std::move(text);
    attributed_.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    foundation::assertOnMain("Label::setAttributedText");
    attributed_ = std::move(text);
    text_.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    invalidateIntrinsicContentSize();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    invalidateIntrinsicContentSize();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    preferredMaxLayoutWidth_ = width;
    invalidateIntrinsicContentSize();
}

TextLayoutRequest Label::layoutRequest(double maxWidth, double scale) const {
    TextLayoutRequest request;
    // Zero or a negative width means unbounded, which callers use to ask for the unwrapped width.
    request.maxWidth = maxWidth > 0 ? maxWidth : INFINITY;
    request.numberOfLines = numberOfLines_;
    if (attributed_) {
        const std::string& s = attributed_->string();
        for (const auto& run : attributed_->runs()) {
            auto bytes = run.range.utf8Bounds(s);
            // A run whose range does not map onto the string's bytes is left out of the
            // measurement.
            if (!bytes) continue;
            Font f = run.attributes.font.value_or(font_);
            request.runs.push_back({s.substr(bytes->first, bytes->second), f.withSize(f.pointSize * scale),
                                    run.attributes.kern.value_or(0)});
            // The request has one line spacing for the whole text, so the last run with a
            // paragraph style decides it.
            if (run.attributes.paragraphStyle) request.lineSpacing = run.attributes.paragraphStyle->lineSpacing;
        }
    } else if (text_ && !text_->empty()) {
        request.runs.push_back({*text_, font_.withSize(font_.pointSize * scale), 0});
    }
    return request;
}

TextBox Label::measure(double width) const {
    auto request = layoutRequest(width);
    // Empty text gives a default box without asking the measurer.
    if (request.runs.empty()) return {};
    return TextMeasurer::current().measure(request);
}

double Label::actualScaleFactor() const {
    if (!adjustsFontSize_ || bounds().width() <= 0) return 1;
    double width = bounds().width();
    auto fits = [&](double scale) {
        // One line is measured unbounded, so its full width can be compared with the label's;
        // wrapped text is measured at the label's width, where truncation also tells that it does
        // not fit.
        auto request = layoutRequest(numberOfLines_ == 1 ? 0 : width, scale);
        if (request.runs.empty()) return true;
        TextBox box = TextMeasurer::current().measure(request);
        return box.width <= width + 1e-9 && !box.truncated();
    };
    if (fits(1)) return 1;
    double floor = minimumScaleFactor > 0 ? minimumScaleFactor : 0;
    // Half-point font steps, largest first.
    double size = font_.pointSize;
    // At 17 points with a minimum factor of 0.5, this tries 17, 16.5, 16 and so on while above
    // 8.5; if 16 fits, the result is 16/17, and if nothing does, 0.5.
    for (double points = std::floor(size * 2) / 2; points > size * floor; points -= 0.5)
        if (fits(points / size)) return points / size;
    return floor > 0 ? floor : 0.5 / size;
}

int Label::numberOfVisibleLines() const {
    auto request = layoutRequest(bounds().width());
    // Lifts the line limit, so the count is of the lines the whole text needs at this width, even
    // beyond numberOfLines_.
    request.numberOfLines = 0;
    if (request.runs.empty()) return 0;
    TextBox box = TextMeasurer::current().measure(request);
    double line = font_.lineHeight();
    // The small subtraction keeps rounding noise from adding a line: a ratio of 2.0000000001 still
    // gives 2.
    return line > 0 ? static_cast<int>(std::ceil(box.height / line - 1e-9)) : box.lineCount;
}

CGSize Label::intrinsicContentSize() const {
    if (preferredMaxLayoutWidth_ > 0 || numberOfLines_ == 1 || bounds().width() <= 0) {
        TextBox box = measure(preferredMaxLayoutWidth_);
        return {std::ceil(box.width), std::ceil(box.height)};
    }
    // Wrapping at the width it has: as wide as its text asks, never only as wide as the width an
    // earlier text was given (a longer text would break there although it fits), and as tall as the
    // text is at the width it has; once the layout gives it a new width it measures again.
    TextBox own = measure(0), atWidth = measure(bounds().width());
    return {std::ceil(own.width), std::ceil(atWidth.height)};
}

CGSize Label::sizeThatFits(CGSize size) const {
    TextBox box = measure(numberOfLines_ == 1 ? 0 : size.width);
    return {std::ceil(box.width), std::ceil(box.height)};
}

std::optional<std::pair<CGFloat, CGFloat>> Label::baselineOffsets() const {
    TextBox box = measure(numberOfLines_ == 1 ? 0 : bounds().width());
    if (box.lineCount == 0) {
        FontMetrics m = TextMeasurer::current().metrics(font_);
        return std::make_pair(m.ascender, -m.descender);
    }
    // The bottom offset is taken from the rounded-up height, matching the height reported as
    // intrinsic: height 40.3 with the last baseline at 36 gives 5.
    return std::make_pair(box.firstBaseline, std::ceil(box.height) - box.lastBaseline);
}

std::string Label::outlineText() const { return text().value_or(""); }

// Only a width change counts, so a new height resulting from the invalidation does not trigger
// another one.
void Label::layoutSizeDidChange(CGSize oldSize) {
    // A wrapping label's height follows its width.
    if (numberOfLines_ != 1 && preferredMaxLayoutWidth_ <= 0 && oldSize.width != bounds().width())
        invalidateIntrinsicContentSize();
}

}  // namespace ui
