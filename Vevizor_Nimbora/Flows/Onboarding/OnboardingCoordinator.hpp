#pragma once

#include <memory>
#include <vector>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellProtocol.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingResult.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingProps.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/OnboardingTestResult.hpp"

namespace vevizor {

class CardSliderItemPresentable;
class CoordinatorFactory;
class ModuleFactoryImp;
class OnboardingSliderItem;

// The page controller of a card-slider flow. The A/B records name it by its number (`layout`), the
// position of its case here.
struct CardSliderPageStyle {
    enum class Kind {
        welcome, securedWithApple, signInWithApple, personalizedGroupB, securedWithApple234GroupC,
        securedWithApple236GroupB, securedWithApple236GroupC
    };
    Kind kind = Kind::securedWithApple236GroupC;
    WelcomeOnboardingProps welcome;  // the welcome case's data

    static CardSliderPageStyle welcomeWith(WelcomeOnboardingProps props) { return {Kind::welcome, std::move(props)}; }
    // Any number without a case of its own is the 236 group-C page.
    static CardSliderPageStyle fromLayout(int64_t layout);
};

// The first launch's onboarding: asks the decision maker which flow remote configuration chooses,
// builds it with itself as the builders' context and hands the flow's result on. The card slider is
// built here; the stories-style flows come from `OnboardingFlowTable`.
class OnboardingCoordinator final : public NewBaseCoordinator<OnboardingResult>, public OnboardingFlowBuilding {
public:
    using Result = OnboardingResult;
    OnboardingCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                          std::shared_ptr<ModuleFactoryImp> factory);

    rx::Observable<Result> start() override;
    rx::Observable<Result> makeOnboardingFlow(const OnboardingFlowChoice& choice) override;

    // Shows the pages as the root screen; emits `dismiss` once, when continue on the last page lands.
    rx::Observable<Result> makeCardSliderOnboardingModule(std::vector<std::shared_ptr<OnboardingSliderItem>> items,
                                                          OnboardingSliderCellType cellType, bool isScrollEnabled,
                                                          CardSliderPageStyle style);

    // The card slider a flow without a builder is shown as: pages four to six on cell B.
    rx::Observable<Result> makeFallbackOnboarding(OnboardingFlowChoice::Flow missing);

    // Where the stories-style builders are looked up (tests give a table of their own).
    const OnboardingFlowTable* flows = &OnboardingFlowTable::shared();

    // The slider cell classes by name; none for a name no cell class has.
    static std::optional<OnboardingSliderCellType> cellType(const std::string& name);
};

}  // namespace vevizor
