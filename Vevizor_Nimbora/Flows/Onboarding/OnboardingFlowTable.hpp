#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/OnboardingTestResult.hpp"

namespace vevizor {

class OnboardingCoordinator;

// The builders of the onboarding flows that live in folders of their own (the stories-style flows):
// each flow's file adds its builder once, at load, with a namespace-scope
//     const bool fooOnboardingAdded = OnboardingFlowTable::shared().add(Flow::foo, &makeFoo);
// The builder shows the flow through the coordinator's router and returns a stream that emits
// `dismiss` once, when the flow ends. A flow with no builder here is shown as the card slider.
class OnboardingFlowTable {
public:
    using Flow = OnboardingFlowChoice::Flow;
    using Builder =
        std::function<rx::Observable<OnboardingResult>(OnboardingCoordinator&, const OnboardingFlowChoice&)>;

    // The app's table, filled while the app's libraries load.
    static OnboardingFlowTable& shared();

    // Keeps the first builder of a flow; true when this one was kept.
    bool add(Flow flow, Builder builder);
    std::optional<Builder> builder(Flow flow) const;

private:
    mutable std::mutex mutex_;
    std::map<Flow, Builder> builders_;
};

// The flow's name as logs and tests tell it ("stories", "cardSlider"...).
std::string onboardingFlowName(OnboardingFlowChoice::Flow flow);

}  // namespace vevizor
