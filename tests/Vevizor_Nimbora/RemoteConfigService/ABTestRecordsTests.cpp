/*
 * Pins down what a remotely assigned test group turns into: an onboarding flow with its pages,
 * cell and layout, a title, or a feature switch. A shared helper feeds the groups through a
 * record's `testedValue` and compares a text rendering, so one call covers a whole row of the
 * table. For onboarding results the rendering also runs the builder against a recording
 * coordinator, which keeps the described flow and the built one from drifting apart. Two tests
 * depend on state shared by the whole process: the page topic, which is put back to 0 afterwards,
 * and the cached values, which are fixed at their first use.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/OnboardingChoiceRecorder.hpp"

namespace vevizor {
namespace {

using Flow = OnboardingFlowChoice::Flow;

using RecordingCoordinator = testing::OnboardingChoiceRecorder;

// Every group but b and c answers like "other".
const std::vector<std::string> otherGroups = {"a", "d", "e", "f", "g", "none"};

// Dereferences the parsed group unchecked, so the text must be one that `fromRawValue` accepts.
// The callers here pass the letters a to g and "none".
template <class Test>
ABTestGroup<Test> group(const std::string& text) {
    return *ABTestGroup<Test>::fromRawValue(text);
}

// The test's value for c, b and every other group, as `describe` puts it.
template <class Test, class F>
void expectColumns(F describe, const std::string& c, const std::string& b, const std::string& other) {
    // The checks sit in a shared helper, so a failure would point at the same lines for every
    // record; the trace adds the record's name. Mind the argument order in the calls: c comes
    // first, then b, then the rest.
    SCOPED_TRACE(Test::basicName());
    EXPECT_EQ(describe(Test::testedValue(group<Test>("c"))), c);
    EXPECT_EQ(describe(Test::testedValue(group<Test>("b"))), b);
    for (const auto& letter : otherGroups) EXPECT_EQ(describe(Test::testedValue(group<Test>(letter))), other) << letter;
}

std::string describeChoice(const OnboardingFlowChoice& choice) {
    // Indexed by the numeric value of the flow, so the names must stay in the order of the
    // enumeration. A flow inserted in the middle would shift the names after it, and one added at
    // the end needs an entry here to keep the index in range.
    static const char* const flows[] = {"cardSlider", "stories", "mechanicsStories", "overheating", "paywallAdaptation",
                                        "colorFacts", "tierCompare", "tierCompareScroll", "discountedPrice", "mixScreens"};
    std::string text = flows[static_cast<int>(choice.flow)];
    for (const auto& page : choice.pages) text += " " + page;
    if (!choice.cellType.empty()) text += " " + choice.cellType;
    // The layout is printed when there is a cell type or when it is not 0. A paywall flow without
    // a cell therefore reads "paywallAdaptation 16", while a plain "stories" gets no number.
    if (!choice.cellType.empty() || choice.layout != 0) text += " " + std::to_string(choice.layout);
    if (!choice.pageList.empty()) text += " " + choice.pageList;
    return text;
}

// Also checks that the builder builds exactly the described flow.
std::string describe(const OnboardingTestResult& result) {
    RecordingCoordinator coordinator;
    std::optional<OnboardingResult> ended;
    // The recorder answers with a value that is delivered during the subscription, so `ended` is
    // already set when it is checked below and no run loop is needed.
    result.onboarding(coordinator).subscribe([&](const OnboardingResult& r) { ended = r; });
    // Comparing with a list of one also catches a builder that asks for no flow or for several.
    EXPECT_EQ(coordinator.built, std::vector<OnboardingFlowChoice>{result.choice});
    EXPECT_EQ(ended, OnboardingResult::dismiss);
    std::string text = describeChoice(result.choice);
    if (result.isActiveTestGroupB) text += " +B";
    if (result.isActiveTestGroupC) text += " +C";
    return text;
}

TEST(ABTestRecordsTests, NamesAndStoredGroupsOfEveryRecord) {
    // Only the name of this record is checked here; its groups are covered with the flow tests
    // below.
    EXPECT_EQ(onboarding_mechanics_2_4_4::basicName(), "onboarding_mechanics_2_4_4");
    // A row holds the name, whether a group from the user properties is preferred, and whether the
    // record restricts itself to certain keys. A literal false in the last place means that the
    // record is not asked about keys here.
    const std::vector<std::tuple<std::string, bool, bool>> records = {
        {onboarding_due_date_2_2_9::basicName(), onboarding_due_date_2_2_9::shouldUseGroupFromUserPropertiesIfPossible(),
         onboarding_due_date_2_2_9::shouldBeLocatedInKeys().has_value()},
        {onboarding_new_title_2_3_3::basicName(), onboarding_new_title_2_3_3::shouldUseGroupFromUserPropertiesIfPossible(),
         onboarding_new_title_2_3_3::shouldBeLocatedInKeys().has_value()},
        {onboarding_paywall_adaptation_2_4_5::basicName(),
         onboarding_paywall_adaptation_2_4_5::shouldUseGroupFromUserPropertiesIfPossible(), false},
        {analyze_storage_2_3_2::basicName(), analyze_storage_2_3_2::shouldUseGroupFromUserPropertiesIfPossible(), false},
        {new_feedback_2_4_3::basicName(), new_feedback_2_4_3::shouldUseGroupFromUserPropertiesIfPossible(),
         new_feedback_2_4_3::shouldBeLocatedInKeys().has_value()},
        {email_cleanup_2_4_7::basicName(), email_cleanup_2_4_7::shouldUseGroupFromUserPropertiesIfPossible(), false},
        {hide_contacts_2_4_6::basicName(), hide_contacts_2_4_6::shouldUseGroupFromUserPropertiesIfPossible(), false},
        {algorithm_upgrade_2_4_9::basicName(), algorithm_upgrade_2_4_9::shouldUseGroupFromUserPropertiesIfPossible(), false},
    };
    // The first four records ignore a group held in the user properties and the last four use it.
    // The rows must stay in the same order as above, since the vectors are compared element by
    // element.
    const std::vector<std::tuple<std::string, bool, bool>> expected = {
        {"onboarding_due_date_2_2_9", false, false}, {"onboarding_new_title_2_3_3", false, false},
        {"onboarding_paywall_adaptation_2_4_5", false, false}, {"analyze_storage_2_3_2", false, false},
        {"new_feedback_2_4_3", true, false}, {"email_cleanup_2_4_7", true, false},
        {"hide_contacts_2_4_6", true, false}, {"algorithm_upgrade_2_4_9", true, false}};
    EXPECT_EQ(records, expected);
    // Every record's test key has the default "none".
    const auto defaults = remoteConfigDefaults();
    // `at` throws for a missing key, so a record without a default fails the test as well.
    for (const auto& [name, stored, listed] : expected) EXPECT_EQ(defaults.at(name), "none") << name;
    // The total changes with each key added to or dropped from the defaults, so this number has to
    // be adjusted along with them.
    EXPECT_EQ(defaults.size(), 19u) << "18 records and the retired analyse-storage test";
}

TEST(ABTestRecordsTests, CardSliderTestsChooseTheirPagesCellAndLayout) {
    const auto d = [](const OnboardingTestResult& r) { return describe(r); };
    // The spaces on both sides are part of these texts, so only the layout number has to follow.
    // The standard row thus reads "cardSlider four five six OnboardingSliderCollectionCellB 6".
    const std::string cellB = " OnboardingSliderCollectionCellB ";
    const std::string cell236 = " OnboardingSliderCollectionCell_2_3_6 ";
    const std::string standard = "cardSlider four five six" + cellB + "6";
    // All groups of this record get the standard slider, so b and c cannot be told apart by their
    // result.
    expectColumns<onboarding_due_date_2_2_9>(d, standard, standard, standard);
    // The pages and the cell are the standard ones in every group; only the layout differs: 4 for
    // c, 3 for b, 6 for the rest.
    expectColumns<onboarding_personalized_2_3_5>(d, "cardSlider four five six" + cellB + "4",
                                                  "cardSlider four five six" + cellB + "3", standard);
    // Here b and c share pages and cell and differ in layout alone, while the other groups fall
    // back to the standard slider with its other cell type.
    expectColumns<onboarding_facts_2_3_6>(d, "cardSlider one_2_3_6 two_2_3_6 three_2_3_6 four_2_3_6" + cell236 + "6",
                                           "cardSlider one_2_3_6 two_2_3_6 three_2_3_6 four_2_3_6" + cell236 + "5",
                                           standard);
    // Group b answers like the remaining groups; c alone swaps the last two pages for others.
    expectColumns<onboarding_similar_2_3_9>(d, "cardSlider one_2_3_9 two_2_3_9 three_2_3_9" + cellB + "6",
                                             "cardSlider one_2_3_9 five six" + cellB + "6",
                                             "cardSlider one_2_3_9 five six" + cellB + "6");
    // Both tested groups drop one of the four pages: c goes without the third, b without the
    // second. They also raise their flag, which the rendering adds as "+C" or "+B".
    expectColumns<onboarding_less_2_4_3>(d, "cardSlider one_2_3_6 two_2_3_6 four_2_3_6" + cell236 + "6 +C",
                                          "cardSlider one_2_3_6 three_2_3_6 four_2_3_6" + cell236 + "6 +B",
                                          "cardSlider one_2_3_6 two_2_3_6 three_2_3_6 four_2_3_6" + cell236 + "6");
}

TEST(ABTestRecordsTests, FlowTestsChooseTheirFlowForGroupsBAndC) {
    const auto d = [](const OnboardingTestResult& r) { return describe(r); };
    expectColumns<onboarding_mechanics_2_4_4>(d, "mechanicsStories +C", "mechanicsStories +B", "stories");
    expectColumns<onboarding_paywall_adaptation_2_4_5>(d, "paywallAdaptation 16 +C", "paywallAdaptation 15 +B", "stories");
    // The text after the flow name carries no layout number, so it does not come from the cell
    // type. It alone separates b from c here, as neither group raises a flag.
    expectColumns<onboarding_overheating_2_4_7>(d, "overheating overheating_C", "overheating overheating_B", "stories");
    expectColumns<onboarding_tier_compare_2_5_1>(d, "tierCompareScroll", "tierCompare", "stories");
    // Groups b and c get the same flow and no flag, so their results are identical.
    expectColumns<onboarding_discounted_price_2_5_1>(d, "discountedPrice", "discountedPrice", "stories");
    // This record returns a type of its own, with an activity switch and a segment count, so the
    // shared rendering for onboarding results does not fit and the builder check is repeated here.
    expectColumns<onboarding_mix_screens_2_4_7>(
        [](const OnboardingAndFeatures& value) {
            // The recorder notes a flow at the moment the builder asks for it, so `built` is
            // filled without a subscription.
            RecordingCoordinator coordinator;
            value.onboarding(coordinator);
            EXPECT_EQ(coordinator.built, std::vector<OnboardingFlowChoice>{value.choice});
            return describeChoice(value.choice) + (value.isActiveTest ? " active " : " inactive ") +
                   std::to_string(value.segmentsCount);
        },
        "mixScreens fivePages active 4", "mixScreens sevenPages active 6", "stories inactive 4");
    expectColumns<onboarding_color_facts_2_4_8>(
        [](const OnboardingTestResult& r) {
            // A dash marks a value that is not set. The transition switch prints as 1 or 0 when
            // present, so "-" and "0" remain different answers.
            std::string text = describe(r) + " " + r.segmentColor.value_or("-") + " " +
                               r.featureDescriptionColor.value_or("-") + " " +
                               (r.isAnimateTransition ? std::to_string(*r.isAnimateTransition) : "-");
            if (r.mapper) {
                // Probes the mapper inside and outside its range: index 0 gives the name ending in
                // 1 and index 3 the one ending in 4, while 4, 7 and -1 all give the one ending in
                // 5. Groups without a mapper add nothing to the text.
                for (int64_t index : {0, 3, 4, 7, -1}) text += " " + r.mapper(index);
            }
            return text;
        },
        "colorFacts c white darkOnboardingTileW10 1 illustrationColorFactBack1 illustrationColorFactBack4 "
        "illustrationColorFactBack5 illustrationColorFactBack5 illustrationColorFactBack5",
        "colorFacts b darkTextOnboardingAccent darkBackgroundContactsDuplicate -", "stories - - -");
}

TEST(ABTestRecordsTests, FeatureTestsGiveTheirSwitches) {
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    // For these three switches only b turns the feature on; c behaves like the groups that are not
    // tested.
    expectColumns<analyze_storage_2_3_2>(flag, "false", "true", "false");
    expectColumns<email_cleanup_2_4_7>(flag, "false", "true", "false");
    expectColumns<algorithm_upgrade_2_4_9>(flag, "false", "true", "false");
    expectColumns<new_feedback_2_4_3>(
        [](new_feedback_2_4_3::ReviewModal modal) {
            using M = new_feedback_2_4_3::ReviewModal;
            return std::string(modal == M::real ? "real" : modal == M::fake ? "fake" : "default");
        },
        "real", "fake", "default");
    // The two switches are not tied to b and c one to one: c sets both, b sets only the first.
    expectColumns<hide_contacts_2_4_6>(
        [&](const hide_contacts_2_4_6::Props& props) {
            return flag(props.shouldMoveManageContacts) + " " + flag(props.shouldRemoveTabBarRedDot);
        },
        "true true", "true false", "false false");
}

TEST(ABTestRecordsTests, TitlesFollowTheStoredPageTopic) {
    // A row holds the topic and then the titles for c, b and the rest. The keys are compared
    // exactly, so the trailing space in "onboarding.compress " belongs to the expected text.
    const std::vector<std::tuple<int, std::string, std::string, std::string>> topics = {
        {0, "onboarding.declutter", "onboarding.freeUpStorage", "onboarding.cleanup"},
        {1, "onboarding.compress ", "onboarding.compressVideos", "onboarding.compress "},
        {2, "optimize.button.title.contacts", "onboarding.cleanUpContacts", "optimize.button.title.contacts"},
        {3, "onboarding.freeUpStorageTitle", "onboarding.optimizeStorageTitle", "onboarding.cleanYourStorage"},
    };
    for (const auto& [topic, c, b, other] : topics) {
        // The record reads this global while it works out its value, so it must be set before the
        // groups are evaluated.
        newTitlePageTopic = topic;
        expectColumns<onboarding_new_title_2_3_3>([](const OnboardingTitle& t) { return t.titleKey; }, c, b, other);
    }
    // The table above looks at the title key alone. This compares the whole title once, including
    // its second key.
    newTitlePageTopic = 2;
    EXPECT_EQ(onboarding_new_title_2_3_3::testedValue(group<onboarding_new_title_2_3_3>("b")),
              (OnboardingTitle{"onboarding.cleanUpContacts", "onboarding.backup"}));
    // Puts the shared topic back for whatever runs next. The checks above are expectations, which
    // do not leave the test when they fail, so this line is still reached.
    newTitlePageTopic = 0;
}

TEST(ABTestRecordsTests, ThreeValuesAreReadOncePerProcess) {
    device::TestDevice device;
    const auto defaults = foundation::UserDefaults::standard();
    // The groups must be stored before the first call of `cachedValue` in the process, because
    // that call fixes the answer. A test that asked earlier in the same run would spoil this one.
    // The key for the e-mail test, for example, is "abtest_email_cleanup_2_4_7_group".
    for (const char* test : {"algorithm_upgrade_2_4_9", "email_cleanup_2_4_7", "new_feedback_2_4_3"}) {
        defaults->set(foundation::Value("b"), std::string("abtest_") + test + "_group");
    }
    EXPECT_TRUE(algorithm_upgrade_2_4_9::cachedValue());
    EXPECT_TRUE(email_cleanup_2_4_7::cachedValue());
    EXPECT_EQ(new_feedback_2_4_3::cachedValue(), new_feedback_2_4_3::ReviewModal::fake);
    // A later change of group takes effect at the next launch only.
    for (const char* test : {"algorithm_upgrade_2_4_9", "email_cleanup_2_4_7", "new_feedback_2_4_3"}) {
        // Group c would give false, false and `real`, so answers that stay at true, true and
        // `fake` can only come from the values kept earlier.
        defaults->set(foundation::Value("c"), std::string("abtest_") + test + "_group");
    }
    EXPECT_TRUE(algorithm_upgrade_2_4_9::cachedValue());
    EXPECT_TRUE(email_cleanup_2_4_7::cachedValue());
    EXPECT_EQ(new_feedback_2_4_3::cachedValue(), new_feedback_2_4_3::ReviewModal::fake);
    EXPECT_FALSE(RemoteConfigService::shared()->testValue<algorithm_upgrade_2_4_9>()) << "asked anew: group c";
}

// The coordinator's result is the one the tests' builders emit: one enumeration, included here with the
// test records, so a second definition would not compile.
TEST(OnboardingResultTests, TheCoordinatorRunsWhatTheBuildersEmit) {
    // Settled at compile time: if the two names stood for different types, this file would not
    // build.
    static_assert(std::is_same_v<OnboardingCoordinator::Result, OnboardingResult>);
    const OnboardingFlowBuilder builder = [](OnboardingFlowBuilding&) {
        return rx::Observable<OnboardingCoordinator::Result>::just(OnboardingCoordinator::Result::dismiss);
    };
    RecordingCoordinator coordinator;
    std::optional<OnboardingResult> ended;
    builder(coordinator).subscribe([&](const OnboardingResult& r) { ended = r; });
    EXPECT_EQ(ended, OnboardingResult::dismiss);
}

}  // namespace
}  // namespace vevizor
