#pragma once

#include <optional>
#include <string>

#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

// Text shown as is. Its intrinsic size is the measured text (at its width when it wraps), and
// shrink-to-fit picks the largest font scale, down to the minimum, at which the text fits.
class Label : public View {
public:
    explicit Label(const CGRect& frame = CGRect());
    static std::shared_ptr<Label> make() { return std::make_shared<Label>(); }

    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    std::optional<AttributedString> attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);
    Font font() const { return font_; }
    void setFont(const Font& font);
    std::optional<Color> textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); }
    std::optional<Color> highlightedTextColor;
    TextAlignment textAlignment = TextAlignment::natural;
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode = LineBreakMode::byTruncatingTail;
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumScaleFactor = 0;
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);
    bool isEnabled = true;
    bool isHighlighted = false;

    // The text as runs for the measurer, at `scale` of its fonts.
    TextLayoutRequest layoutRequest(double maxWidth, double scale = 1) const;
    // The box the text takes within `width` (0: unbounded) under the line limit.
    TextBox measure(double width) const;
    // Font scale shrink-to-fit arrives at in the current bounds (1 when it is off or not needed).
    double actualScaleFactor() const;
    // Lines the text occupies at the current width, before the line limit.
    int numberOfVisibleLines() const;
    // Override to draw in a different rectangle (inset labels); the rectangle text is placed in.
    virtual CGRect textRect(const CGRect& bounds) const { return bounds; }
    virtual void drawText(const CGRect& rect) { (void)rect; }

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    std::optional<std::pair<CGFloat, CGFloat>> baselineOffsets() const override;
    std::string className() const override { return "Label"; }
    bool isAccessibilityElementByDefault() const override { return true; }
    std::string outlineText() const override;

protected:
    void layoutSizeDidChange() override;

private:
    std::optional<std::string> text_;
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    std::optional<Color> textColor_ = Color::label();
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;
    double preferredMaxLayoutWidth_ = 0;
};

}  // namespace ui
