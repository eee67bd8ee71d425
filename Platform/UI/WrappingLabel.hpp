#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Label.hpp"

namespace ui {

// A label of `text` in `font` that wraps onto as many lines as it needs (the system's own screens).
inline std::shared_ptr<Label> wrappingLabel(const std::string& text, const Font& font,
                                            TextAlignment alignment = TextAlignment::natural) {
    auto label = Label::make();
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->textAlignment = alignment;
    return label;
}

}  // namespace ui
