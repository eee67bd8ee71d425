#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingCardSliderController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingProps.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

// The card slider with one welcome page over a full-screen picture: the picture fades in with the
// welcome page (row 0: at once; row 3: when the page first sits under the slider's centre) and, for
// row 0, out again as soon as a later page comes; the navigation bar stays hidden.
class WelcomeOnboardingController final : public OnboardingCardSliderController {
public:
    using Props = WelcomeOnboardingProps;
    static constexpr double fadeDuration = 0.1;

    WelcomeOnboardingController(Props props, std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType);

    const Props props;
    const std::shared_ptr<ui::ImageView>& mainImageView();

    void setupNavigationBar() override;
    void bindSlider() override;
    std::shared_ptr<ui::CollectionViewCell> makeCell(const SliderViewModel::Item& item,
                                                     const foundation::IndexPath& indexPath) override;

    std::string className() const override { return "WelcomeOnboardingController"; }

private:
    std::shared_ptr<ui::ImageView> mainImageView_;
    bool pictureShownOnRowThree_ = false;
};

}  // namespace vevizor
