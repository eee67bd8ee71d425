#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UI/AttributedString.hpp"

namespace ui {
class AnimationView;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class HorizontalStack;

// Pieces the onboarding page cells share.

// Whether the interface speaks Arabic (its pages set their texts from the right).
bool onboardingIsArabic();
// A label of a themed colour name, a line limit and an alignment.
std::shared_ptr<ui::Label> makeOnboardingLabel(std::optional<std::string> text, std::string_view color, int lines,
                                               ui::TextAlignment alignment);
// The page's animation: fitted, played once, hidden until a page names one, and carrying on where it
// was when the app comes back from the background.
std::shared_ptr<ui::AnimationView> makeOnboardingAnimationView();

// Pieces the onboarding screens share.

// The footnote to the pages' figures, "*Based on Vevizor Nimbora internal data", centred in its fixed
// colour; the layout gives it its font.
std::shared_ptr<ui::Label> makeBasedOnLabel();
// The "Secured with Apple" badge row: a stack (4 apart) created hidden and never shown, which only
// anchors the layout around it; the shield is drawn in its own colours.
std::shared_ptr<HorizontalStack> makeSecuredWithAppleStack();
std::shared_ptr<ui::ImageView> makeSecuredWithAppleImage();
std::shared_ptr<ui::Label> makeSecuredWithAppleLabel();
// The shield (20 x 20) then the text in the row.
void arrangeSecuredWithAppleBadge(HorizontalStack& stack, const std::shared_ptr<ui::ImageView>& image,
                                  const std::shared_ptr<ui::Label>& label);

}  // namespace vevizor
