/*
 * Turns lists of attribute values into attribute sets and applies them to one growing text. An
 * appended piece goes through attributesDictionary, which folds the defaults and the given list
 * into a single set, while addAttributes converts each value alone with keyValue and lays it over
 * text already there. The paragraph settings are the special case, since three kinds of attribute
 * share one field of the set.
 */
#include "Vevizor_Nimbora/Extensions/AttributedStringBuilder.hpp"

namespace vevizor {

namespace {

using Kind = AttributedStringBuilder::Attribute::Kind;

// The kind decides which alternative is asked for, and std::get throws when the variant holds
// another. An attribute built by hand must therefore pair kind and value as the factory functions
// do: a colour is held as an optional, even for strokeColor.
template <class T>
const T& as(const AttributedStringBuilder::Attribute& attribute) {
    return std::get<T>(attribute.value);
}

// Unsets in `target` the one field that a key names.
void removeKey(ui::TextAttributes& target, Kind kind) {
    switch (kind) {
        case Kind::font: target.font.reset(); break;
        case Kind::textColor: target.foregroundColor.reset(); break;
        case Kind::backgroundColor: target.backgroundColor.reset(); break;
        case Kind::ligatures: target.ligature.reset(); break;
        case Kind::kerning: target.kern.reset(); break;
        case Kind::strikethrough: target.strikethroughStyle.reset(); break;
        case Kind::underline: target.underlineStyle.reset(); break;
        case Kind::strokeColor: target.strokeColor.reset(); break;
        case Kind::strokeWidth: target.strokeWidth.reset(); break;
        case Kind::shadow: target.shadow.reset(); break;
        case Kind::baselineOffset: target.baselineOffset.reset(); break;
        case Kind::underlineColor: target.underlineColor.reset(); break;
        case Kind::strikethroughColor: target.strikethroughColor.reset(); break;
        case Kind::skew: target.obliqueness.reset(); break;
        case Kind::expansion: target.expansion.reset(); break;
        case Kind::paragraphStyle:
        case Kind::alignment:
        case Kind::lineSpacing: target.paragraphStyle.reset(); break;
    }
}

}  // namespace

// Alignment and line spacing count as well, though keyValue gives them an empty set.
bool AttributedStringBuilder::Attribute::isParagraphKey() const {
    return kind == Kind::paragraphStyle || kind == Kind::alignment || kind == Kind::lineSpacing;
}

ui::TextAttributes AttributedStringBuilder::Attribute::keyValue() const {
    ui::TextAttributes out;
    // A switch turned off is written as 0, which is a set field: underline(false) after
    // underline(true) leaves the key present with 0. An empty optional colour or shadow leaves its
    // field unset, and attributesDictionary takes that as a removal.
    switch (kind) {
        case Kind::font: out.font = as<ui::Font>(*this); break;
        case Kind::paragraphStyle: out.paragraphStyle = as<ui::ParagraphStyle>(*this); break;
        case Kind::textColor: out.foregroundColor = as<std::optional<ui::Color>>(*this); break;
        case Kind::backgroundColor: out.backgroundColor = as<std::optional<ui::Color>>(*this); break;
        case Kind::ligatures: out.ligature = as<bool>(*this) ? 1 : 0; break;
        case Kind::kerning: out.kern = as<double>(*this); break;
        case Kind::strikethrough: out.strikethroughStyle = as<bool>(*this) ? 1 : 0; break;
        case Kind::underline: out.underlineStyle = as<bool>(*this) ? 1 : 0; break;
        case Kind::strokeColor: out.strokeColor = as<std::optional<ui::Color>>(*this); break;
        case Kind::strokeWidth: out.strokeWidth = as<double>(*this); break;
        case Kind::shadow: out.shadow = as<std::optional<ui::TextShadow>>(*this); break;
        case Kind::baselineOffset: out.baselineOffset = as<double>(*this); break;
        case Kind::underlineColor: out.underlineColor = as<std::optional<ui::Color>>(*this); break;
        case Kind::strikethroughColor: out.strikethroughColor = as<std::optional<ui::Color>>(*this); break;
        case Kind::skew: out.obliqueness = as<double>(*this); break;
        case Kind::expansion: out.expansion = as<double>(*this); break;
        case Kind::alignment:
        case Kind::lineSpacing: break;
    }
    return out;
}

ui::TextAttributes AttributedStringBuilder::attributesDictionary(const std::vector<Attribute>& attributes) const {
    ui::TextAttributes dictionary;
    // Paragraph settings collect here, apart from the other keys, so that an alignment and a line
    // spacing given separately end up in the same style.
    ui::ParagraphStyle paragraph;
    auto apply = [&](const Attribute& attribute) {
        if (attribute.kind == Kind::lineSpacing) {
            paragraph.lineSpacing = as<double>(attribute);
        } else if (attribute.kind == Kind::alignment) {
            paragraph.alignment = as<ui::TextAlignment>(attribute);
        } else if (attribute.kind == Kind::paragraphStyle) {
            // A whole style replaces what was collected before it. lineSpacing(4) followed by a
            // paragraphStyle loses the 4; in the other order the style keeps its other settings
            // and gets the spacing 4.
            paragraph = as<ui::ParagraphStyle>(attribute);
        } else {
            ui::TextAttributes value = attribute.keyValue();
            // An empty set no longer tells which key it stood for, so the kind is passed on. With
            // a default textColor of red, textColor(nullopt) in the call removes the colour for
            // that piece.
            if (value.empty()) removeKey(dictionary, attribute.kind);
            else dictionary.merge(value);
        }
    };
    // The defaults must go first, because whatever is applied later wins.
    for (const auto& attribute : defaultAttributes) apply(attribute);
    for (const auto& attribute : attributes) apply(attribute);
    dictionary.paragraphStyle = paragraph;
    return dictionary;
}

AttributedStringBuilder& AttributedStringBuilder::append(const std::string& text, const std::vector<Attribute>& attributes) {
    masterAttributedString.append(text, attributesDictionary(attributes));
    return *this;
}

AttributedStringBuilder& AttributedStringBuilder::addAttributes(const std::vector<Attribute>& attributes,
                                                                const std::string& substring) {
    for (const auto& attribute : attributes) {
        // Alignment and line spacing come out empty here and are skipped; only a full
        // paragraphStyle changes the paragraph through this method.
        ui::TextAttributes value = attribute.keyValue();
        // An attribute without a value has nothing to add.
        if (!value.empty()) masterAttributedString.addAttributesToFirstOccurrence(value, substring);
    }
    return *this;
}

}  // namespace vevizor
