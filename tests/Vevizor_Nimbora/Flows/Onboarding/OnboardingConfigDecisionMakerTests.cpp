/*
 * Checks which onboarding flow a user gets for given remote values. Each check puts values into
 * the stage's fake remote source, asks the decision maker for a flow, runs that flow with a
 * recorder and compares what the recorder collected. The first test compares flow, pages and
 * layout number as one line of text, the second asks the same maker twice, and the last looks at
 * cells and analytics names. The remote config service and the storage are shared objects, so a
 * row builds its own stage first, then writes its values, and only then asks for the decision.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingConfigDecisionMaker.hpp"

#include <gtest/gtest.h>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/OnboardingChoiceRecorder.hpp"

namespace vevizor {
namespace {

using ChoiceFlow = OnboardingFlowChoice::Flow;

using ChoiceRecorder = testing::OnboardingChoiceRecorder;

// Puts a choice on one line, so that a row can state its expectation as a single string: the
// flow's name, each page after a space and, for a card slider, the layout number after an @. Pages
// four, five and six with layout 3 give "cardSlider four five six @3". For other flows the layout
// is left out and so is not compared.
std::string described(const OnboardingFlowChoice& choice) {
    std::string text = onboardingFlowName(choice.flow);
    for (const auto& page : choice.pages) text += " " + page;
    if (choice.flow == ChoiceFlow::cardSlider) text += " @" + std::to_string(choice.layout);
    return text;
}

// The remote name, this user's group of the tests, the stored campaign name and the app's version
// decide; every row is a fresh launch.
TEST(OnboardingConfigDecisionMakerTests, RemoteValueGroupAndCampaignChooseTheFlow) {
    struct Case {
        const char* name;
        std::optional<std::string> remote;  // none: the key is not served
        // Test name to group letter, each written to the remote as a key of its own. A test not
        // listed here keeps the value the stage gave it.
        std::map<std::string, std::string> groups;
        // Written to storage under scapi_screen_name; a row without one writes nothing there.
        std::optional<std::string> screenName;
        // Replaces the stage's 2.5.1 for this row, so a row can run as an app older than the test
        // it names: 2.4.2 against a test named for 2.4.3.
        ProjectVersion version;
        std::string flow;
    };
    const std::string lessC = "cardSlider one_2_3_6 two_2_3_6 four_2_3_6 @6";
    const std::string stories = "stories";
    // Names match exactly: other capitals, or 2_4_30 in place of 2_4_3, end in stories. In the row
    // with two names the first is for 2.6.0, above the app's 2.5.1, so the second decides. A known
    // card-slider test without a usable group still gives a card slider, four five six @6, whereas
    // a value that names no test gives stories.
    const std::vector<Case> cases = {
        {"the named test in group c", "onboarding_less_2_4_3", {{"onboarding_less_2_4_3", "c"}}, {}, {2, 5, 1}, lessC},
        {"an app older than the test", "onboarding_less_2_4_3", {{"onboarding_less_2_4_3", "c"}}, {}, {2, 4, 2}, stories},
        {"a campaign's user", "onboarding_less_2_4_3", {{"onboarding_less_2_4_3", "c"}}, "screen_paywall_campaign",
         {2, 5, 1}, stories},
        {"another stored screen name", "onboarding_less_2_4_3", {{"onboarding_less_2_4_3", "c"}}, "screen_home",
         {2, 5, 1}, lessC},
        {"other capitals", "Onboarding_Less_2_4_3", {{"onboarding_less_2_4_3", "c"}}, {}, {2, 5, 1}, stories},
        {"a suffix no test has", "onboarding_less_2_4_30", {{"onboarding_less_2_4_3", "c"}}, {}, {2, 5, 1}, stories},
        {"an empty value", "", {}, {}, {2, 5, 1}, stories},
        {"no value served", std::nullopt, {}, {}, {2, 5, 1}, stories},
        {"not a test name", "garbage", {}, {}, {2, 5, 1}, stories},
        {"the first name is for a later version", "onboarding_tier_compare_2_6_0,onboarding_similar_2_3_9",
         {{"onboarding_similar_2_3_9", "b"}}, {}, {2, 5, 1}, "cardSlider one_2_3_9 five six @6"},
        {"a debug name", "debug_onboarding_facts_2_3_6", {{"onboarding_facts_2_3_6", "b"}}, {}, {2, 5, 1},
         "cardSlider one_2_3_6 two_2_3_6 three_2_3_6 four_2_3_6 @5"},
        {"no group drawn", "onboarding_facts_2_3_6", {}, {}, {2, 5, 1}, "cardSlider four five six @6"},
        {"a group that is no letter", "onboarding_personalized_2_3_5", {{"onboarding_personalized_2_3_5", "zz"}}, {},
         {2, 5, 1}, "cardSlider four five six @6"},
        {"personalised group b", "onboarding_personalized_2_3_5", {{"onboarding_personalized_2_3_5", "b"}}, {},
         {2, 5, 1}, "cardSlider four five six @3"},
        {"a stories-style test's group c", "onboarding_overheating_2_4_7", {{"onboarding_overheating_2_4_7", "c"}}, {},
         {2, 5, 1}, "overheating"},
        {"a stories-style test's other group", "onboarding_mechanics_2_4_4", {{"onboarding_mechanics_2_4_4", "a"}}, {},
         {2, 5, 1}, stories},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::OnboardingStage stage;
        // The stage has already run setup with its own version. This second call brings in the
        // row's version and keeps the same fake remote, so the values written below still reach
        // the service.
        RemoteConfigService::shared()->setup(stage.remote, false, std::nullopt, c.version);
        // Written only when the row has a value, which keeps "not served" and "served but empty"
        // two different cases.
        if (c.remote) stage.remote->active["onboarding_screens_test"] = *c.remote;
        for (const auto& [test, group] : c.groups) stage.remote->active[test] = group;
        if (c.screenName) DefaultStorage::shared()->setAnalyticText("scapi_screen_name", *c.screenName);

        ChoiceRecorder recorder;
        // The first call returns a function; the choice reaches the recorder once that function is
        // called with it.
        OnboardingConfigDecisionMaker(RemoteConfigService::shared()).makeOnboardingFlow()(recorder);
        // Has to be an ASSERT, because the next line reads built[0]. A failure leaves the whole
        // test, so later rows do not run.
        ASSERT_EQ(recorder.built.size(), 1u);
        EXPECT_EQ(described(recorder.built[0]), c.flow);
    }
}

// Nothing is kept between calls: a changed remote value changes the next decision.
TEST(OnboardingConfigDecisionMakerTests, DecidesAnewAtEveryCall) {
    testing::OnboardingStage stage;
    stage.remote->active["onboarding_facts_2_3_6"] = "c";
    // One maker serves both halves of the test. If it kept the name from its construction or from
    // the first call, the second answer would still be empty.
    const OnboardingConfigDecisionMaker maker(RemoteConfigService::shared());
    // The group is already set here, but a group alone decides nothing: no test is named under
    // onboarding_screens_test yet.
    EXPECT_EQ(maker.decidingTestName(), "");
    stage.remote->active["onboarding_screens_test"] = "onboarding_facts_2_3_6";
    EXPECT_EQ(maker.decidingTestName(), "onboarding_facts_2_3_6");
    ChoiceRecorder recorder;
    maker.makeOnboardingFlow()(recorder);
    ASSERT_EQ(recorder.built.size(), 1u);
    // The cell shows that the group was read as well: group c of this test uses this cell, while
    // its group a uses OnboardingSliderCollectionCellB.
    EXPECT_EQ(recorder.built[0].cellType, "OnboardingSliderCollectionCell_2_3_6");
}

// Every card-slider test and group: its page controller number, its cell and the analytics names its
// pages report, in order (the fact pages count the pages actually shown).
TEST(OnboardingConfigDecisionMakerTests, CardSliderGroupsPagesAndTheirAnalyticsNames) {
    struct Case {
        const char* test;
        const char* group;
        int64_t layout;
        const char* cell;
        // One entry for each page, so the length is also the page count: groups c and g of the
        // "less" test share layout and cell, but c has three names and g has four.
        std::vector<std::string> names;
    };
    const char* const b = "OnboardingSliderCollectionCellB";
    const char* const facts = "OnboardingSliderCollectionCell_2_3_6";
    const std::vector<std::string> three = {"one_onboarding", "two_onboarding", "three_onboarding"};
    const std::vector<std::string> four = {"one_onboarding", "two_onboarding", "three_onboarding", "four_onboarding"};
    const std::vector<Case> cases = {
        {"onboarding_due_date_2_2_9", "c", 6, b, three},       {"onboarding_due_date_2_2_9", "a", 6, b, three},
        {"onboarding_personalized_2_3_5", "c", 4, b, three},   {"onboarding_personalized_2_3_5", "b", 3, b, three},
        {"onboarding_personalized_2_3_5", "d", 6, b, three},   {"onboarding_facts_2_3_6", "c", 6, facts, four},
        {"onboarding_facts_2_3_6", "b", 5, facts, four},       {"onboarding_facts_2_3_6", "a", 6, b, three},
        {"onboarding_similar_2_3_9", "c", 6, b, three},        {"onboarding_similar_2_3_9", "b", 6, b, three},
        {"onboarding_less_2_4_3", "c", 6, facts, three},       {"onboarding_less_2_4_3", "b", 6, facts, three},
        {"onboarding_less_2_4_3", "g", 6, facts, four},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.test) + " " + c.group);
        testing::OnboardingStage stage;
        stage.remote->active["onboarding_screens_test"] = c.test;
        // The group is stored under the test's own name, apart from the key that names the
        // deciding test. Both are needed to reach the row's group.
        stage.remote->active[c.test] = c.group;
        ChoiceRecorder recorder;
        OnboardingConfigDecisionMaker(RemoteConfigService::shared()).makeOnboardingFlow()(recorder);
        ASSERT_EQ(recorder.built.size(), 1u);
        const auto& choice = recorder.built[0];
        EXPECT_EQ(choice.layout, c.layout);
        EXPECT_EQ(choice.cellType, c.cell);
        std::vector<std::string> names;
        // Must run while the row's stage is alive, because some names depend on the group being
        // served: in group c of the "less" test the page four_2_3_6 reports three_onboarding. The
        // dereference relies on each page being a known raw name, as fromRawValue gives no value
        // for others.
        for (const auto& page : choice.pages) names.push_back(OnboardingSliderItem(*OnboardingSliderItem::fromRawValue(page)).analyticTitle());
        EXPECT_EQ(names, c.names);
    }
}

}  // namespace
}  // namespace vevizor
