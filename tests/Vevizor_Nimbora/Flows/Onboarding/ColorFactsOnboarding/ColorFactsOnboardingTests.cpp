#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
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
            makeColorFactsOnboardingModule(stage.context(), ColorFactsOnboardingItemModel::groupPages(group)));
    }
    ui::View& pages() const { return *screen->rootView().sliderCollection; }
    void tap(double fraction, double then = 0.6) {
        ASSERT_TRUE(ui::Interaction::tap(pages(), {fraction, 0.5}));
        stage.advance(then);
    }
    // The root's image views: the illustration's, when it is installed.
    size_t imageViews() const {
        size_t count = 0;
        for (const auto& view : screen->view()->subviews()) count += std::dynamic_pointer_cast<ui::ImageView>(view) != nullptr;
        return count;
    }
    // The navigation bar's standard appearance, as the screen set it.
    ui::BarAppearance barAppearance() const { return *stage.navigation->navigationBar()->settings.standardAppearance; }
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
    EXPECT_EQ(run.screen->view()->subviews().front(), run.screen->backgroundImageView());
    EXPECT_EQ(run.imageViews(), 1u);
    EXPECT_EQ(run.screen->view()->backgroundColor(), ui::Color::clear());
    EXPECT_TRUE(run.barAppearance().transparent);
    EXPECT_EQ(run.barAppearance().backgroundColor, ui::Color::clear());
    EXPECT_EQ(run.barAppearance().shadowColor, ui::Color::clear());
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
    EXPECT_EQ(run.imageViews(), 0u) << "no illustration view in the root";
    EXPECT_FALSE(run.screen->backgroundImageView()->superview());
    EXPECT_EQ(run.screen->view()->backgroundColor(), UIColor::themed("onboardingBackground"));
    EXPECT_TRUE(run.barAppearance().transparent);
    EXPECT_EQ(run.screen->progressColor(), UIColor::named("darkTextOnboardingAccent"));
    EXPECT_EQ(run.screen->rootView().sliderCollection->backgroundColor(), ui::Color::clear());
}

// Only the presence of the transition flag counts: a look record with it false installs the
// illustration view too, behind everything, before the template's steps. The container never paints
// a colour of its own.
TEST(ColorFactsOnboardingTests, AFalseTransitionFlagStillInstallsTheIllustrationView) {
    StoriesStage stage;
    stage.remote->active["onboarding_color_facts_2_4_8"] = "b";
    auto viewModel = std::make_shared<ColorFactsOnboardingViewModel>(ColorFactsOnboardingItemModel::groupPages("b"), nullptr);
    auto screen = std::make_shared<ColorFactsOnboardingController>(viewModel);
    screen->look = [] {
        auto record = ColorFactsOnboardingController::remoteLook();
        record.isAnimateTransition = false;
        return record;
    };
    EXPECT_EQ(screen->rootView().backgroundColor(), ui::Color::clear()) << "its layout paints it clear";
    stage.router->setRootModule(screen, false);
    StoriesStage::settle();
    EXPECT_TRUE(screen->hasBackgroundImageView());
    EXPECT_EQ(screen->view()->subviews().front(), screen->backgroundImageView());
    EXPECT_EQ(screen->backgroundImageView()->frame(), screen->view()->bounds());
}

// The standard texts and analytic names with the colour animations.
TEST(ColorFactsOnboardingTests, ThePagesAreTheStandardOnesWithColourAnimations) {
    StoriesStage stage;
    const auto& pages = ColorFactsOnboardingItemModel::groupPages("b");
    const auto& groupC = ColorFactsOnboardingItemModel::groupPages("c");
    EXPECT_NE(&pages, &groupC) << "each group holds its own list";
    EXPECT_EQ(&ColorFactsOnboardingItemModel::groupPages("c"), &groupC) << "kept once built";
    ASSERT_EQ(groupC.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(groupC[i].feature->texts(), pages[i].feature->texts());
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
