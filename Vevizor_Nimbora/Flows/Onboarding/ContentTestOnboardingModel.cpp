/*
 * Puts a remotely given look on a continue button, using one colour for both gradient ends so that
 * the fill looks even.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/ContentTestOnboardingModel.hpp"

#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

bool applyContentTestButton(AccentButton& button, const ContentTestOnboardingModel* model, int64_t index) {
    // The negative test comes before the cast to an unsigned type; with two screens, 0 and 1 pass
    // while -1 and 2 return false.
    if (!model || index < 0 || index >= static_cast<int64_t>(model->featureScreens.size())) return false;
    const auto& look = model->featureScreens[static_cast<size_t>(index)].button;
    if (!look) return false;
    button.setTitle(look->title.text);
    button.setTitleColor(UIColor::fromHexString(look->title.fontColor));
    const auto background = UIColor::fromHexString(look->backgroundColor);
    button.setTopGradientColor(background);
    button.setBottomGradientColor(background);
    button.setNeedsLayout();
    return true;
}

}  // namespace vevizor
