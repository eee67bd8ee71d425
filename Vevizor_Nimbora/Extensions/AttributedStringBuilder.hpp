#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/UI/AttributedString.hpp"

namespace vevizor {

// Composes styled text from lists of attribute values instead of raw attribute sets.
class AttributedStringBuilder {
  public:
    struct Attribute {
        enum class Kind { font, paragraphStyle, textColor, backgroundColor, ligatures, kerning, strikethrough,
                          underline, strokeColor, strokeWidth, shadow, baselineOffset, underlineColor,
                          strikethroughColor, skew, expansion, alignment, lineSpacing };
        using Value = std::variant<std::monostate, ui::Font, ui::ParagraphStyle, std::optional<ui::Color>, bool,
                                   double, std::optional<ui::TextShadow>, ui::TextAlignment>;
        Kind kind;
        Value value;

        static Attribute font(ui::Font v) { return {Kind::font, v}; }
        static Attribute paragraphStyle(ui::ParagraphStyle v) { return {Kind::paragraphStyle, v}; }
        static Attribute textColor(std::optional<ui::Color> v) { return {Kind::textColor, v}; }
        static Attribute backgroundColor(std::optional<ui::Color> v) { return {Kind::backgroundColor, v}; }
        static Attribute ligatures(bool v) { return {Kind::ligatures, v}; }
        static Attribute kerning(double v) { return {Kind::kerning, v}; }
        static Attribute strikethrough(bool v) { return {Kind::strikethrough, v}; }
        static Attribute underline(bool v) { return {Kind::underline, v}; }
        static Attribute strokeColor(ui::Color v) { return {Kind::strokeColor, std::optional<ui::Color>(v)}; }
        static Attribute strokeWidth(double v) { return {Kind::strokeWidth, v}; }
        static Attribute shadow(std::optional<ui::TextShadow> v) { return {Kind::shadow, v}; }
        static Attribute baselineOffset(double v) { return {Kind::baselineOffset, v}; }
        static Attribute underlineColor(std::optional<ui::Color> v) { return {Kind::underlineColor, v}; }
        static Attribute strikethroughColor(std::optional<ui::Color> v) { return {Kind::strikethroughColor, v}; }
        static Attribute skew(double v) { return {Kind::skew, v}; }
        static Attribute expansion(double v) { return {Kind::expansion, v}; }
        static Attribute alignment(ui::TextAlignment v) { return {Kind::alignment, v}; }
        static Attribute lineSpacing(double v) { return {Kind::lineSpacing, v}; }

        // The attribute set this value writes: exactly one field, left unset when the value is
        // empty; alignment and line spacing only touch the paragraph style and give an empty set.
        ui::TextAttributes keyValue() const;
        // Whether keyValue's field is the paragraph style.
        bool isParagraphKey() const;
    };

    explicit AttributedStringBuilder(std::vector<Attribute> defaultAttributes = {})
        : defaultAttributes(std::move(defaultAttributes)) {}

    // Appends the text styled with attributesDictionary(attributes).
    AttributedStringBuilder& append(const std::string& text, const std::vector<Attribute>& attributes = {});
    // Adds each attribute, in order, over the first occurrence of `substring` (literal, case-sensitive)
    // in the text built so far; the defaults take no part. Nothing happens when it does not occur.
    AttributedStringBuilder& addAttributes(const std::vector<Attribute>& attributes, const std::string& substring);
    // The defaults followed by `attributes`: later ones replace earlier ones of the same key, an empty
    // value removes the key, and the paragraph style is always set.
    ui::TextAttributes attributesDictionary(const std::vector<Attribute>& attributes) const;

    ui::AttributedString masterAttributedString;
    std::vector<Attribute> defaultAttributes;
};

}  // namespace vevizor
