#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingResult.hpp"

namespace vevizor {

class CoordinatorFactory;
class ModuleFactoryImp;

// The onboarding flow. Its screens are not built yet: the flow shows nothing and ends at once, so a
// first launch goes straight on to the tabs.
class OnboardingCoordinator final : public NewBaseCoordinator<OnboardingResult> {
public:
    using Result = OnboardingResult;
    OnboardingCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                          std::shared_ptr<ModuleFactoryImp> factory);
    rx::Observable<Result> start() override;
};

}  // namespace vevizor
