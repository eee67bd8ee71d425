/*
 * Keeps the reminders modal's flag as a boolean in the user defaults; the getter and the setter
 * must use the same key.
 */
#include "Vevizor_Nimbora/Flows/Main/TestHelpersStorage.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

bool DefaultStorage::isNotificationRemindersModalShown() const {
    return defaults_->boolForKey("isNotificationRemindersModalShown");
}
void DefaultStorage::setIsNotificationRemindersModalShown(bool value) {
    defaults_->set(foundation::Value(value), "isNotificationRemindersModalShown");
}

}  // namespace vevizor
