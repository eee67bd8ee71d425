/*
 * Keeps two flags about rating prompts as booleans in the user defaults, each under its own key.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveReviewStorage.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

// Getter and setter must share the key, and changing it would lose the flags already stored on
// devices.
bool DefaultStorage::isPositiveReviewShown() const { return defaults_->boolForKey("isPositiveReviewShown"); }
void DefaultStorage::setIsPositiveReviewShown(bool value) {
    defaults_->set(foundation::Value(value), "isPositiveReviewShown");
}
bool DefaultStorage::isFakeRateUsModalShown() const { return defaults_->boolForKey("isFakeRateUsModalShown"); }
void DefaultStorage::setIsFakeRateUsModalShown(bool value) {
    defaults_->set(foundation::Value(value), "isFakeRateUsModalShown");
}

}  // namespace vevizor
