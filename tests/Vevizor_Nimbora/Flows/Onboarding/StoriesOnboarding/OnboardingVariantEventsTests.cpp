#include <gtest/gtest.h>

#include <functional>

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

// Every event the product-analytics client got, in order: its name and its properties.
std::vector<std::string> loggedEvents() {
    std::vector<std::string> events;
    for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
        if (call.call == "logEvent")
            events.push_back(call.arguments["name"].get<std::string>() + " " +
                             call.arguments["eventProperties"].dump());
    return events;
}

const std::string screen = R"({"screen_name":"screen_onboarding"})";
const std::string firstPageView =
    R"(one_onboarding_screen_view {"phoneSizeInBytes":"128000000000","screen_name":"screen_onboarding",)"
    R"("usedSizeInBytes":"96000000000","usedSizePercent":"75"})";
const std::string leftSwipeOnPageOne =
    R"(swipe_onboarding {"direction":"left","onboarding_item":"one_onboarding","screen_name":"screen_onboarding"})";

// The events of forward, back, hold and a left swipe on page one, then those of Continue.
std::vector<std::string> eventsEndingWith(const std::vector<std::string>& afterTheSwipe) {
    std::vector<std::string> events = {firstPageView,
                                       "one_onboarding_forward_tap " + screen,
                                       "two_onboarding_screen_view " + screen,
                                       "two_onboarding_back_tap " + screen,
                                       firstPageView,
                                       "one_onboarding_hold_tap " + screen,
                                       leftSwipeOnPageOne};
    events.insert(events.end(), afterTheSwipe.begin(), afterTheSwipe.end());
    return events;
}
// A swipe leaves the page alone, so Continue is page one's.
const std::vector<std::string> storiesEvents =
    eventsEndingWith({"one_onboarding_continue_tap " + screen, "two_onboarding_screen_view " + screen});
// The mechanics pages move on with a left swipe, so Continue is page two's.
const std::vector<std::string> mechanicsEvents =
    eventsEndingWith({"two_onboarding_screen_view " + screen, "two_onboarding_continue_tap " + screen,
                      "three_onboarding_screen_view " + screen});

// Every variant built by its own builder logs the events of its table, each under its page's name and
// with its properties, as a person taps forward and back, holds, swipes and continues on its first
// pages. (Each builder binds its pages through its flow's binder on the coordinator's analytics
// service. The old due-date pages, continue only, are checked with their flow.)
TEST(OnboardingVariantEvents, EveryVariantLogsEveryEventOfItsTable) {
    using Build = std::function<rx::Observable<OnboardingResult>(const StoriesFlowContext&)>;
    struct Row {
        std::string variant;
        Build build;
        const std::vector<std::string>& events;
    };
    const std::vector<Row> rows = {
        {"stories",
         [](const StoriesFlowContext& c) {
             return makeStoriesOnboardingModule(c, StoriesOnboardingItemModel::standardPages());
         },
         storiesEvents},
        {"mechanics",
         [](const StoriesFlowContext& c) {
             return makeMechanicsStoriesOnboardingModule(
                 c, MechanicsStoriesOnboardingItemModel::standardPages());
         },
         mechanicsEvents},
        {"overheating b",
         [](const StoriesFlowContext& c) {
             return makeOverheatingOnboardingModule(c, OverheatingOnboardingItemModel::groupBPages());
         },
         storiesEvents},
        {"overheating c",
         [](const StoriesFlowContext& c) {
             return makeOverheatingOnboardingModule(c, OverheatingOnboardingItemModel::groupCPages());
         },
         storiesEvents},
        {"paywall adaptation",
         [](const StoriesFlowContext& c) {
             return makePaywallAdaptationOnboardingModule(
                 c, PaywallAdaptationOnboardingItemModel::standardPages());
         },
         storiesEvents},
        {"colour facts",
         [](const StoriesFlowContext& c) {
             return makeColorFactsOnboardingModule(c, ColorFactsOnboardingItemModel::pages());
         },
         storiesEvents},
        {"discounted price",
         [](const StoriesFlowContext& c) {
             return makeDiscountedPriceOnboardingModule(c, DiscountedPriceOnboardingItemModel::pages());
         },
         storiesEvents},
        {"mix screens",
         [](const StoriesFlowContext& c) {
             return makeMixScreensOnboardingModule(c, MixScreensOnboardingItemModel::shortPages());
         },
         storiesEvents},
        {"tier compare",
         [](const StoriesFlowContext& c) {
             return makeTierCompareOnboardingModule(c, TierCompareOnboardingItemModel::standardPages());
         },
         storiesEvents},
        {"tier compare scroll",
         [](const StoriesFlowContext& c) {
             return makeTierCompareScrollOnboardingModule(c, TierCompareScrollOnboardingItemModel::pages());
         },
         storiesEvents},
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
        EXPECT_EQ(loggedEvents(), row.events);
    }
}

}  // namespace
}  // namespace vevizor
