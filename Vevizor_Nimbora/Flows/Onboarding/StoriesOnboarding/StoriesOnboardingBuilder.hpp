#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/Presentable.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingResult.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingAnalytics.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingItemModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"

namespace vevizor {

// What a flow builder uses of the onboarding coordinator that runs it.
struct StoriesFlowContext {
    std::shared_ptr<Router> router;
    std::shared_ptr<AnalyticsService> analyticService;
};

// The builder of every stories-style flow: the view model over the page list (no content test), the
// screen over it, the page analytics on the coordinator's analytics service taken as the flow's
// `Binder`, the app's load time, the screen as the router's root, and the first end of the flow as
// `dismiss`.
template <class Controller, class VM, class Binder>
rx::Observable<OnboardingResult> makeStoriesStyleModule(const StoriesFlowContext& context,
                                                        std::vector<typename VM::Item> pages) {
    auto viewModel = std::make_shared<VM>(std::move(pages), nullptr);
    auto controller = std::make_shared<Controller>(viewModel);
    if (!context.analyticService) foundation::fatalError("The onboarding has no analytics service");
    Binder& binder = *context.analyticService;
    bindCardSliderAnalytics(*viewModel, binder);
    InstallTimeTracker::shared().trackLoadingTime();
    context.router->setRootModule(controller, false);
    return viewModel->output.feature.navigation.finish.map([](const rx::Unit&) { return OnboardingResult::dismiss; })
        .take(1);
}

// The stories flow, the app's default onboarding. The two integers the tests' closures pass are
// accepted and not read.
rx::Observable<OnboardingResult> makeStoriesOnboardingModule(const StoriesFlowContext& context,
                                                             std::vector<StoriesOnboardingItemModel> pages, int64_t = 0,
                                                             int64_t = 0);

}  // namespace vevizor
