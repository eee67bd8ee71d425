#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor {

bool onboardingIsArabic() { return foundation::Locale::current().languageCode() == std::optional<std::string>("ar"); }

std::shared_ptr<ui::Label> makeOnboardingLabel(std::optional<std::string> text, std::string_view color, int lines,
                                               ui::TextAlignment alignment) {
    auto label = ui::Label::make();
    label->setText(std::move(text));
    label->setTextColor(UIColor::named(color));
    label->setNumberOfLines(lines);
    label->textAlignment = alignment;
    return label;
}

std::shared_ptr<ui::AnimationView> makeOnboardingAnimationView() {
    auto view = ui::AnimationView::make();
    view->contentMode = ui::ContentMode::scaleAspectFit;
    view->loopMode = ui::LoopMode::playOnce();
    view->backgroundBehavior = ui::BackgroundBehavior::pauseAndRestore;
    view->setHidden(true);
    return view;
}

}  // namespace vevizor
