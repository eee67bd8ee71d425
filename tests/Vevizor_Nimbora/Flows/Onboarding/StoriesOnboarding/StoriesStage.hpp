#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingBuilder.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor::testing {

// A phone on the manual clock with a navigation root, on which one stories-style flow is built the
// way the onboarding coordinator builds it; records the flow's results and the events it logs.
struct StoriesStage : OnboardingStage {
    explicit StoriesStage(Phone phone = Phone{}) : OnboardingStage(phone) {
        navigation = ui::NavigationController::make();
        router = RouterImp::make(navigation);
        show(navigation);
        // The mechanics test asked by name: no group.
        remote->fetched["onboarding_mechanics_2_4_4"] = "none";
        RemoteConfigService::shared()->fetchRemoteValues().subscribe([](const rx::Unit&) {}).dispose();
        sdk::ServiceLog::shared().clear();
    }
    ~StoriesStage() { bag = rx::DisposeBag(); }

    template <class Controller>
    std::shared_ptr<Controller> start(rx::Observable<OnboardingResult> flow) {
        flow.subscribe([this](const OnboardingResult&) { ++dismisses; }).disposed(bag);
        settle();
        auto controller = std::dynamic_pointer_cast<Controller>(navigation->topViewController());
        navigation->view()->layoutIfNeeded();
        if (controller) controller->view()->layoutIfNeeded();
        return controller;
    }
    StoriesFlowContext context() const { return {router, analytics}; }

    // Event names in the order the product-analytics client got them.
    static std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        return names;
    }
    // The properties of the last event of that name.
    static nlohmann::json properties(const std::string& name) {
        nlohmann::json found;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent" && call.arguments["name"] == name) found = call.arguments["eventProperties"];
        return found;
    }
    static void clearEvents() { sdk::ServiceLog::shared().clear(); }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<RouterImp> router;
    std::shared_ptr<AnalyticsService> analytics = AnalyticsService::make();
    int dismisses = 0;
    rx::DisposeBag bag;
};

}  // namespace vevizor::testing
