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
    defaults_->synchronize();
}

bool UserDefaultsSwipeStorage::flag(const std::string& key) const { return defaults_->boolForKey(key); }

void UserDefaultsSwipeStorage::setFlag(const std::string& key, bool value) {
    defaults_->set(foundation::Value(value), key);
}

float UserDefaultsSwipeStorage::deletedAssetsSizeCount() const {
    std::lock_guard lock(recordsMutex());
    return defaults_->floatForKey(deletedAssetsSizeCountKey);
}

void UserDefaultsSwipeStorage::addDeletedAssetsSize(float gibibytes) {
    std::lock_guard lock(recordsMutex());
    defaults_->set(foundation::Value(defaults_->floatForKey(deletedAssetsSizeCountKey) + gibibytes), deletedAssetsSizeCountKey);
    defaults_->synchronize();
}

}  // namespace vevizor
