#pragma once

#include <atomic>
#include <string>

#include "Vevizor_Nimbora/RemoteConfigService/ABTest.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/OnboardingTestResult.hpp"

namespace vevizor {

// The app's A/B tests, one record per test, named after it. Each turns its group into the value its
// feature works with; features never look at the group itself.

#define VEVIZOR_AB_TEST(name, Value)                          \
    struct name : ABTest<name> {                              \
        static constexpr const char* typeName = #name;        \
        using TestedValue = Value;                            \
        static TestedValue testedValue(ABTestGroup<name> group); \
    }

VEVIZOR_AB_TEST(onboarding_due_date_2_2_9, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_personalized_2_3_5, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_facts_2_3_6, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_similar_2_3_9, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_less_2_4_3, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_mechanics_2_4_4, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_paywall_adaptation_2_4_5, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_mix_screens_2_4_7, OnboardingAndFeatures);
VEVIZOR_AB_TEST(onboarding_overheating_2_4_7, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_color_facts_2_4_8, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_tier_compare_2_5_1, OnboardingTestResult);
VEVIZOR_AB_TEST(onboarding_discounted_price_2_5_1, OnboardingTestResult);
VEVIZOR_AB_TEST(analyze_storage_2_3_2, bool);

#undef VEVIZOR_AB_TEST

// The title and subtitle of a card-slider page, as text keys with their English texts.
struct OnboardingTitle {
    std::string titleKey;
    std::string subtitleKey;
    std::string title() const;
    std::string subtitle() const;
    bool operator==(const OnboardingTitle&) const = default;
};

// The page topic the card-slider pages store just before they ask for the title test's value:
// 0 general cleaning, 1 video compression, 2 contacts, 3 storage.
extern std::atomic<int> newTitlePageTopic;

struct onboarding_new_title_2_3_3 : ABTest<onboarding_new_title_2_3_3> {
    static constexpr const char* typeName = "onboarding_new_title_2_3_3";
    using TestedValue = OnboardingTitle;
    static TestedValue testedValue(ABTestGroup<onboarding_new_title_2_3_3> group);
};

// Tests whose stored group wins: a user keeps the group of a launch at which the test qualified.
struct new_feedback_2_4_3 : ABTest<new_feedback_2_4_3> {
    static constexpr const char* typeName = "new_feedback_2_4_3";
    enum class ReviewModal { default_, fake, real };
    using TestedValue = ReviewModal;
    static bool shouldUseGroupFromUserPropertiesIfPossible() { return true; }
    static TestedValue testedValue(ABTestGroup<new_feedback_2_4_3> group);
    // Asked once per process, on first use, then reused.
    static TestedValue cachedValue();
};

struct email_cleanup_2_4_7 : ABTest<email_cleanup_2_4_7> {
    static constexpr const char* typeName = "email_cleanup_2_4_7";
    using TestedValue = bool;
    static bool shouldUseGroupFromUserPropertiesIfPossible() { return true; }
    static TestedValue testedValue(ABTestGroup<email_cleanup_2_4_7> group);
    static TestedValue cachedValue();
};

struct hide_contacts_2_4_6 : ABTest<hide_contacts_2_4_6> {
    static constexpr const char* typeName = "hide_contacts_2_4_6";
    struct Props {
        bool shouldMoveManageContacts = false;
        bool shouldRemoveTabBarRedDot = false;
        bool operator==(const Props&) const = default;
    };
    using TestedValue = Props;
    static bool shouldUseGroupFromUserPropertiesIfPossible() { return true; }
    static TestedValue testedValue(ABTestGroup<hide_contacts_2_4_6> group);
};

struct algorithm_upgrade_2_4_9 : ABTest<algorithm_upgrade_2_4_9> {
    static constexpr const char* typeName = "algorithm_upgrade_2_4_9";
    using TestedValue = bool;
    static bool shouldUseGroupFromUserPropertiesIfPossible() { return true; }
    static TestedValue testedValue(ABTestGroup<algorithm_upgrade_2_4_9> group);
    static TestedValue cachedValue();
};

// The remote text that names the onboarding test deciding the first run: "onboarding_screens_test".
struct OnboardingScreensTest : RemoteConfigStorableValue<OnboardingScreensTest> {
    static constexpr const char* typeName = "OnboardingScreensTest";
};

// The contact-merge screen's interview invitation after a merge error: whether it is on, and its address.
struct ErrorModalContacts : RemoteConfigStorablePrimitiveValue<ErrorModalContacts, bool> {
    static constexpr const char* typeName = "ErrorModalContacts";
    bool value = false;
    static ErrorModalContacts make(bool value) { return {{}, value}; }
};

struct DefaultErrorAlertModalViewLink : RemoteConfigStorablePrimitiveValue<DefaultErrorAlertModalViewLink, std::string> {
    static constexpr const char* typeName = "DefaultErrorAlertModalViewLink";
    std::string value;
    static DefaultErrorAlertModalViewLink make(std::string value) { return {{}, std::move(value)}; }
};

}  // namespace vevizor
