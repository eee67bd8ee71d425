/*
 * Keeps the flag in user defaults; getter and setter must use the same key, or a press would be
 * forgotten.
 */
#include "Vevizor_Nimbora/Flows/Settings/OtherApps/CrossSelling.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

bool DefaultStorage::isMoreAppsButtonPressed() const { return defaults_->boolForKey("isMoreAppsButtonPressed"); }
void DefaultStorage::setIsMoreAppsButtonPressed(bool value) {
    defaults_->set(foundation::Value(value), "isMoreAppsButtonPressed");
}

}  // namespace vevizor
