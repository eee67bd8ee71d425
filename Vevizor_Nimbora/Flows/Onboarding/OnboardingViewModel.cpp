/*
 * Turns the page indices a screen sends into page models, and maps each page to its texts and
 * animation name. The constructor wires every output from input_ and the fixed page list, so the
 * screen pushes an index into the input and gets the page back from the matching output. An index
 * outside the list produces no event, which leaves the screen to treat silence as "no such page".
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

// The page at an index of the list; none outside it.
rx::Observable<SliderItem> pagesAt(const rx::Observable<int64_t>& indices, std::vector<SliderItem> list) {
    // The list is captured by value, so the stream keeps working on its own copy whatever becomes
    // of the caller's vector.
    return indices.compactMap([list](const int64_t& index) -> std::optional<SliderItem> {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // size_t. With three pages, 0 to 2 pass, while -1 and 3 are dropped.
        if (index < 0 || index >= static_cast<int64_t>(list.size())) return std::nullopt;
        return list[static_cast<size_t>(index)];
    });
}

}  // namespace

const std::vector<SliderItem>& SliderItem::allCases() {
    static const std::vector<SliderItem> cases = {SliderItem(Case::one),  SliderItem(Case::two),
                                                  SliderItem(Case::three), SliderItem(Case::four),
                                                  SliderItem(Case::five), SliderItem(Case::six)};
    return cases;
}

std::string SliderItem::title() const {
    switch (value) {
    case Case::one: return L10n::Onboarding::Title::one();
    case Case::two: return L10n::Onboarding::Title::two();
    case Case::three: return L10n::Onboarding::Title::three();
    case Case::four: return L10n::Onboarding::Title::four();
    case Case::five: return L10n::Onboarding::Title::five();
    case Case::six: return L10n::Onboarding::Title::six();
    }
    // Reached only when value holds none of the named cases.
    return {};
}

std::string SliderItem::detail() const {
    switch (value) {
    case Case::one: return L10n::Onboarding::Detail::one() + "\n";
    case Case::two: return L10n::Onboarding::Detail::two() + "\n";
    case Case::three: return L10n::Onboarding::Detail::three();
    case Case::four: return L10n::Onboarding::Detail::four();
    case Case::five: return L10n::Onboarding::Detail::five() + "\n";
    case Case::six: return L10n::Onboarding::Detail::six();
    }
    return {};
}

std::string SliderItem::animationName() const {
    switch (value) {
    case Case::one: return "onboarding_part_1";
    // Animations are shared between pages: the view model's pages four, five and six play
    // onboarding_part_1_widgets, onboarding_part_2 and onboarding_part_3.
    case Case::two:
    case Case::five: return "onboarding_part_2";
    case Case::three:
    case Case::six: return "onboarding_part_3";
    case Case::four: return "onboarding_part_1_widgets";
    }
    return {};
}

OnboardingViewModel::OnboardingViewModel()
    : pages{SliderItem(SliderItem::Case::four), SliderItem(SliderItem::Case::five), SliderItem(SliderItem::Case::six)} {
    output_.continueObservable = pagesAt(input_.onContinue.asObservable(), pages);
    output_.textsObservable = rx::Observable<std::vector<SliderItem>>::just(pages);
    output_.onboardingViewObservable = pagesAt(input_.onOnboardingView.asObservable(), pages);
    // take(1) completes the stream after the first finish, so a second tap cannot end the flow
    // twice.
    output_.finishObservable = input_.onFinish.asObservable().take(1);
}

}  // namespace vevizor
