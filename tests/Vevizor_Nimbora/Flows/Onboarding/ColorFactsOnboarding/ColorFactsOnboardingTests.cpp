#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/ColorFactsOnboarding/ColorFactsOnboarding.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using testing::StoriesStage;

// The colour-facts flow in one group of its test.
struct ColorFactsRun {
    explicit ColorFactsRun(const std::string& group) {
        stage.remote->active["onboarding_color_facts_2_4_8"] = group;
        screen = stage.start<ColorFactsOnboardingController>(
            makeColorFactsOnboardingModule(stage.context(), ColorFactsOnboardingItemModel::pages()));
    }
    ui::View& pages() const { return *screen->rootView().sliderCollection; }
    void tap(double fraction, double then = 0.6) {
        ASSERT_TRUE(ui::Interaction::tap(pages(), {fraction, 0.5}));
        stage.advance(then);
    }
    std::string background() const {
        auto image = screen->backgroundImageView()->image();
        return image ? image->assetName() : "";
    }

    StoriesStage stage;
    std::shared_ptr<ColorFactsOnboardingController> screen;
};

// Group c: an illustration per page behind a clear screen, cross-fading as pages come on screen,
// and white segments; the flow ends by a forward tap on the last page.
TEST(ColorFactsOnboardingTests, GroupCShowsAnIllustrationPerPageBehindAClearScreen) {
    ColorFactsRun run("c");
    ASSERT_TRUE(run.screen);
    EXPECT_TRUE(run.screen->hasBackgroundImageView());
    EXPECT_EQ(run.screen->view()->subviews().front(), run.screen->backgroundImageView());
    EXPECT_EQ(run.screen->view()->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(run.background(), "illustrationColorFactBack1");
    EXPECT_EQ(run.screen->progressColor(), UIColor::named("white"));
    auto page = std::dynamic_pointer_cast<ColorFactsOnboardingFeatureCollectionCell>(
        run.screen->rootView().sliderCollection->cellForItem(foundation::IndexPath(0, 0)));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(page->roundedView->backgroundColor(), ui::Color::clear());
    // The next page's illustration fades in over half a second.
    run.tap(0.75, 0.2);
    EXPECT_EQ(run.background(), "illustrationColorFactBack2");
    auto fade = std::dynamic_pointer_cast<ui::TransitionAnimation>(
        run.screen->backgroundImageView()->layer()->animation("transition"));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->type, "fade");
    EXPECT_EQ(fade->duration, 0.5);
    run.stage.advance(0.4);
    run.tap(0.25);
    EXPECT_EQ(run.background(), "illustrationColorFactBack1");
    for (int i = 0; i < 4; ++i) run.tap(0.75);
    EXPECT_EQ(run.background(), "illustrationColorFactBack4");
    EXPECT_EQ(run.stage.dismisses, 1);
    EXPECT_TRUE(run.screen->isInEndState());
}

// Group b: no illustration view; the screen takes the themed colour once a page shows, and the
// segments the accent colour.
TEST(ColorFactsOnboardingTests, GroupBTakesTheThemedColourAndTheAccentSegments) {
    ColorFactsRun run("b");
    ASSERT_TRUE(run.screen);
    EXPECT_FALSE(run.screen->hasBackgroundImageView());
    EXPECT_EQ(run.screen->view()->backgroundColor(), UIColor::themed("onboardingBackground"));
    EXPECT_EQ(run.screen->progressColor(), UIColor::named("darkTextOnboardingAccent"));
    EXPECT_EQ(run.screen->rootView().sliderCollection->backgroundColor(), ui::Color::clear());
}

// The standard texts and analytic names with the colour animations.
TEST(ColorFactsOnboardingTests, ThePagesAreTheStandardOnesWithColourAnimations) {
    StoriesStage stage;
    const auto& pages = ColorFactsOnboardingItemModel::pages();
    const auto standard = storiesStandardTexts();
    ASSERT_EQ(pages.size(), 4u);
    for (size_t i = 0; i < pages.size(); ++i) {
        auto texts = standard[i];
        texts.animationName = "Fact" + std::to_string(i + 1) + "Col";
        EXPECT_EQ(pages[i].feature->texts(), texts);
    }
}

}  // namespace
}  // namespace vevizor
