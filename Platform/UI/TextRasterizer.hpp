#pragma once

#include <string>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Image.hpp"

namespace ui {

// Draws one line of text centred on a filled rectangle: what rendering a label's layer into an image
// gives. `width` and `height` are in points; the pixels are at `scale`.
ImagePixels rasterizeCenteredText(const std::string& text, const Font& font, const Color& textColor,
                                  const Color& background, double width, double height, double scale);

}  // namespace ui
