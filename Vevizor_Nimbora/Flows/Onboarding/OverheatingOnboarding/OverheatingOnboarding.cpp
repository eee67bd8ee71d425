/*
 * Builds the overheating flow's pages and hooks the flow into the onboarding table. A static
 * initializer adds a factory under Flow::overheating; when the factory runs, it picks a page list
 * from the choice and hands it, with the coordinator's router and analytics, to the shared stories
 * builder. Groups b and c both go through makePages and differ in the animation name passed to it.
 * The initializer runs only if this object file is linked into the program.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboarding.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

// Takes entries 0, 1 and 3 of the standard texts and adds the overheating page, so the standard
// list must hold at least four entries and keep their order.
std::vector<OverheatingOnboardingItemModel> OverheatingOnboardingItemModel::makePages(const std::string& overheatingAnimation) {
    namespace T = L10n::Onboarding;
    // A copy, so the changes below stay out of the shared texts.
    auto standard = storiesStandardTexts();
    // "Boost Performance" third, under the third analytic name; "Save Hours" is not shown.
    auto boost = standard[3];
    // The fourth standard text moves up to third place, so its analytic name has to follow its
    // position; the added page then takes "four_onboarding".
    boost.analyticTitle = "three_onboarding";
    return storiesPages<OverheatingOnboardingItemModel>(
        {standard[0], standard[1], boost,
         {T::preventOverheating(), T::thirtyPercentage(), T::lessOverheating(), overheatingAnimation, "screen_onboarding",
          "four_onboarding"}});
}

const std::vector<OverheatingOnboardingItemModel>& OverheatingOnboardingItemModel::groupBPages() {
    // This static is separate from the one of the same name in groupCPages, so the two groups
    // never share a list.
    static foundation::PerEnvironment<const std::vector<OverheatingOnboardingItemModel>> list;
    return *list.get([] { return std::make_shared<const std::vector<OverheatingOnboardingItemModel>>(makePages("overheating_B")); });
}

const std::vector<OverheatingOnboardingItemModel>& OverheatingOnboardingItemModel::groupCPages() {
    static foundation::PerEnvironment<const std::vector<OverheatingOnboardingItemModel>> list;
    return *list.get([] { return std::make_shared<const std::vector<OverheatingOnboardingItemModel>>(makePages("overheating_C")); });
}

OverheatingOnboardingFeatureCollectionCell::OverheatingOnboardingFeatureCollectionCell(const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, storiesTwoClassLayout(UIScreen::deviceScreenWidth(), -8, 2)) {}

rx::Observable<OnboardingResult> makeOverheatingOnboardingModule(const StoriesFlowContext& context,
                                                                 std::vector<OverheatingOnboardingItemModel> pages,
                                                                 int64_t, int64_t) {
    // The pages arrive by value and are moved on, so each flow owns its list and the group's
    // stored one stays unchanged.
    return makeStoriesStyleModule<OverheatingOnboardingController, OverheatingOnboardingViewModel, OverheatingOnboardingAnalyticsViewModelBindable>(context,
                                                                                                   std::move(pages));
}

// The choice names the group's list: "overheating_C" for group c, else group b's.
const bool overheatingOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::overheating, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice& choice) {
        // Both branches return references, so choosing copies nothing; the copy is made when the
        // builder takes its by-value parameter.
        const auto& pages = choice.pageList == "overheating_C" ? OverheatingOnboardingItemModel::groupCPages()
                                                               : OverheatingOnboardingItemModel::groupBPages();
        return makeOverheatingOnboardingModule({coordinator.router, coordinator.analyticService}, pages, 11, 0);
    });

}  // namespace vevizor
