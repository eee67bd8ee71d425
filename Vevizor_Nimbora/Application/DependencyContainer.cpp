/*
 * Builds the record of service resolvers once and hands out the same one afterwards. The resolvers
 * run when a caller invokes them, not when the record is made, so reaching shared() does not by
 * itself start a service.
 */
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingConfigDecisionMaker.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"

namespace vevizor {

const DependencyContainer& DependencyContainer::shared() {
    // Designated initialisers must follow the order in which the header declares the fields;
    // reordering either side alone does not compile.
    static const DependencyContainer container{
        .analyticsService = [] { return AnalyticsService::make(); },
        .remoteConfigService = []() -> std::shared_ptr<RemoteConfigServiceProtocol> {
            return RemoteConfigService::shared();
        },
        .deviceService = []() -> std::shared_ptr<DeviceServiceProtocol> { return DeviceService::shared(); },
        .gmailService = []() -> std::shared_ptr<APIService> { return std::make_shared<API>(); },
        .onboardingConfigDecisionMaker =
            [] {
                // The static holder survives between calls, and get() receives the maker each time
                // but needs it just when the current environment has no instance yet.
                static foundation::PerEnvironment<OnboardingConfigDecisionMaker> instance;
                return instance.get(
                    [] { return std::make_shared<OnboardingConfigDecisionMaker>(RemoteConfigService::shared()); });
            },
    };
    return container;
}

std::shared_ptr<Storage> DependencyContainer::storage() const { return DefaultStorage::shared(); }

}  // namespace vevizor
