#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Platform/Foundation/Object.hpp"

namespace foundation {
class UserDefaults;
}

namespace vevizor {

// Month id ("yyyy-MM") -> local identifiers of that month's photos.
using MonthDictionary = std::map<std::string, std::set<std::string>>;

inline constexpr const char* likedDictAssetsByMonthIdsKey = "likedDictAssetsByMonthIds";
inline constexpr const char* dislikedDictAssetsByMonthIdsKey = "dislikedDictAssetsByMonthIds";
inline constexpr const char* deletedDictAssetsByMonthIdsKey = "deletedDictAssetsByMonthIds";
inline constexpr const char* isSwipeOnboardingShownKey = "isSwipeOnboardingShown";
inline constexpr const char* isCalendarSwipeOnboardingShownKey = "isCalendarSwipeOnboardingShown";
inline constexpr const char* isSwipeRatingModalShownKey = "isSwipeRatingModalShown";
inline constexpr const char* deletedAssetsSizeCountKey = "deletedAssetsSizeCount";

// The swipe decisions kept between launches: kept, discarded and deleted photos per month, each a
// JSON text in the user defaults. Months are built on engine queues while the swipe screens write on
// main, so every read-change-write of a dictionary goes through `updateMonthDictionary`, which lets
// no other one in between.
class SwipeStorage {
public:
    virtual ~SwipeStorage() = default;
    // None when the key is absent or does not decode.
    virtual std::optional<MonthDictionary> monthDictionary(const std::string& key) const = 0;
    virtual void updateMonthDictionary(const std::string& key, const std::function<void(MonthDictionary&)>& change) = 0;

    std::optional<MonthDictionary> likedDictAssetsByMonthIds() const { return monthDictionary(likedDictAssetsByMonthIdsKey); }
    void setLikedDictAssetsByMonthIds(const MonthDictionary& value);
    std::optional<MonthDictionary> dislikedDictAssetsByMonthIds() const {
        return monthDictionary(dislikedDictAssetsByMonthIdsKey);
    }
    void setDislikedDictAssetsByMonthIds(const MonthDictionary& value);
    std::optional<MonthDictionary> deletedDictAssetsByMonthIds() const {
        return monthDictionary(deletedDictAssetsByMonthIdsKey);
    }

    // The swipe screens' Bool flags; absent reads as false.
    virtual bool flag(const std::string& key) const = 0;
    virtual void setFlag(const std::string& key, bool value) = 0;
    // Gibibytes freed through the swipe trash bin ("deletedAssetsSizeCount"); absent reads as 0.
    virtual float deletedAssetsSizeCount() const = 0;
    // Adds to the stored total in one step under the same lock as the dictionaries.
    virtual void addDeletedAssetsSize(float gibibytes) = 0;

    bool isSwipeOnboardingShown() const { return flag(isSwipeOnboardingShownKey); }
    void setIsSwipeOnboardingShown(bool value) { setFlag(isSwipeOnboardingShownKey, value); }
    bool isCalendarSwipeOnboardingShown() const { return flag(isCalendarSwipeOnboardingShownKey); }
    void setIsCalendarSwipeOnboardingShown(bool value) { setFlag(isCalendarSwipeOnboardingShownKey, value); }
    // Whether the swipe rating sheet was ever offered.
    bool isSwipeRatingModalShown() const { return flag(isSwipeRatingModalShownKey); }
    void setIsSwipeRatingModalShown(bool value) { setFlag(isSwipeRatingModalShownKey, value); }
};

// The records over one user-defaults store; one lock for the whole process, since several stores (and
// several devices in tests) may sit over the same files. DefaultStorage answers its SwipeStorage part
// with these over its own defaults.
class UserDefaultsSwipeRecords : public virtual SwipeStorage {
public:
    explicit UserDefaultsSwipeRecords(std::shared_ptr<foundation::UserDefaults> defaults);

    std::optional<MonthDictionary> monthDictionary(const std::string& key) const override;
    // Written through to disk at once: a decision must survive the app being killed right after it.
    void updateMonthDictionary(const std::string& key, const std::function<void(MonthDictionary&)>& change) override;
    bool flag(const std::string& key) const override;
    void setFlag(const std::string& key, bool value) override;
    float deletedAssetsSizeCount() const override;
    void addDeletedAssetsSize(float gibibytes) override;

private:
    std::shared_ptr<foundation::UserDefaults> records_;
};

// The swipe screens' own store.
class UserDefaultsSwipeStorage final : public foundation::Object, public UserDefaultsSwipeRecords {
public:
    explicit UserDefaultsSwipeStorage(std::shared_ptr<foundation::UserDefaults> defaults)
        : UserDefaultsSwipeRecords(std::move(defaults)) {}
    // Over the standard defaults of the current device.
    static std::shared_ptr<UserDefaultsSwipeStorage> standard();
};

}  // namespace vevizor
