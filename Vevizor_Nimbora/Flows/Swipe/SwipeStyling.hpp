#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

// The swipe screens' labels and buttons, in the point sizes their designs give.
namespace vevizor::swipeStyling {

inline ui::Font font(CustomFont::FontType type, float points) {
    return CustomFont{type, CustomFont::FontSize::custom(points)}.font();
}

// Any number of lines, in the themed "textPrimary".
inline std::shared_ptr<ui::Label> label(CustomFont::FontType type, float points, const std::string& text = {}) {
    auto made = ui::Label::make();
    made->setFont(font(type, points));
    made->setTextColor(UIColor::themed("textPrimary"));
    made->setNumberOfLines(0);
    made->setText(text);
    return made;
}

// Found by `identifier` in scripts and tests.
inline std::shared_ptr<ui::Button> button(const std::string& identifier, const std::string& title,
                                          CustomFont::FontType type = CustomFont::FontType::systemMedium(),
                                          float points = 16) {
    auto made = ui::Button::make();
    made->accessibilityIdentifier = identifier;
    made->setTitle(title);
    made->titleLabel()->setFont(font(type, points));
    return made;
}

// A filled button with rounded corners, its title shrinking to fit.
inline std::shared_ptr<ui::Button> filledButton(const std::string& identifier, const std::string& title,
                                                const std::string& background, CustomFont::FontType type,
                                                float points) {
    auto made = button(identifier, title, type, points);
    made->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    made->setClipsToBounds(true);
    made->layer()->setCornerRadius(12);
    made->setBackgroundColor(UIColor::themed(background));
    made->setTitleColor(UIColor::themed("textButtonPrimary"));
    return made;
}

}  // namespace vevizor::swipeStyling
