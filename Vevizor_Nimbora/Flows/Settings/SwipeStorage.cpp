/*
 * Keeps the flag for an offered swipe rating sheet in the user defaults, where a key never written
 * reads as false.
 */
#include "Vevizor_Nimbora/Flows/Settings/SwipeStorage.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

bool DefaultStorage::isSwipeRatingModalShown() const { return defaults_->boolForKey("isSwipeRatingModalShown"); }
void DefaultStorage::setIsSwipeRatingModalShown(bool value) {
    defaults_->set(foundation::Value(value), "isSwipeRatingModalShown");
}

}  // namespace vevizor
