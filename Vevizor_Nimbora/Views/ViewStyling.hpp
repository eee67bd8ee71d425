#pragma once

#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"

// Small styling steps the shared views repeat.
namespace vevizor::styling {

inline ui::Font font(CustomFont::FontType type, CustomFont::StandardSize size) {
    return CustomFont{type, CustomFont::FontSize::standard(size)}.font();
}

inline CustomFont::FontSize standard(CustomFont::StandardSize size) { return CustomFont::FontSize::standard(size); }

// Colour and centring for a label whose class already fixes the font.
inline void centred(ui::Label& label, const ui::Color& colour) {
    label.setTextColor(colour);
    label.textAlignment = ui::TextAlignment::center;
}

inline void centredText(ui::Label& label, const ui::Font& font, const ui::Color& colour) {
    label.setFont(font);
    centred(label, colour);
}

}  // namespace vevizor::styling
