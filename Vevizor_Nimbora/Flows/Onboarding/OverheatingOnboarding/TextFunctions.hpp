#pragma once

#include <string>

#include "Platform/UI/AttributedString.hpp"

namespace vevizor {

// Two small text functions beside the overheating onboarding that other features use: the video
// compressor names its scratch file with the first, the required fields' placeholders are the second.
// They sit with the models, below every level that calls them.

// An identifier as a file name: split at every punctuation character (Unicode's, not only ASCII's),
// joined with `separator`, whitespace and line breaks trimmed at both ends.
std::string strippingPunctuation(const std::string& text, const std::string& separator);

// A required field's placeholder: `text` in the font and colour, then a red asterisk with no font.
ui::AttributedString makeRequiredFieldPlaceholder(const ui::Font& font, const ui::Color& color, const std::string& text);

}  // namespace vevizor
