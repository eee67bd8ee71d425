/*
 * Replaces punctuation in a string and builds the placeholder of a required field, working on
 * values alone with no shared state.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/TextFunctions.hpp"

#include "Platform/Foundation/Unicode.hpp"

namespace vevizor {

std::string strippingPunctuation(const std::string& text, const std::string& separator) {
    std::string joined;
    std::u32string part;
    for (char32_t c : foundation::codePoints(text)) {
        if (!foundation::isPunctuation(c)) {
            part += c;
            continue;
        }
        // Each punctuation character yields one separator, even next to another: with "_", "a-b"
        // gives "a_b" and "a--b" gives "a__b".
        joined += foundation::fromCodePoints(part) + separator;
        part.clear();
    }
    joined += foundation::fromCodePoints(part);
    return foundation::trimmingWhitespaceAndNewlines(joined);
}

ui::AttributedString makeRequiredFieldPlaceholder(const ui::Font& font, const ui::Color& color, const std::string& text) {
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    ui::AttributedString placeholder(text, attributes);
    ui::TextAttributes star;
    // 59.0 and 48.0 keep the division in floating point; integer division would give 0.
    star.foregroundColor = ui::Color(1, 59.0 / 255, 48.0 / 255);  // the system red
    placeholder.append("*", star);
    return placeholder;
}

}  // namespace vevizor
