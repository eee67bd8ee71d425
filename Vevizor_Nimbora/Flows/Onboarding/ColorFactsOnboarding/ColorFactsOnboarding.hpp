#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareStyleController.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/OnboardingTestResult.hpp"

namespace vevizor {

// The colour-facts test's flow: the standard texts with colour animations on a transparent screen,
// the segments in the group's colour and, in group c, a full-screen illustration per page that
// fades in as the page comes on screen.
struct ColorFactsOnboardingItemModel : StoriesItemModel<ColorFactsOnboardingItemModel> {
    static const std::vector<ColorFactsOnboardingItemModel>& pages();
};

class ColorFactsOnboardingViewModel final : public StoriesViewModel<ColorFactsOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

// Small screens alone take the compact values; the figure is 70 pt up to 375 pt wide.
class ColorFactsOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit ColorFactsOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static StoriesCellLayout layoutFor(UIScreen::DeviceScreenWidth width);
    static std::string reuseIdentifier() { return "ColorFactsOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }
};

// The stories container painting nothing behind the pages.
class ColorFactsOnboardingView final : public StoriesContainerView {
public:
    ColorFactsOnboardingView();
    std::string className() const override { return "ColorFactsOnboardingView"; }
};

class ColorFactsOnboardingController final
    : public TierCompareStyleController<ColorFactsOnboardingViewModel, ColorFactsOnboardingFeatureCollectionCell,
                                        ColorFactsOnboardingView> {
public:
    using TierCompareStyleController::TierCompareStyleController;
    std::string className() const override { return "ColorFactsOnboardingController"; }

    // Behind everything, installed only when the look record asks for transitions.
    const std::shared_ptr<ui::ImageView>& backgroundImageView();
    bool hasBackgroundImageView() const { return backgroundInstalled_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::Color progressColor() const override;

    // The test's look record as remote configuration gives it now (read at each use, never kept).
    static OnboardingTestResult look();

private:
    void showBackground(int64_t row);

    std::shared_ptr<ui::ImageView> backgroundImageView_;
    bool backgroundInstalled_ = false;
};

// The flow's builder; the integers are accepted and not read.
rx::Observable<OnboardingResult> makeColorFactsOnboardingModule(const StoriesFlowContext& context,
                                                                std::vector<ColorFactsOnboardingItemModel> pages,
                                                                int64_t = 0, int64_t = 0);

}  // namespace vevizor
