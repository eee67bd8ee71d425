/*
 * Keeps UTF-8 text beside one full set of attributes per UTF-16 unit, so a range edit is a plain
 * loop over units. The two must stay in step: whatever changes the text must change units_ by the
 * same UTF-16 length. Runs are not stored but found on demand by comparing neighbouring units.
 */
#include "Platform/UI/AttributedString.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/TextMeasurer.hpp"

namespace ui {

// An unset field in the argument leaves this one alone, so merging can never clear an attribute. A
// field added to TextAttributes needs its own line here, though the defaulted comparison picks it
// up by itself.
void TextAttributes::merge(const TextAttributes& o) {
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs) mine = theirs;
    };
    take(font, o.font);
    take(paragraphStyle, o.paragraphStyle);
    take(foregroundColor, o.foregroundColor);
    take(backgroundColor, o.backgroundColor);
    take(ligature, o.ligature);
    take(kern, o.kern);
    take(strikethroughStyle, o.strikethroughStyle);
    take(strikethroughColor, o.strikethroughColor);
    take(underlineStyle, o.underlineStyle);
    take(underlineColor, o.underlineColor);
    take(strokeColor, o.strokeColor);
    take(strokeWidth, o.strokeWidth);
    take(shadow, o.shadow);
    take(baselineOffset, o.baselineOffset);
    take(obliqueness, o.obliqueness);
    take(expansion, o.expansion);
    take(link, o.link);
}

// Counts units from the member text_, as the parameter has been moved from by then. This relies on
// text_ being declared before units_.
AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), units_(utf16Length(text_), attributes) {}

// An empty range at the very end is allowed: with length 5, {3, 2} and {5, 0} pass, {4, 2} traps.
void AttributedString::check(foundation::NSRange range) const {
    if (range.location < 0 || range.length < 0 || range.upperBound() > length())
        foundation::fatalError("Attributed string range " + range.description() + " out of bounds of length " +
                               std::to_string(length()));
}

void AttributedString::setAttributes(const TextAttributes& attributes, foundation::NSRange range) {
    check(range);
    for (int64_t i = range.location; i < range.upperBound(); ++i) units_[static_cast<size_t>(i)] = attributes;
}

void AttributedString::addAttributes(const TextAttributes& attributes, foundation::NSRange range) {
    check(range);
    for (int64_t i = range.location; i < range.upperBound(); ++i) units_[static_cast<size_t>(i)].merge(attributes);
}

void AttributedString::removeAttributes(foundation::NSRange range) { setAttributes({}, range); }

bool AttributedString::addAttributesToFirstOccurrence(const TextAttributes& attributes, const std::string& text) {
    if (text.empty()) return false;
    auto at = text_.find(text);
    if (at == std::string::npos) return false;
    // find() counts bytes, ranges count UTF-16 units: in "café au", "au" is at byte 6 but unit 5.
    addAttributes(attributes, foundation::NSRange::fromUTF8(text_, at, text.size()));
    return true;
}

void AttributedString::append(const AttributedString& other) {
    text_ += other.text_;
    units_.insert(units_.end(), other.units_.begin(), other.units_.end());
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
    append(AttributedString(text, attributes));
}

TextAttributes AttributedString::attributes(int64_t index, foundation::NSRange* effectiveRange) const {
    if (index < 0 || index >= length()) foundation::fatalError("Attributed string index out of bounds");
    const auto& wanted = units_[static_cast<size_t>(index)];
    // Widens from the index both ways while neighbours are equal, so the range can start before
    // the index.
    if (effectiveRange) {
        int64_t start = index, end = index + 1;
        while (start > 0 && units_[static_cast<size_t>(start - 1)] == wanted) --start;
        while (end < length() && units_[static_cast<size_t>(end)] == wanted) ++end;
        *effectiveRange = {start, end - start};
    }
    return wanted;
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    std::vector<Run> result;
    for (int64_t i = 0; i < length(); ++i) {
        const auto& a = units_[static_cast<size_t>(i)];
        // With the first two of five units bold, this gives {0, 2} and {2, 3}. Empty text gives no
        // runs.
        if (!result.empty() && result.back().attributes == a) ++result.back().range.length;
        else result.push_back({{i, 1}, a});
    }
    return result;
}

AttributedString AttributedString::substring(foundation::NSRange range) const {
    check(range);
    AttributedString result;
    // A character outside the basic plane takes two units, so a range covering only one of them
    // traps here.
    auto text = range.substring(text_);
    if (!text) foundation::fatalError("Attributed string range splits a character");
    result.text_ = *text;
    result.units_.assign(units_.begin() + range.location, units_.begin() + range.upperBound());
    return result;
}

}  // namespace ui
