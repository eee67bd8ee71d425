#pragma once

#include <optional>
#include <string>
#include <vector>

namespace foundation {
class UserDefaults;
}

namespace vevizor {

// The display orders a cleaning grid offers; the sort sheet names it `AssetsSortingView::SortType`.
enum class AssetsSortType : unsigned char { largest, oldest, newest };

const std::string& rawValue(AssetsSortType type);
std::optional<AssetsSortType> assetsSortType(const std::string& rawValue);

// Each cleaning category's last chosen order, kept as its raw value under its key.
class SortingStorage {
public:
    virtual ~SortingStorage() = default;
    // An absent or unknown value reads as largest for videos and as newest for the photo categories.
    virtual AssetsSortType videoSortingType() const = 0;
    virtual void setVideoSortingType(AssetsSortType type) = 0;
    virtual AssetsSortType similarPhotosSortingType() const = 0;
    virtual void setSimilarPhotosSortingType(AssetsSortType type) = 0;
    virtual AssetsSortType livePhotosSortingType() const = 0;
    virtual void setLivePhotosSortingType(AssetsSortType type) = 0;
    virtual AssetsSortType screenshotsSortingType() const = 0;
    virtual void setScreenshotsSortingType(AssetsSortType type) = 0;
};

enum class DeletedAssetsType;

// The stored order of a category, and its change.
AssetsSortType storedSortType(const SortingStorage& storage, DeletedAssetsType category);
void storeSortType(SortingStorage& storage, DeletedAssetsType category, AssetsSortType type);

}  // namespace vevizor
