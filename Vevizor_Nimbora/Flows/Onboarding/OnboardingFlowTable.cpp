/*
 * Keeps one builder per flow behind a mutex, so that flows can register themselves and the
 * coordinator can look them up later.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"

namespace vevizor {

// The table is constructed on the first call, so registrations made during static initialization
// find it ready in whatever order the files load.
OnboardingFlowTable& OnboardingFlowTable::shared() {
    // Only builders (code) are kept: nothing here belongs to a device, so one table serves every one.
    static OnboardingFlowTable table;
    return table;
}

bool OnboardingFlowTable::add(Flow flow, Builder builder) {
    std::lock_guard lock(mutex_);
    // emplace leaves an existing entry untouched and then reports false.
    return builders_.emplace(flow, std::move(builder)).second;
}

std::optional<OnboardingFlowTable::Builder> OnboardingFlowTable::builder(Flow flow) const {
    std::lock_guard lock(mutex_);
    auto found = builders_.find(flow);
    if (found == builders_.end()) return std::nullopt;
    // Returns a copy, so the caller runs the builder without holding the lock.
    return found->second;
}

std::string onboardingFlowName(OnboardingFlowChoice::Flow flow) {
    using Flow = OnboardingFlowChoice::Flow;
    switch (flow) {
    case Flow::cardSlider: return "cardSlider";
    case Flow::stories: return "stories";
    case Flow::mechanicsStories: return "mechanicsStories";
    case Flow::overheating: return "overheating";
    case Flow::paywallAdaptation: return "paywallAdaptation";
    case Flow::colorFacts: return "colorFacts";
    case Flow::tierCompare: return "tierCompare";
    case Flow::tierCompareScroll: return "tierCompareScroll";
    case Flow::discountedPrice: return "discountedPrice";
    case Flow::mixScreens: return "mixScreens";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

}  // namespace vevizor
