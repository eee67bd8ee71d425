/*
 * Checks which onboarding screen opens, and over how many pages, for a given test and group in
 * remote configuration. A table of choices drives one helper, which writes the choice into a
 * stage's remote values, starts a real coordinator on a navigation controller and reads back the
 * resulting screen's class name and page count. The values go in before the coordinator starts,
 * and the screen is read only after the stage settles.
 */
#include <gtest/gtest.h>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

struct StoriesStyleChoice {
    // The group is the value stored under the test's name; the screen is matched against
    // className().
    std::string test, group, screen;
    size_t pages;
};

// The first launch's root screen and its page count when remote configuration runs that test.
std::pair<std::string, size_t> firstLaunchScreen(const StoriesStyleChoice& choice) {
    testing::OnboardingStage stage;
    // Two linked entries: this one names the test, and the entry under that name holds the group,
    // as in onboarding_mix_screens_2_4_7 holding "b".
    stage.remote->active["onboarding_screens_test"] = choice.test;
    stage.remote->active[choice.test] = choice.group;
    // The plain root controller keeps viewControllers() non-empty, so back() is valid even if the
    // flow shows nothing.
    auto navigation = ui::NavigationController::make(std::make_shared<ui::ViewController>());
    stage.show(navigation);
    auto coordinator = std::make_shared<OnboardingCoordinator>(
        RouterImp::make(navigation), std::make_shared<CoordinatorFactory>(), std::make_shared<ModuleFactoryImp>());
    coordinator->analyticService = AnalyticsService::make();
    rx::DisposeBag bag;
    coordinator->start().subscribe([](const OnboardingResult&) {}).disposed(bag);
    testing::OnboardingStage::settle();
    auto screen = navigation->viewControllers().back();
    auto collection = std::dynamic_pointer_cast<ui::CollectionView>(ui::Interaction::find("storiesPages"));
    // With no collection found the count is 0, which fails every row, as each expects 4 or 6.
    return {screen->className(), collection ? static_cast<size_t>(collection->numberOfItems(0)) : 0};
}

// Each group of the tests that choose a stories-style flow gets its flow's screen from the app's
// own table, over the group's page list.
TEST(StoriesStyleChoiceTests, EachGroupBuildsItsFlowFromTheAppsTable) {
    for (const auto& choice : std::vector<StoriesStyleChoice>{
             {"onboarding_tier_compare_2_5_1", "b", "TierCompareOnboardingController", 4},
             {"onboarding_tier_compare_2_5_1", "c", "TierCompareScrollOnboardingController", 4},
             {"onboarding_color_facts_2_4_8", "b", "ColorFactsOnboardingController", 4},
             {"onboarding_color_facts_2_4_8", "c", "ColorFactsOnboardingController", 4},
             {"onboarding_discounted_price_2_5_1", "b", "DiscountedPriceOnboardingController", 4},
             {"onboarding_discounted_price_2_5_1", "c", "DiscountedPriceOnboardingController", 4},
             {"onboarding_mix_screens_2_4_7", "b", "MixScreensOnboardingController", 6},
             {"onboarding_mix_screens_2_4_7", "c", "MixScreensOnboardingController", 4},
         })
        EXPECT_EQ(firstLaunchScreen(choice), std::make_pair(choice.screen, choice.pages)) << choice.test << " " << choice.group;
}

}  // namespace
}  // namespace vevizor
