#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSRange.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/EdgeInsets.hpp"
#include "Platform/UI/Font.hpp"

namespace ui {

enum class TextAlignment { natural, left, center, right, justified };
enum class LineBreakMode { byWordWrapping, byCharWrapping, byClipping, byTruncatingHead, byTruncatingTail, byTruncatingMiddle };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    double lineSpacing = 0;
    double lineHeightMultiple = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
    bool operator==(const ParagraphStyle&) const = default;
};

struct TextShadow {
    CGSize offset;
    double blurRadius = 0;
    std::optional<Color> color;
    bool operator==(const TextShadow&) const = default;
};

// The attribute kinds text can carry; unset fields are absent.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<int> ligature;
    std::optional<double> kern;
    std::optional<int> strikethroughStyle;
    std::optional<Color> strikethroughColor;
    std::optional<int> underlineStyle;
    std::optional<Color> underlineColor;
    std::optional<Color> strokeColor;
    std::optional<double> strokeWidth;
    std::optional<TextShadow> shadow;
    std::optional<double> baselineOffset;
    std::optional<double> obliqueness;
    std::optional<double> expansion;
    std::optional<std::string> link;

    // Fields set in `other` replace these.
    void merge(const TextAttributes& other);
    bool empty() const { return *this == TextAttributes{}; }
    bool operator==(const TextAttributes&) const = default;
};

// Text with attributes over UTF-16 ranges (the unit ranges count in).
class AttributedString {
public:
    struct Run {
        foundation::NSRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    int64_t length() const { return static_cast<int64_t>(units_.size()); }

    // Replace, or add to, the attributes of a range; ranges past the end trap.
    void setAttributes(const TextAttributes& attributes, foundation::NSRange range);
    void addAttributes(const TextAttributes& attributes, foundation::NSRange range);
    void removeAttributes(foundation::NSRange range);
    // Adds to the first occurrence of `text`; false when it does not occur.
    bool addAttributesToFirstOccurrence(const TextAttributes& attributes, const std::string& text);
    void append(const AttributedString& other);
    void append(const std::string& text, const TextAttributes& attributes = {});

    TextAttributes attributes(int64_t index, foundation::NSRange* effectiveRange = nullptr) const;
    // Maximal runs of equal attributes, in order.
    std::vector<Run> runs() const;
    AttributedString substring(foundation::NSRange range) const;

    bool operator==(const AttributedString& other) const { return text_ == other.text_ && units_ == other.units_; }

private:
    void check(foundation::NSRange range) const;
    std::string text_;
    std::vector<TextAttributes> units_;  // one per UTF-16 unit
};

}  // namespace ui
