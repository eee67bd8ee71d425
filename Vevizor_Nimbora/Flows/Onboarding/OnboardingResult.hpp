#pragma once

namespace vevizor {

// How an onboarding flow ended: its one way is that the flow is over. The onboarding coordinator's
// result, and what every onboarding builder's stream emits.
enum class OnboardingResult { dismiss };

}  // namespace vevizor
