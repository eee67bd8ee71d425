/*
 * Turns remote configuration into the function that will build the onboarding. A remote text is
 * reduced to a test name, the name is dropped for users of certain campaigns, and what remains is
 * looked up in a fixed table pairing each test's name with a function that reads that test's
 * value. A match hands back the builder held in the value; otherwise the default flow's builder
 * goes out. Nothing is shown here: the caller runs the builder with a coordinator.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingConfigDecisionMaker.hpp"

#include <algorithm>
#include <utility>

#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

using DecisionTestBuilder = OnboardingFlowBuilder (*)(const RemoteConfigServiceProtocol&);

// Gives every test type the same plain signature, so that a function pointer in the table can
// stand for it. The test's value is read only when that pointer is called, so tests that lose the
// comparison are not read.
template <class Test>
OnboardingFlowBuilder onboardingOfTest(const RemoteConfigServiceProtocol& config) {
    return config.testValue<Test>().onboarding;
}

struct DecisionTest {
    const char* name;
    DecisionTestBuilder builder;
};

// The onboarding tests in the order they are compared; the first equal name wins.
template <class... Tests>
std::vector<DecisionTest> decisionTests() {
    return {DecisionTest{Tests::typeName, &onboardingOfTest<Tests>}...};
}

const std::vector<DecisionTest>& onboardingDecisionTests() {
    static const auto tests =
        decisionTests<onboarding_due_date_2_2_9, onboarding_personalized_2_3_5, onboarding_facts_2_3_6,
                      onboarding_similar_2_3_9, onboarding_less_2_4_3, onboarding_mechanics_2_4_4,
                      onboarding_paywall_adaptation_2_4_5, onboarding_mix_screens_2_4_7, onboarding_overheating_2_4_7,
                      onboarding_color_facts_2_4_8, onboarding_tier_compare_2_5_1, onboarding_discounted_price_2_5_1>();
    return tests;
}

}  // namespace

const std::vector<std::string>& OnboardingConfigDecisionMaker::campaignScreenNames() {
    // Campaign landings that already showed the paywall's story: their users skip the tests.
    static const std::vector<std::string> names = {"screen_paywall_campaign", "screen_storage_campaign"};
    return names;
}

OnboardingConfigDecisionMaker::OnboardingConfigDecisionMaker(std::shared_ptr<RemoteConfigServiceProtocol> config,
                                                             std::shared_ptr<AnalyticStorage> attribution)
    : config(std::move(config)), attribution_(std::move(attribution)) {}

std::shared_ptr<AnalyticStorage> OnboardingConfigDecisionMaker::attribution() const {
    // The shared storage is looked up at each call and not kept, so attribution_ stays null when
    // none was given.
    if (attribution_) return attribution_;
    return DefaultStorage::shared();
}

std::string OnboardingConfigDecisionMaker::decidingTestName() const {
    const auto key = OnboardingScreensTest::configKey();
    // Only a missing value falls through to the next source: a client text that is present but
    // empty is used as it is.
    const auto remote = config->clientText(key).value_or(config->defaultText(key).value_or(""));
    auto name = config->extractSuitableTestName(remote);
    if (auto screen = attribution()->scapi_screen_name()) {
        const auto& campaigns = campaignScreenNames();
        // A campaign user loses the name even when a test is running, which sends
        // makeOnboardingFlow past the table to the default flow.
        if (std::find(campaigns.begin(), campaigns.end(), *screen) != campaigns.end()) name.clear();
    }
    return name;
}

OnboardingFlowBuilder OnboardingConfigDecisionMaker::makeOnboardingFlow() const {
    const auto name = decidingTestName();
    for (const auto& test : onboardingDecisionTests()) {
        if (name == test.name) return test.builder(*config);
    }
    return defaultFlow();
}

OnboardingFlowBuilder OnboardingConfigDecisionMaker::defaultFlow() {
    return [](OnboardingFlowBuilding& coordinator) {
        return coordinator.makeOnboardingFlow(OnboardingFlowChoice{});
    };
}

}  // namespace vevizor
