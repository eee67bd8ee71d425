/*
 * Runs the onboarding as a chain of calls that ends in one result stream. start gets a builder
 * from the decision maker and calls it with this coordinator; the builder can call back into
 * makeOnboardingFlow with a choice of flow, pages, cell and layout. Flows other than the card
 * slider go to the builder table, with a fixed card slider as fallback. Both slider paths meet in
 * makeCardSliderOnboardingModule, which makes the view model, binds analytics, picks the page
 * controller and sets it as the router's root.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderTrustCells.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingCardSliderController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingConfigDecisionMaker.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_234_GroupC.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_236_GroupC.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SignInWithAppleOnboardingController.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SliderViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Test_236/OnboardingSliderCollectionCell_2_3_6.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingController.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"

namespace vevizor {

namespace {

using Kind = CardSliderPageStyle::Kind;

// The slider view model's streams as the analytics binding reads them.
class SliderPageAnalytics final : public SliderAnalyticPresentable {
public:
    // Keeps a reference only, so the view model must outlive the adapter. The streams it returns
    // capture nothing of the adapter itself.
    explicit SliderPageAnalytics(const SliderViewModel& viewModel) : viewModel_(viewModel) {}
    rx::Observable<SliderEvent::Page> currentItem() const override {
        return viewModel_.currentItem().map(
            [](const SliderViewModel::Item& item) -> SliderEvent::Page { return item; });
    }
    rx::Observable<rx::Unit> skipTaps() const override { return viewModel_.sliderInput.skipTap.asObservable(); }
    rx::Observable<rx::Unit> continueTaps() const override { return viewModel_.sliderInput.continueTap.asObservable(); }
    rx::Observable<SlideDirection> slides() const override { return viewModel_.sliderInput.slide.asObservable(); }

private:
    const SliderViewModel& viewModel_;
};

// Exactly one branch runs, so cellType is moved once. The style's welcome data is read for the
// welcome kind alone.
std::shared_ptr<OnboardingCardSliderController> makePageController(
    const CardSliderPageStyle& style, const std::shared_ptr<OnboardingSliderPurchaseViewModel>& viewModel,
    OnboardingSliderCellType cellType) {
    switch (style.kind) {
    case Kind::securedWithApple:
        return std::make_shared<SecuredWithAppleOnboardingController>(viewModel, std::move(cellType));
    case Kind::signInWithApple:
    case Kind::personalizedGroupB:
        // The personalised test's group b has no page of its own: the secured-with-Apple page with
        // Sign in with Apple, the one road a person has to an account on the backend.
        return std::make_shared<SignInWithAppleOnboardingController>(viewModel, std::move(cellType));
    case Kind::securedWithApple234GroupC:
        return std::make_shared<SecuredWithAppleOnboardingController_234_GroupC>(viewModel, std::move(cellType));
    case Kind::securedWithApple236GroupB:
        return std::make_shared<SecuredWithAppleOnboardingController_236_GroupB>(viewModel, std::move(cellType));
    case Kind::welcome:
        return std::make_shared<WelcomeOnboardingController>(style.welcome, viewModel, std::move(cellType));
    // Leaves the switch for the return below, which also serves a kind value outside the enum.
    // With no default label, a compiler can warn when a new kind is not handled here.
    case Kind::securedWithApple236GroupC: break;
    }
    return std::make_shared<SecuredWithAppleOnboardingController_236_GroupC>(viewModel, std::move(cellType));
}

}  // namespace

// The number is the position in Kind: 0 gives welcome, 2 gives signInWithApple, 6 gives
// securedWithApple236GroupC, while -1 or 7 leaves the default kind. Reordering Kind would change
// what stored numbers mean, so a new case belongs at the end, with the upper bound here raised to
// it. Layout 0 comes with default-constructed welcome data.
CardSliderPageStyle CardSliderPageStyle::fromLayout(int64_t layout) {
    CardSliderPageStyle style;
    if (layout >= 0 && layout <= static_cast<int64_t>(Kind::securedWithApple236GroupC)) {
        style.kind = static_cast<Kind>(layout);
    }
    return style;
}

OnboardingCoordinator::OnboardingCoordinator(std::shared_ptr<Router> router,
                                             std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                                             std::shared_ptr<ModuleFactoryImp> factory)
    : NewBaseCoordinator(std::move(router)) {
    // These two members are inherited, so they are assigned in the body: a constructor's
    // initializer list cannot name a base class's members.
    this->coordinatorFactory = std::move(coordinatorFactory);
    this->factory = std::move(factory);
}

// The decision is made afresh at each start. The builder receives this object as its
// OnboardingFlowBuilding, which is how its choice gets back to makeOnboardingFlow.
rx::Observable<OnboardingResult> OnboardingCoordinator::start() {
    const auto builder = DependencyContainer::shared().onboardingConfigDecisionMaker()->makeOnboardingFlow();
    return builder(*this);
}

// Matches the whole name, case included. A new cell class needs its own line here before a choice
// can name it, as makeOnboardingFlow stops the app on a name that gives nullopt.
std::optional<OnboardingSliderCellType> OnboardingCoordinator::cellType(const std::string& name) {
    if (name == "OnboardingSliderCollectionCellB") return OnboardingSliderCellType::of<OnboardingSliderCollectionCellB>(name);
    if (name == "OnboardingSliderCollectionCellA") return OnboardingSliderCellType::of<OnboardingSliderCollectionCellA>(name);
    if (name == "OnboardingSliderCollectionCellC") return OnboardingSliderCellType::of<OnboardingSliderCollectionCellC>(name);
    if (name == "OnboardingSliderCollectionCell214") return OnboardingSliderCellType::of<OnboardingSliderCollectionCell214>(name);
    // The last letter of this name is the Cyrillic С, in the string and in the class alike. The
    // same name typed with a Latin C does not match.
    if (name == "OnboardingSliderCollectionCell_2_2_0_GroupС") {
        return OnboardingSliderCellType::of<OnboardingSliderCollectionCell_2_2_0_GroupС>(name);
    }
    if (name == "OnboardingSliderCollectionCell_2_3_6") {
        return OnboardingSliderCellType::of<OnboardingSliderCollectionCell_2_3_6>(name);
    }
    return std::nullopt;
}

rx::Observable<OnboardingResult> OnboardingCoordinator::makeOnboardingFlow(const OnboardingFlowChoice& choice) {
    if (choice.flow != OnboardingFlowChoice::Flow::cardSlider) {
        // The table hands out its own copy of the builder, so it runs after the table's lock is
        // released. The whole choice goes along with it.
        if (auto builder = flows->builder(choice.flow)) return (*builder)(*this, choice);
        return makeFallbackOnboarding(choice.flow);
    }
    std::vector<std::shared_ptr<OnboardingSliderItem>> items;
    for (const auto& name : choice.pages) {
        // An unknown page costs only itself: of three names with one unknown, the other two are
        // shown in their given order. If none is known, the empty check below stops the app.
        if (auto page = OnboardingSliderItem::fromRawValue(name)) {
            items.push_back(OnboardingSliderItem::make(*page));
        } else {
            foundation::debugPrint("The onboarding has no page \"" + name + "\": left out");
        }
    }
    auto cell = cellType(choice.cellType);
    // Has to come before the cell is dereferenced in the return below.
    if (!cell) foundation::fatalError("No slider cell class is named " + choice.cellType);
    if (items.empty()) foundation::fatalError("A card-slider onboarding needs at least one page");
    return makeCardSliderOnboardingModule(std::move(items), std::move(*cell), false,
                                          CardSliderPageStyle::fromLayout(choice.layout));
}

// Takes nothing from the original choice but the flow's name for the log. The cell class is given
// directly, so there is no lookup that could fail, and the default style selects the 236 group-C
// page.
rx::Observable<OnboardingResult> OnboardingCoordinator::makeFallbackOnboarding(OnboardingFlowChoice::Flow missing) {
    foundation::debugPrint("The " + onboardingFlowName(missing) +
                           " onboarding is not in this build: showing the card slider in its place");
    using C = OnboardingSliderItem::Case;
    return makeCardSliderOnboardingModule(
        {OnboardingSliderItem::make(C::four), OnboardingSliderItem::make(C::five), OnboardingSliderItem::make(C::six)},
        OnboardingSliderCellType::of<OnboardingSliderCollectionCellB>("OnboardingSliderCollectionCellB"), false,
        CardSliderPageStyle{});
}

rx::Observable<OnboardingResult> OnboardingCoordinator::makeCardSliderOnboardingModule(
    std::vector<std::shared_ptr<OnboardingSliderItem>> items, OnboardingSliderCellType cellType, bool isScrollEnabled,
    CardSliderPageStyle style) {
    const auto count = static_cast<int64_t>(items.size());
    // The view model gets its own vector of items, converted from the shared pointers; the count
    // was taken beforehand for the segments.
    auto viewModel =
        OnboardingSliderPurchaseViewModel::make(std::vector<SliderViewModel::Item>(items.begin(), items.end()),
                                                isScrollEnabled);
    // The bindings end with the view model.
    if (analyticService) analyticService->bindSliderViewModelAnalytics(SliderPageAnalytics(*viewModel), viewModel->disposeBag);
    InstallTimeTracker::shared().trackLoadingTime();
    // A static member, shared by all instances of that page: it is set before the controller is
    // made, whatever the style, and holds the count of the latest flow. The fallback's three pages
    // give 3.
    SecuredWithAppleOnboardingController_236_GroupC::segmentCount = count;
    // The welcome screen keeps the navigation bar hidden for its whole life.
    const bool hidesBar = style.kind == CardSliderPageStyle::Kind::welcome;
    auto controller = makePageController(style, viewModel, std::move(cellType));
    router->setRootModule(controller, hidesBar);
    // take(1) completes the stream after the first finish, so later finish events cannot produce a
    // second dismiss.
    return viewModel->output.finish.take(1).map([](const rx::Unit&) { return Result::dismiss; });
}

}  // namespace vevizor
