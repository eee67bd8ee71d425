#include "Vevizor_Nimbora/Flows/Onboarding/ContentTestOnboardingModel.hpp"

#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingController.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

// Only a page's button is applied, and only for a page the model has a button for: no model, an
// index outside the screens and a screen without a button leave the flow's button as it was.
TEST(ContentTestOnboardingModel, OnlyAPagesOwnButtonIsApplied) {
    testing::OnboardingStage stage;
    ContentTestOnboardingModel model;
    model.featureScreens.push_back({{"Page", 20, "FFFFFF"}, {"Line", 14, "FFFFFF"},
                                    ContentTestOnboardingModel::Button{{"Try it", 16, "#80FF0000"}, "00F"}, std::nullopt});
    model.featureScreens.push_back({{"Page two", 20, "FFFFFF"}, {"Line", 14, "FFFFFF"}, std::nullopt, std::nullopt});
    const std::vector<std::pair<int64_t, bool>> cases = {{-1, false}, {1, false}, {2, false}, {0, true}};
    for (const auto& [index, applied] : cases) {
        SCOPED_TRACE(index);
        auto made = makeView<AccentButton>("Continue", UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                           UIColor::named("purpleishBlue"));
        auto& button = *made;
        EXPECT_FALSE(applyContentTestButton(button, nullptr, index));
        EXPECT_EQ(applyContentTestButton(button, &model, index), applied);
        EXPECT_EQ(button.title(), applied ? "Try it" : "Continue");
        EXPECT_EQ(button.topGradientColor(), applied ? ui::Color(0, 0, 1, 1) : UIColor::named("lightishBlueTwo"));
        EXPECT_EQ(button.bottomGradientColor(), applied ? ui::Color(0, 0, 1, 1) : UIColor::named("purpleishBlue"));
        if (applied) {
            EXPECT_EQ(button.titleColor(), ui::Color(1, 0, 0, 128 / 255.0));
        }
    }
}

// The stories screen applies a page's button as the page comes on screen: the first page's look on
// the first page, kept on the second, whose screen has none; a flow without a model keeps its own.
TEST(ContentTestOnboardingModel, TheStoriesScreenAppliesAPagesButtonAsThePageShows) {
    ContentTestOnboardingModel model;
    model.featureScreens.push_back({{"Page", 20, "FFFFFF"}, {"Line", 14, "FFFFFF"},
                                    ContentTestOnboardingModel::Button{{"Try it", 16, "FFFFFF"}, "00F"}, std::nullopt});
    model.featureScreens.push_back({{"Page two", 20, "FFFFFF"}, {"Line", 14, "FFFFFF"}, std::nullopt, std::nullopt});
    for (bool withModel : {true, false}) {
        SCOPED_TRACE(withModel ? "a content test" : "no content test");
        testing::StoriesStage stage;
        auto viewModel = std::make_shared<StoriesOnboardingViewModel>(
            StoriesOnboardingItemModel::standardPages(),
            withModel ? std::make_shared<const ContentTestOnboardingModel>(model) : nullptr);
        auto screen = std::make_shared<StoriesOnboardingController>(viewModel);
        stage.router->setRootModule(screen, false);
        stage.settle();
        screen->view()->layoutIfNeeded();
        auto& button = *screen->rootView().continueButton();
        EXPECT_EQ(button.title(), withModel ? "Try it" : "Continue");
        EXPECT_EQ(button.topGradientColor(), withModel ? ui::Color(0, 0, 1, 1) : UIColor::named("lightishBlueTwo"));
        viewModel->input.feature.continueTap.onNext(rx::Unit{});
        stage.advance(0.2);
        screen->view()->layoutIfNeeded();
        ASSERT_EQ(viewModel->currentItemIndex.value().row(), 1);
        EXPECT_EQ(button.title(), withModel ? "Try it" : "Continue");
    }
}

}  // namespace
}  // namespace vevizor
