/*
 * Turns the group a user has in each A/B test into the value the feature works with. Most
 * onboarding tests pick a flow choice through the slider and flow helpers, and choosing wraps it
 * in a builder that runs only when called with the coordinator. Other tests yield flags, a review
 * modal kind or a pair of text keys. Groups are first reduced to three columns, so every group but
 * b and c shares one result. The cachedValue methods ask the shared RemoteConfigService once and
 * keep that answer for the process.
 */
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"

#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::atomic<int> newTitlePageTopic{0};

namespace {

using Flow = OnboardingFlowChoice::Flow;
constexpr const char* cellB = "OnboardingSliderCollectionCellB";
constexpr const char* cell236 = "OnboardingSliderCollectionCell_2_3_6";

// Every record tells only c, b and any other group apart.
enum class Column { c, b, other };
// Groups a, d to g and none all give other, so a user without a group gets the same value as group
// a. The order c, b, other is also the column order of the title table below; changing one without
// the other would mix up the titles.
template <class Test>
Column column(ABTestGroup<Test> group) {
    using L = typename ABTestGroup<Test>::Letter;
    return group.letter == L::c ? Column::c : group.letter == L::b ? Column::b : Column::other;
}

// The braces fill OnboardingFlowChoice by position, so the order of its fields matters here and in
// flow.
OnboardingFlowChoice slider(std::vector<std::string> pages, const char* cell, int64_t layout) {
    return {Flow::cardSlider, std::move(pages), cell, layout, {}};
}
OnboardingFlowChoice flow(Flow kind, std::string pageList = {}) { return {kind, {}, {}, 0, std::move(pageList)}; }

// Groups b and c get the test's flow, any other the standard stories.
template <class Test>
OnboardingTestResult flowForBAndC(ABTestGroup<Test> group, const OnboardingFlowChoice& tested) {
    // For any other group the tested choice is ignored, whatever the caller put in it, and both
    // flags stay false.
    auto result = OnboardingTestResult::choosing(column(group) == Column::other ? flow(Flow::stories) : tested);
    result.isActiveTestGroupB = column(group) == Column::b;
    result.isActiveTestGroupC = column(group) == Column::c;
    return result;
}

const std::vector<std::string> standardPages = {"four", "five", "six"};
const std::vector<std::string> factsPages = {"one_2_3_6", "two_2_3_6", "three_2_3_6", "four_2_3_6"};

}  // namespace

// The builder holds its own copy of the choice. Changing result.choice afterwards would not change
// what onboarding builds, so callers settle the choice before they call this. The flags and the
// look fields keep their defaults until the caller sets them.
OnboardingTestResult OnboardingTestResult::choosing(OnboardingFlowChoice choice) {
    OnboardingTestResult result;
    result.choice = choice;
    result.onboarding = [choice](OnboardingFlowBuilding& coordinator) { return coordinator.makeOnboardingFlow(choice); };
    return result;
}

// The group is not looked at: everyone gets the standard pages with layout 6.
OnboardingTestResult onboarding_due_date_2_2_9::testedValue(ABTestGroup<onboarding_due_date_2_2_9>) {
    return OnboardingTestResult::choosing(slider(standardPages, cellB, 6));
}

// Pages and cell are the same for all groups; only the layout differs: 4 for c, 3 for b, 6 for the
// rest.
OnboardingTestResult onboarding_personalized_2_3_5::testedValue(ABTestGroup<onboarding_personalized_2_3_5> group) {
    switch (column(group)) {
    case Column::c: return OnboardingTestResult::choosing(slider(standardPages, cellB, 4));
    case Column::b: return OnboardingTestResult::choosing(slider(standardPages, cellB, 3));
    case Column::other: break;
    }
    return OnboardingTestResult::choosing(slider(standardPages, cellB, 6));
}

// Groups b and c share the facts pages and their cell and differ only in layout, 5 against 6. The
// rest get the standard pages with the other cell.
OnboardingTestResult onboarding_facts_2_3_6::testedValue(ABTestGroup<onboarding_facts_2_3_6> group) {
    switch (column(group)) {
    case Column::c: return OnboardingTestResult::choosing(slider(factsPages, cell236, 6));
    case Column::b: return OnboardingTestResult::choosing(slider(factsPages, cell236, 5));
    case Column::other: break;
    }
    return OnboardingTestResult::choosing(slider(standardPages, cellB, 6));
}

// Group b has no variant of its own here and falls in with the rest.
OnboardingTestResult onboarding_similar_2_3_9::testedValue(ABTestGroup<onboarding_similar_2_3_9> group) {
    if (column(group) == Column::c) {
        return OnboardingTestResult::choosing(slider({"one_2_3_9", "two_2_3_9", "three_2_3_9"}, cellB, 6));
    }
    return OnboardingTestResult::choosing(slider({"one_2_3_9", "five", "six"}, cellB, 6));
}

