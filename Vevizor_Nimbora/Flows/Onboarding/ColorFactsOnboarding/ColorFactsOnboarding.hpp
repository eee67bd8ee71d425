#pragma once

#include <functional>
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
    // Builds the four pages with the texts of the moment.
    static std::vector<ColorFactsOnboardingItemModel> pages();
    // The list of group "b" or "c" (the choice's page list), each built on its group's first use
    // (once per installed device) and kept; the two are equal.
    static const std::vector<ColorFactsOnboardingItemModel>& groupPages(const std::string& group);
};

class ColorFactsOnboardingViewModel final : public StoriesViewModel<ColorFactsOnboardingItemModel> {
public:
    using StoriesViewModel::StoriesViewModel;
};

// Small screens alone take the compact values; the figure is made at 70 pt on them and shows at
// 70 pt up to 375 pt wide.
class ColorFactsOnboardingFeatureCollectionCell final : public StoriesFeatureCell {
public:
    explicit ColorFactsOnboardingFeatureCollectionCell(const foundation::CGRect& frame);
    static StoriesCellLayout layoutFor(UIScreen::DeviceScreenWidth width);
    static std::string reuseIdentifier() { return "ColorFactsOnboardingFeatureCollectionCell"; }
    std::string className() const override { return reuseIdentifier(); }

    // The main screen's class, fixed at creation.
    const bool isSmall = storiesScreenClassIs(UIScreen::DeviceScreenWidth::small);
    const bool isMedium = storiesScreenClassIs(UIScreen::DeviceScreenWidth::medium);
};

// The stories container painting nothing behind the pages.
class ColorFactsOnboardingView final : public StoriesContainerView {
public:
    ColorFactsOnboardingView();
    std::string className() const override { return "ColorFactsOnboardingView"; }

protected:
    ui::Color layoutBackgroundColor() const override { return ui::Color::clear(); }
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

    ui::Color progressColor() const override;

    // The test's look record as remote configuration gives it now.
    static OnboardingTestResult remoteLook();
    // Where the screen reads its look record, at each use (it keeps none): remote configuration,
    // unless replaced before the view loads.
    std::function<OnboardingTestResult()> look = remoteLook;

protected:
    // The illustration's view behind everything, when the look record asks for transitions.
    void loadedBeforeTemplateSteps() override;
    // Transparent down to the illustration (or the colour a page sets).
    ui::BarAppearance navigationBarAppearance() const override;
    ui::Color appearingBackgroundColor() const override { return ui::Color::clear(); }
    // The page's background, then its animation from the start.
    void pageWillDisplay(const std::shared_ptr<ui::CollectionViewCell>& cell, int64_t row) override;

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
