/*
 * Translates sort orders to text and back, and remembers one order per cleaning category in user
 * defaults. A category is first mapped to one of the storage's getters or setters. The
 * DefaultStorage versions then pass their own key, and for reads a fallback, to two shared
 * helpers. Text that cannot be read back never reaches a caller, because the fallback takes its
 * place.
 */
#include "Vevizor_Nimbora/Views/Sheets/SortingStorage.hpp"

#include <array>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

// Indexed by the enum's number, so the order must match AssetsSortType: oldest is 1 and gives
// "oldest". These texts are what gets saved; after renaming one, values already stored under the
// old text would read as the fallback.
const std::array<std::string, 3> rawValues{"largest", "oldest", "newest"};

// A missing key and an unknown text end the same way: a stored "size" matches no raw value, so the
// fallback is returned.
AssetsSortType stored(const foundation::UserDefaults& defaults, const char* key, AssetsSortType fallback) {
    auto text = defaults.stringForKey(key);
    auto type = text ? assetsSortType(*text) : std::nullopt;
    return type ? *type : fallback;
}

void storeRaw(foundation::UserDefaults& defaults, const char* key, AssetsSortType type) {
    defaults.set(foundation::Value(rawValue(type)), key);
}

}  // namespace

// No range check: the value must be one of the declared enumerators. The reference points into the
// static array, not to a temporary.
const std::string& rawValue(AssetsSortType type) { return rawValues[static_cast<size_t>(type)]; }

// The match is exact and case-sensitive, so "Newest" yields nullopt.
std::optional<AssetsSortType> assetsSortType(const std::string& text) {
    for (size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == text) return static_cast<AssetsSortType>(i);
    }
    return std::nullopt;
}

AssetsSortType storedSortType(const SortingStorage& storage, DeletedAssetsType category) {
    switch (category) {
        case DeletedAssetsType::similar: return storage.similarPhotosSortingType();
        case DeletedAssetsType::live: return storage.livePhotosSortingType();
        case DeletedAssetsType::screenshots: return storage.screenshotsSortingType();
        // Categories without a case of their own share the video order. storeSortType() must group
        // them the same way, or a saved choice would be read from another key.
        default: return storage.videoSortingType();
    }
}

void storeSortType(SortingStorage& storage, DeletedAssetsType category, AssetsSortType type) {
    switch (category) {
        case DeletedAssetsType::similar: return storage.setSimilarPhotosSortingType(type);
        case DeletedAssetsType::live: return storage.setLivePhotosSortingType(type);
        case DeletedAssetsType::screenshots: return storage.setScreenshotsSortingType(type);
        default: return storage.setVideoSortingType(type);
    }
}

// Getter and setter each spell out the key; if the two differed, a saved choice would never be
// read back.
AssetsSortType DefaultStorage::videoSortingType() const {
    return stored(*defaults_, "videoSortingType", AssetsSortType::largest);
}
void DefaultStorage::setVideoSortingType(AssetsSortType type) { storeRaw(*defaults_, "videoSortingType", type); }
AssetsSortType DefaultStorage::similarPhotosSortingType() const {
    return stored(*defaults_, "similarPhotosSortingType", AssetsSortType::newest);
}
void DefaultStorage::setSimilarPhotosSortingType(AssetsSortType type) {
    storeRaw(*defaults_, "similarPhotosSortingType", type);
}
AssetsSortType DefaultStorage::livePhotosSortingType() const {
    return stored(*defaults_, "livePhotosSortingType", AssetsSortType::newest);
}
void DefaultStorage::setLivePhotosSortingType(AssetsSortType type) { storeRaw(*defaults_, "livePhotosSortingType", type); }
AssetsSortType DefaultStorage::screenshotsSortingType() const {
    return stored(*defaults_, "screenshotsSortingType", AssetsSortType::newest);
}
void DefaultStorage::setScreenshotsSortingType(AssetsSortType type) {
    storeRaw(*defaults_, "screenshotsSortingType", type);
}

}  // namespace vevizor