// Starts from all four facts pages, which any other group keeps; c goes without the third page and
// b without the second. The other groups stay on the card slider, so flowForBAndC, which would
// give them the stories, does not fit.
OnboardingTestResult onboarding_less_2_4_3::testedValue(ABTestGroup<onboarding_less_2_4_3> group) {
    std::vector<std::string> pages = factsPages;
    if (column(group) == Column::c) pages = {"one_2_3_6", "two_2_3_6", "four_2_3_6"};
    if (column(group) == Column::b) pages = {"one_2_3_6", "three_2_3_6", "four_2_3_6"};
    auto result = OnboardingTestResult::choosing(slider(pages, cell236, 6));
    result.isActiveTestGroupB = column(group) == Column::b;
    result.isActiveTestGroupC = column(group) == Column::c;
    return result;
}

OnboardingTestResult onboarding_mechanics_2_4_4::testedValue(ABTestGroup<onboarding_mechanics_2_4_4> group) {
    return flowForBAndC(group, flow(Flow::mechanicsStories));
}

OnboardingTestResult onboarding_paywall_adaptation_2_4_5::testedValue(
    ABTestGroup<onboarding_paywall_adaptation_2_4_5> group) {
    auto tested = flow(Flow::paywallAdaptation);
    // Any other group gets 15 here as well, but flowForBAndC then drops this choice for the
    // stories.
    tested.layout = column(group) == Column::c ? 16 : 15;
    return flowForBAndC(group, tested);
}

// The value is not an OnboardingTestResult, so choosing cannot build it. The first brace of each
// row leaves onboarding empty until the switch is over.
OnboardingAndFeatures onboarding_mix_screens_2_4_7::testedValue(ABTestGroup<onboarding_mix_screens_2_4_7> group) {
    OnboardingAndFeatures value;
    switch (column(group)) {
    case Column::c: value = {{}, flow(Flow::mixScreens, "fivePages"), true, 4}; break;
    case Column::b: value = {{}, flow(Flow::mixScreens, "sevenPages"), true, 6}; break;
    case Column::other: value = {{}, flow(Flow::stories), false, 4}; break;
    }
    // Has to follow the switch, because the capture copies the choice as it stands at this point.
    value.onboarding = [choice = value.choice](OnboardingFlowBuilding& coordinator) {
        return coordinator.makeOnboardingFlow(choice);
    };
    return value;
}

OnboardingTestResult onboarding_overheating_2_4_7::testedValue(ABTestGroup<onboarding_overheating_2_4_7> group) {
    switch (column(group)) {
    case Column::c: return OnboardingTestResult::choosing(flow(Flow::overheating, "overheating_C"));
    case Column::b: return OnboardingTestResult::choosing(flow(Flow::overheating, "overheating_B"));
    case Column::other: break;
    }
    return OnboardingTestResult::choosing(flow(Flow::stories));
}

OnboardingTestResult onboarding_color_facts_2_4_8::testedValue(ABTestGroup<onboarding_color_facts_2_4_8> group) {
    switch (column(group)) {
    case Column::c: {
        auto result = OnboardingTestResult::choosing(flow(Flow::colorFacts, "c"));
        result.segmentColor = "white";
        result.featureDescriptionColor = "darkOnboardingTileW10";
        // Page indexes 0 to 3 give backgrounds 1 to 4; anything else, negative or from 4 up, gives
        // 5. So index 2 ends in "Back3" and index 9 in "Back5".
        result.mapper = [](int64_t index) {
            return "illustrationColorFactBack" + std::to_string(index >= 0 && index <= 3 ? index + 1 : 5);
        };
        result.isAnimateTransition = true;
        return result;
    }
    // Leaves mapper empty and isAnimateTransition unset, unlike c. Calling an empty std::function
    // throws, so a user of the result must check mapper first.
    case Column::b: {
        auto result = OnboardingTestResult::choosing(flow(Flow::colorFacts, "b"));
        result.segmentColor = "darkTextOnboardingAccent";
        result.featureDescriptionColor = "darkBackgroundContactsDuplicate";
        return result;
    }
    case Column::other: break;
    }
    return OnboardingTestResult::choosing(flow(Flow::stories));
}

OnboardingTestResult onboarding_tier_compare_2_5_1::testedValue(ABTestGroup<onboarding_tier_compare_2_5_1> group) {
    switch (column(group)) {
    case Column::c: return OnboardingTestResult::choosing(flow(Flow::tierCompareScroll));
    case Column::b: return OnboardingTestResult::choosing(flow(Flow::tierCompare));
    case Column::other: break;
    }
    return OnboardingTestResult::choosing(flow(Flow::stories));
}

