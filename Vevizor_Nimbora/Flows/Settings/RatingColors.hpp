#pragma once

#include "Platform/UI/Color.hpp"

namespace vevizor {

// Rating prompt colours the catalogue has no entry for.
// The muted grey of hairlines, dividers and a disabled Submit title.
ui::Color mutedGreyColor();
// The grey of a text view's placeholder.
ui::Color placeholderGreyColor();

}  // namespace vevizor
