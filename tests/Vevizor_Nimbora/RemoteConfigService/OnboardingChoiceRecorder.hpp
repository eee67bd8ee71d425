#pragma once

#include <vector>

#include "Vevizor_Nimbora/RemoteConfigService/OnboardingTestResult.hpp"

namespace vevizor::testing {

// Stands in for the onboarding coordinator: takes down each flow a builder asks for, builds none.
struct OnboardingChoiceRecorder final : OnboardingFlowBuilding {
    std::vector<OnboardingFlowChoice> built;
    rx::Observable<OnboardingResult> makeOnboardingFlow(const OnboardingFlowChoice& choice) override {
        built.push_back(choice);
        return rx::Observable<OnboardingResult>::just(OnboardingResult::dismiss);
    }
};

}  // namespace vevizor::testing
