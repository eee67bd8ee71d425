#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Platform/UI/CollectionView.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/ColorFactsOnboarding/ColorFactsOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/DiscountedPrice/DiscountedPriceOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsStoriesOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/MixScreensOnboarding/MixScreensOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/PaywallAdaptationOnboarding/PaywallAdaptationOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareOnboarding/TierCompareOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/TierCompareScrollOnboarding/TierCompareScrollOnboarding.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesStage.hpp"

namespace vevizor {
namespace {

using testing::StoriesStage;

// The kinds of event an onboarding flow logs: the page-view and continue events its builder binds
// on the analytics service, and the screen's own taps, hold and swipes.
std::set<std::string> kindsOf(const std::vector<std::string>& events) {
    std::set<std::string> kinds;
    for (const auto& name : events) {
        if (name == "swipe_onboarding") {
            kinds.insert(name);
            continue;
        }
        for (const char* suffix : {"_screen_view", "_continue_tap", "_forward_tap", "_back_tap", "_hold_tap"}) {
            const std::string tail(suffix);
            if (name.size() > tail.size() && name.ends_with(tail)) kinds.insert(tail);
        }
    }
    return kinds;
}

const std::set<std::string> storiesKinds{"_screen_view", "_continue_tap", "_forward_tap", "_back_tap", "_hold_tap",
                                         "swipe_onboarding"};

// Every variant built by its own builder logs every event of its table as a person taps forward and
// back, holds, swipes and continues on its first pages. (The builders take the coordinator's
// analytics service as it is: `bindCardSliderAnalytics` is each flow's binding. The old due-date
// pages, continue only, are checked with their flow.)
TEST(OnboardingVariantEvents, EveryVariantLogsEveryEventOfItsTable) {
    using Build = std::function<rx::Observable<OnboardingResult>(const StoriesFlowContext&)>;
    struct Row {
        std::string variant;
        Build build;
    };
    const std::vector<Row> rows = {
        {"stories", [](const StoriesFlowContext& c) { return makeStoriesOnboardingModule(c, StoriesOnboardingItemModel::standardPages()); }},
        {"mechanics",
         [](const StoriesFlowContext& c) {
             return makeMechanicsStoriesOnboardingModule(c, MechanicsStoriesOnboardingItemModel::standardPages());
         }},
        {"overheating b",
         [](const StoriesFlowContext& c) { return makeOverheatingOnboardingModule(c, OverheatingOnboardingItemModel::groupBPages()); }},
        {"overheating c",
         [](const StoriesFlowContext& c) { return makeOverheatingOnboardingModule(c, OverheatingOnboardingItemModel::groupCPages()); }},
        {"paywall adaptation",
         [](const StoriesFlowContext& c) {
             return makePaywallAdaptationOnboardingModule(c, PaywallAdaptationOnboardingItemModel::standardPages());
         }},
        {"colour facts",
         [](const StoriesFlowContext& c) { return makeColorFactsOnboardingModule(c, ColorFactsOnboardingItemModel::pages()); }},
        {"discounted price",
         [](const StoriesFlowContext& c) { return makeDiscountedPriceOnboardingModule(c, DiscountedPriceOnboardingItemModel::pages()); }},
        {"mix screens",
         [](const StoriesFlowContext& c) { return makeMixScreensOnboardingModule(c, MixScreensOnboardingItemModel::shortPages()); }},
        {"tier compare",
         [](const StoriesFlowContext& c) { return makeTierCompareOnboardingModule(c, TierCompareOnboardingItemModel::standardPages()); }},
        {"tier compare scroll",
         [](const StoriesFlowContext& c) {
             return makeTierCompareScrollOnboardingModule(c, TierCompareScrollOnboardingItemModel::pages());
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.variant);
        StoriesStage stage;
        ASSERT_TRUE(stage.start<ui::ViewController>(row.build(stage.context())));
        auto pages = ui::Interaction::find("storiesPages");
        ASSERT_TRUE(pages);
        ASSERT_TRUE(ui::Interaction::tap(*pages, {0.75, 0.5}));
        ASSERT_TRUE(ui::Interaction::tap(*pages, {0.25, 0.5}));
        ASSERT_TRUE(ui::Interaction::longPress(*pages, 1.0));
        ASSERT_TRUE(ui::Interaction::swipe(*pages, -200, 0));
        ASSERT_TRUE(ui::Interaction::tapText("Continue"));
        stage.advance(0.2);
        EXPECT_EQ(kindsOf(StoriesStage::events()), storiesKinds);
    }
}

}  // namespace
}  // namespace vevizor
