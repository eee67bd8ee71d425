#pragma once

#include <atomic>
#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleBadgeController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesPaging.hpp"

namespace ui {
class Label;
}

namespace vevizor {

// The card slider run as the stories are: a bar in the navigation bar with one segment per page that
// moves on by itself, taps on the halves of the pages to step, a hold to keep the page, and a
// footnote under the pages; the bar pauses and goes once its last segment is full. Swipes do nothing
// here. The button, the footnote and then the pages, in front, are all it shows: no policy line.
class SecuredWithAppleOnboardingController_236_GroupC final : public SecuredWithAppleBadgeController,
                                                              public StoriesPaging {
public:
    // How many segments every instance shows; the card-slider builder sets it to the page count
    // before it makes one.
    static std::atomic<int64_t> segmentCount;

    SecuredWithAppleOnboardingController_236_GroupC(std::shared_ptr<SliderViewModel> viewModel,
                                                    OnboardingSliderCellType cellType);

    const std::shared_ptr<ui::Label> basedOnLabel;
    static constexpr double buttonHeight = 52;
    // From the button's bottom up to the safe area's bottom.
    static constexpr double buttonBottomInset = 42;

    void setupNavigationBar() override;
    // No swipe recognisers on these pages.
    void bindSwipes() override {}

    // SegmentedProgressBarDataSource
    int64_t numberOfSegments() const override { return segmentCount.load(); }

    std::string className() const override { return "SecuredWithAppleOnboardingController_236_GroupC"; }

protected:
    std::shared_ptr<StoriesPaging> pagingOwner() override;
    ui::View& pagingView() override { return *view(); }
    int64_t pageCount() override;
    void selectPage(int64_t row) override;
    void endPaging() override;
    // The last segment full: the bar stops and goes; the page stays until the person acts.
    void segmentFilled(int64_t index, bool isLast) override;
    // 24 less half the view's width.
    double progressBarCentreOffset() override;

private:
    void bindPaging();
};

}  // namespace vevizor