// Groups b and c get the same flow, so the result does not tell them apart.
OnboardingTestResult onboarding_discounted_price_2_5_1::testedValue(
    ABTestGroup<onboarding_discounted_price_2_5_1> group) {
    return OnboardingTestResult::choosing(column(group) == Column::other ? flow(Flow::stories)
                                                                         : flow(Flow::discountedPrice));
}

// Only b turns this on; c counts as off, like every other group.
bool analyze_storage_2_3_2::testedValue(ABTestGroup<analyze_storage_2_3_2> group) {
    return column(group) == Column::b;
}

std::string OnboardingTitle::title() const {
    // The key comes from the remote table: looked up by key, through the same "%%" pass as every text.
    return L10n::tr("Localizable", titleKey, {}, "");
}

std::string OnboardingTitle::subtitle() const {
    return L10n::tr("Localizable", subtitleKey, {}, "");
}

OnboardingTitle onboarding_new_title_2_3_3::testedValue(ABTestGroup<onboarding_new_title_2_3_3> group) {
    // Rows by topic, columns c, b, other: (title key, subtitle key).
    static const OnboardingTitle titles[4][3] = {
        {{"onboarding.declutter", "onboarding.yourPhoneStorage"},
         {"onboarding.freeUpStorage", "onboarding.makeRoomForNewMemories"},
         {"onboarding.cleanup", "onboarding.yourPhoneStorageEasily"}},
        {{"onboarding.compress ", "onboarding.videosToSaveSpace"},
         {"onboarding.compressVideos", "onboarding.reduceSize"},
         {"onboarding.compress ", "onboarding.largeVideosAndFiles"}},
        {{"optimize.button.title.contacts", "onboarding.effortlesslyDelete"},
         {"onboarding.cleanUpContacts", "onboarding.backup"},
         {"optimize.button.title.contacts", "onboarding.removeRedundantContacts"}},
        {{"onboarding.freeUpStorageTitle", "onboarding.keepYourPhoneRunning"},
         {"onboarding.optimizeStorageTitle", "onboarding.makeYourPhoneQuick"},
         {"onboarding.cleanYourStorage", "onboarding.getRidWhatYouDontNeed"}},
    };
    // Read once, so the range check and the lookup see the same topic even if another thread
    // stores a new one in between.
    const int topic = newTitlePageTopic.load();
    // A topic outside 0 to 3 falls back to row 0. Topic 2 with group b reads titles[2][1], the
    // "onboarding.cleanUpContacts" pair; topic 7 with group a reads titles[0][2], the
    // "onboarding.cleanup" pair.
    return titles[topic >= 0 && topic <= 3 ? topic : 0][static_cast<int>(column(group))];
}

new_feedback_2_4_3::ReviewModal new_feedback_2_4_3::testedValue(ABTestGroup<new_feedback_2_4_3> group) {
    switch (column(group)) {
    case Column::c: return ReviewModal::real;
    case Column::b: return ReviewModal::fake;
    case Column::other: break;
    }
    return ReviewModal::default_;
}

bool email_cleanup_2_4_7::testedValue(ABTestGroup<email_cleanup_2_4_7> group) { return column(group) == Column::b; }

// Filled by position: b gives {true, false} and c gives {true, true}, so c adds the red dot's
// removal to the move that both share.
hide_contacts_2_4_6::Props hide_contacts_2_4_6::testedValue(ABTestGroup<hide_contacts_2_4_6> group) {
    return {column(group) != Column::other, column(group) == Column::c};
}

bool algorithm_upgrade_2_4_9::testedValue(ABTestGroup<algorithm_upgrade_2_4_9> group) {
    return column(group) == Column::b;
}

new_feedback_2_4_3::ReviewModal new_feedback_2_4_3::cachedValue() {
    // A function-local static is initialised once even when several threads arrive together. The
    // first call fixes the answer: a group that changes later is not seen until the next launch.
    static const auto value = RemoteConfigService::shared()->testValue<new_feedback_2_4_3>();
    return value;
}

bool email_cleanup_2_4_7::cachedValue() {
    static const bool value = RemoteConfigService::shared()->testValue<email_cleanup_2_4_7>();
    return value;
}

bool algorithm_upgrade_2_4_9::cachedValue() {
    // As with the two above, whatever the service answers at the first call stays, so the moment
    // of that call matters.
    static const bool value = RemoteConfigService::shared()->testValue<algorithm_upgrade_2_4_9>();
    return value;
}

}  // namespace vevizor
