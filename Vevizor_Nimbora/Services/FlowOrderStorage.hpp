#pragma once

namespace vevizor {

// Flags that order the first-run flow.
class FlowOrderStorage {
public:
    virtual ~FlowOrderStorage() = default;
    // "onboardingWasShown", false when absent.
    virtual bool onboardingWasShown() const = 0;
    virtual void setOnboardingWasShown(bool value) = 0;
    // "is_idfa_shown", true when absent or not a Bool.
    virtual bool isIdfaShown() const = 0;
};

}  // namespace vevizor
