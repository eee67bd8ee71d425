#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/RemoteConfigService/OnboardingTestResult.hpp"

namespace vevizor {

class AnalyticStorage;
class RemoteConfigServiceProtocol;

// Which onboarding a first launch shows: the remote text "onboarding_screens_test" names the running
// onboarding test; this user's group of that test gives the builder. Anything else (no name, a name
// for a later app version, an unknown name, a user who came through a campaign) gives the default
// flow. Reads everything again at every call.
class OnboardingConfigDecisionMaker {
public:
    // The attribution screen names of campaigns whose users always get the default flow.
    static const std::vector<std::string>& campaignScreenNames();

    // The attribution values come from the app's storage unless given.
    explicit OnboardingConfigDecisionMaker(std::shared_ptr<RemoteConfigServiceProtocol> config,
                                           std::shared_ptr<AnalyticStorage> attribution = nullptr);

    OnboardingFlowBuilder makeOnboardingFlow() const;
    // The name of the test that decides, or "" for the default flow.
    std::string decidingTestName() const;

    // The default flow: the stories over their standard pages.
    static OnboardingFlowBuilder defaultFlow();

    const std::shared_ptr<RemoteConfigServiceProtocol> config;

private:
    std::shared_ptr<AnalyticStorage> attribution() const;
    const std::shared_ptr<AnalyticStorage> attribution_;
};

}  // namespace vevizor
