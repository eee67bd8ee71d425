#pragma once

#include <atomic>
#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleBadgeController.hpp"

namespace vevizor {

class SegmentedProgressBar;
class SegmentedProgressBarDataSource;

// The card slider with a stories-style progress bar over the pages: one segment per page, filled up
// to the page on screen. The secured-with-Apple badge holds the button above the policy line.
class SecuredWithAppleOnboardingController_236_GroupC final : public SecuredWithAppleBadgeController {
public:
    // How many segments every instance shows; the card-slider builder sets it to the page count
    // before it makes one.
    static std::atomic<int64_t> segmentCount;

    SecuredWithAppleOnboardingController_236_GroupC(std::shared_ptr<SliderViewModel> viewModel,
                                                    OnboardingSliderCellType cellType);

    void setupNavigationBar() override;
    void bindSlider() override;

    // Made by the layout, with the bar's final width.
    std::shared_ptr<SegmentedProgressBar> progressBar;

    std::string className() const override { return "SecuredWithAppleOnboardingController_236_GroupC"; }

private:
    void showProgress(int64_t row);
    std::shared_ptr<SegmentedProgressBarDataSource> barLook_;
};

}  // namespace vevizor
