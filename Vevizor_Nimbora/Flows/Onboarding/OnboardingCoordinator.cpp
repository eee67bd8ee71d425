#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"

namespace vevizor {

OnboardingCoordinator::OnboardingCoordinator(std::shared_ptr<Router> router,
                                             std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                                             std::shared_ptr<ModuleFactoryImp> factory)
    : NewBaseCoordinator(std::move(router)) {
    this->coordinatorFactory = std::move(coordinatorFactory);
    this->factory = std::move(factory);
}

rx::Observable<OnboardingResult> OnboardingCoordinator::start() {
    return rx::Observable<Result>::just(Result::dismiss);
}

}  // namespace vevizor
