#pragma once

#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingSliderController.hpp"

namespace vevizor {

// The card variant every card-slider page controller derives from: its cells are the given class
// under "onboardingCell", and a page's animation starts when the first page shows and when the
// screen scrolls to a page.
class OnboardingCardSliderController : public OnboardingSliderController {
public:
    using OnboardingSliderController::OnboardingSliderController;

    void registerCells() override;
    void configureAppearance() override {}
    void bindSlider() override;
    void scrollToItem(const foundation::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionViewCell> makeCell(const SliderViewModel::Item& item,
                                                     const foundation::IndexPath& indexPath) override;

    std::string className() const override { return "OnboardingCardSliderController"; }
};

}  // namespace vevizor
