/*
 * Supplies the page list of the default stories onboarding. storiesStandardTexts reads the
 * localized strings anew on each call, and standardPages wraps them into page values once and then
 * returns the kept list.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingItemModel.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::vector<StoriesPageTexts> storiesStandardTexts() {
    namespace T = L10n::Onboarding;
    const std::string screen = "screen_onboarding";
    // List order is page order, so a page's place here is the row that the view model and the bar
    // count.
    return {
        {T::moreStorage(), T::seventyTwoPersentage(), T::extraSpace(), "Fact1", screen, "one_onboarding"},
        {T::eliminateDuplicates(), T::oneHundredFifty(), T::duplicateContactsRemoved(), "Fact2", screen, "two_onboarding"},
        {T::saveHours(), T::eightHours(), T::gainedPerMonth(), "Fact3", screen, "three_onboarding"},
        {T::boostPerfomance(), T::fortyPercentage(), T::fasterResponse(), "Fact4", screen, "four_onboarding"},
    };
}

const std::vector<StoriesOnboardingItemModel>& StoriesOnboardingItemModel::standardPages() {
    // The returned reference points into this static holder, so callers may keep it without
    // copying.
    static foundation::PerEnvironment<const std::vector<StoriesOnboardingItemModel>> list;
    return *list.get([] {
        return std::make_shared<const std::vector<StoriesOnboardingItemModel>>(
            storiesPages<StoriesOnboardingItemModel>(storiesStandardTexts()));
    });
}

}  // namespace vevizor
