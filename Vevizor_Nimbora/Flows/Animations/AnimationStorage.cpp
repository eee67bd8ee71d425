/*
 * Keeps the welcome sheet's flag in DefaultStorage's user defaults; the getter and the setter must
 * use the same key text, or a saved value is not found again.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationStorage.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

bool DefaultStorage::isWelcomeToAnimationsViewShown() const { return defaults_->boolForKey("isWelcomeToAnimationsViewShown"); }
void DefaultStorage::setIsWelcomeToAnimationsViewShown(bool value) {
    defaults_->set(foundation::Value(value), "isWelcomeToAnimationsViewShown");
}

}  // namespace vevizor
