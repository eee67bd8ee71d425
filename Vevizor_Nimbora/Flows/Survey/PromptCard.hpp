#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/EdgeInsets.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace ui {
class Button;
class Image;
class Label;
class View;
}  // namespace ui

namespace vevizor {

class StackView;

// The pieces the rating and survey prompts share.

// A label of any number of lines.
std::shared_ptr<ui::Label> promptLabel(const std::string& text, const ui::Color& color, const ui::Font& font,
                                       bool centred = true);
// Arranges the stack inside its margins on the card's background and rounded corners, filling `owner`
// less `inset` on every side.
void layoutPromptCard(ui::View& owner, const std::shared_ptr<StackView>& card, const ui::EdgeInsets& margins,
                      const ui::Color& background, double cornerRadius, double inset = 0);
// A one-point image of the colour, so a button's background follows its state.
std::shared_ptr<ui::Image> colorImage(const ui::Color& color);
// The close cross at the right of a card: "icon24PxClose" pre-tinted, 24 by 24, in a stack of its own.
std::shared_ptr<ui::Button> promptCloseButton(const ui::Color& tint);
std::shared_ptr<StackView> trailingStack(const std::shared_ptr<ui::View>& view);
// Submit: primary background and text when enabled, grey when not; 48 high.
std::shared_ptr<ui::Button> promptSubmitButton();
// Logs `name` with "screen_name" and the further parameters.
void logPromptEvent(const std::string& name, const std::string& screenName, AnalyticsParameters extra = {});

}  // namespace vevizor
