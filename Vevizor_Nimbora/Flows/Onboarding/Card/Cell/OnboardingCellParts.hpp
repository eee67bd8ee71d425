#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UI/AttributedString.hpp"

namespace ui {
class AnimationView;
class Label;
}  // namespace ui

namespace vevizor {

// Pieces the onboarding page cells share.

// Whether the interface speaks Arabic (its pages set their texts from the right).
bool onboardingIsArabic();
// A label of a themed colour name, a line limit and an alignment.
std::shared_ptr<ui::Label> makeOnboardingLabel(std::optional<std::string> text, std::string_view color, int lines,
                                               ui::TextAlignment alignment);
// The page's animation: fitted, played once, hidden until a page names one, and carrying on where it
// was when the app comes back from the background.
std::shared_ptr<ui::AnimationView> makeOnboardingAnimationView();

}  // namespace vevizor
