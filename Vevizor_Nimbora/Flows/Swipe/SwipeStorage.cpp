/*
 * Keeps the month dictionaries, the flags and the freed-size total in one user-defaults store. A
 * dictionary change is decoded, changed, encoded and synchronized in one hold of a process-wide
 * mutex, which the size total also takes, while flags go straight to the store. The
 * whole-dictionary setters are built on the same update step, so they follow its locking.
 */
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
    // The decoded old dictionary is dropped here; going through the update still gives the
    // replacement its lock and its synchronize.
    updateMonthDictionary(likedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) { stored = value; });
}

void SwipeStorage::setDislikedDictAssetsByMonthIds(const MonthDictionary& value) {
    updateMonthDictionary(dislikedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) { stored = value; });
}

UserDefaultsSwipeRecords::UserDefaultsSwipeRecords(std::shared_ptr<foundation::UserDefaults> defaults)
    : records_(std::move(defaults)) {}

std::shared_ptr<UserDefaultsSwipeStorage> UserDefaultsSwipeStorage::standard() {
    return std::make_shared<UserDefaultsSwipeStorage>(foundation::UserDefaults::standard());
}

std::optional<MonthDictionary> UserDefaultsSwipeRecords::monthDictionary(const std::string& key) const {
    std::lock_guard lock(recordsMutex());
    return decodedValue<MonthDictionary>(*records_, key);
}

// `change` runs with the mutex held, and std::mutex is not recursive, so it must not call back
// into the dictionary or size methods of any instance.
void UserDefaultsSwipeRecords::updateMonthDictionary(const std::string& key,
                                                     const std::function<void(MonthDictionary&)>& change) {
    std::lock_guard lock(recordsMutex());
    auto dictionary = decodedValue<MonthDictionary>(*records_, key).value_or(MonthDictionary{});
    change(dictionary);
    setEncodedValue(*records_, dictionary, key);
    records_->synchronize();
}

bool UserDefaultsSwipeRecords::flag(const std::string& key) const { return records_->boolForKey(key); }

void UserDefaultsSwipeRecords::setFlag(const std::string& key, bool value) {
    records_->set(foundation::Value(value), key);
}

float UserDefaultsSwipeRecords::deletedAssetsSizeCount() const {
    std::lock_guard lock(recordsMutex());
    return records_->floatForKey(deletedAssetsSizeCountKey);
}

void UserDefaultsSwipeRecords::addDeletedAssetsSize(float gibibytes) {
    std::lock_guard lock(recordsMutex());
    // Read and write share one lock hold: two adds of 0.5 to 1.0 could otherwise both read 1.0 and
    // leave 1.5 instead of 2.0.
    records_->set(foundation::Value(records_->floatForKey(deletedAssetsSizeCountKey) + gibibytes), deletedAssetsSizeCountKey);
    records_->synchronize();
}

}  // namespace vevizor
