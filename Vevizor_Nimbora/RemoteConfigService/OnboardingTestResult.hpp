#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingResult.hpp"

namespace vevizor {

// Which onboarding flow a group gets, with the arguments its builder takes.
struct OnboardingFlowChoice {
    enum class Flow {
        cardSlider, stories, mechanicsStories, overheating, paywallAdaptation, colorFacts, tierCompare,
        tierCompareScroll, discountedPrice, mixScreens
    };
    Flow flow = Flow::stories;
    // Card slider: its pages (the page enumeration's case names), the page cell class and the layout
    // number that picks the page controller. The paywall-adaptation flow keeps its builder's first
    // integer in `layout`: 15 for group b, 16 for c (the flow does not read it).
    std::vector<std::string> pages;
    std::string cellType;
    int64_t layout = 0;
    // The named page list of the flows that have several: "overheating_B" or "overheating_C"; the
    // mix-screens "fivePages" or "sevenPages"; the colour-facts group's own, "b" or "c".
    std::string pageList;

    bool operator==(const OnboardingFlowChoice&) const = default;
};

// What the onboarding tests ask of the coordinator that runs the first-run flow.
class OnboardingFlowBuilding {
public:
    virtual ~OnboardingFlowBuilding() = default;
    // Builds and shows the chosen flow; emits when the user moves on from its last page.
    virtual rx::Observable<OnboardingResult> makeOnboardingFlow(const OnboardingFlowChoice& choice) = 0;
};

// A flow builder: nothing is built until it is called with the coordinator.
using OnboardingFlowBuilder = std::function<rx::Observable<OnboardingResult>(OnboardingFlowBuilding&)>;

// The value of an onboarding test.
struct OnboardingTestResult {
    OnboardingFlowBuilder onboarding;
    OnboardingFlowChoice choice;  // what `onboarding` builds
    bool isActiveTestGroupB = false;
    bool isActiveTestGroupC = false;
    // The ColorFacts flow's look: a page index to its background image, the segment and feature
    // description colours (colour names), and whether pages animate their transition.
    std::function<std::string(int64_t)> mapper;
    std::optional<std::string> segmentColor;
    std::optional<std::string> featureDescriptionColor;
    std::optional<bool> isAnimateTransition;

    static OnboardingTestResult choosing(OnboardingFlowChoice choice);
};

// The value of the mix-screens test.
struct OnboardingAndFeatures {
    OnboardingFlowBuilder onboarding;
    OnboardingFlowChoice choice;
    bool isActiveTest = false;
    int64_t segmentsCount = 0;
};

}  // namespace vevizor
