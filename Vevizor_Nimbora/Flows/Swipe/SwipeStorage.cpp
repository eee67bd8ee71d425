#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"

#include <mutex>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/EncodedUserDefaults.hpp"

namespace vevizor {

namespace {
std::mutex& recordsMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

void SwipeStorage::setLikedDictAssetsByMonthIds(const MonthDictionary& value) {
    updateMonthDictionary(likedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) { stored = value; });
}

void SwipeStorage::setDislikedDictAssetsByMonthIds(const MonthDictionary& value) {
    updateMonthDictionary(dislikedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) { stored = value; });
}

UserDefaultsSwipeStorage::UserDefaultsSwipeStorage(std::shared_ptr<foundation::UserDefaults> defaults)
    : defaults_(std::move(defaults)) {}

std::shared_ptr<UserDefaultsSwipeStorage> UserDefaultsSwipeStorage::standard() {
    return std::make_shared<UserDefaultsSwipeStorage>(foundation::UserDefaults::standard());
}

std::optional<MonthDictionary> UserDefaultsSwipeStorage::monthDictionary(const std::string& key) const {
    std::lock_guard lock(recordsMutex());
    return decodedValue<MonthDictionary>(*defaults_, key);
}

void UserDefaultsSwipeStorage::updateMonthDictionary(const std::string& key,
                                                     const std::function<void(MonthDictionary&)>& change) {
    std::lock_guard lock(recordsMutex());
    auto dictionary = decodedValue<MonthDictionary>(*defaults_, key).value_or(MonthDictionary{});
    change(dictionary);
    setEncodedValue(*defaults_, dictionary, key);
}

}  // namespace vevizor
