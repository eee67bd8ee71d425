/*
 * Makes the small views that onboarding pages are assembled from: preset labels, an animation view
 * and the parts of a badge row. The factories only create and style; the caller adds the results
 * to a hierarchy and constrains them. The badge comes from three separate factories, so its owner
 * keeps a handle on the stack, image and label, and arrangeSecuredWithAppleBadge then joins them.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// The language code is optional, and comparing it with a filled optional makes a missing code
// simply false. The match is exact, so only "ar" itself counts.
bool onboardingIsArabic() { return foundation::Locale::current().languageCode() == std::optional<std::string>("ar"); }

// No font is set here, so the caller or the text's own attributes must supply one.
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

std::shared_ptr<ui::Label> makeBasedOnLabel() {
    auto label = ui::Label::make();
    label->setText(L10n::Onboarding::basedOn());
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(UIColor::named("darkBackgroundBottomSheetListStroke"));
    return label;
}

std::shared_ptr<HorizontalStack> makeSecuredWithAppleStack() {
    auto stack = HorizontalStack::make();
    stack->setSpacing(4);
    stack->setHidden(true);
    return stack;
}

std::shared_ptr<ui::ImageView> makeSecuredWithAppleImage() {
    // The rendering mode keeps a tint colour from repainting the icon.
    return ui::ImageView::make(UIImage::named("icon20PxSecured")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
}

std::shared_ptr<ui::Label> makeSecuredWithAppleLabel() {
    auto label = ui::Label::make();
    label->setText(L10n::Onboarding::securedWithApple());
    label->setFont(ui::Font::systemFont(12, ui::FontWeight::semibold));
    label->setTextColor(UIColor::themed("textPrimary"));
    return label;
}

// The order of the two calls is the order in the row. Only the image gets a fixed size; the label
// keeps the size of its text.
void arrangeSecuredWithAppleBadge(HorizontalStack& stack, const std::shared_ptr<ui::ImageView>& image,
                                  const std::shared_ptr<ui::Label>& label) {
    stack.addArrangedSubview(image);
    stack.addArrangedSubview(label);
    ui::layout(image).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
}

}  // namespace vevizor
