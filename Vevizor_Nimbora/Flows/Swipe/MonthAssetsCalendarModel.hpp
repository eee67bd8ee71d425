#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Rx/Observable.hpp"

namespace ui {
class Image;
}

namespace vevizor {

class CleanAssetsPreviewModel;
class SwipeStorage;

// One month of the swipe calendar: its photos and what the user decided about them. The calendar,
// the swipe deck and the trash bin of a month share one instance; the sets change on main.
class MonthAssetsCalendarModel final : public foundation::Object {
public:
    class ImageError final : public foundation::Error {
    public:
        enum Code : long { assetUnavailable = 1 };
        explicit ImageError(Code code)
            : foundation::Error("MonthAssetsCalendarModel.ImageError", code, "The month has no photo to show.") {}
    };
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;

    // Reads the month's decisions (kept and discarded cut to its photos, deleted without them); the
    // kept and discarded entries are cut and written back each in one step of the storage. Null
    // storage: the current device's defaults.
    MonthAssetsCalendarModel(std::string id, std::string monthName, std::vector<photos::AssetPtr> assetModels,
                             std::shared_ptr<SwipeStorage> storage = nullptr);
    static std::shared_ptr<MonthAssetsCalendarModel> make(std::string id, std::string monthName,
                                                          std::vector<photos::AssetPtr> assetModels,
                                                          std::shared_ptr<SwipeStorage> storage = nullptr);

    const std::string id;
    const std::string monthName;
    std::vector<photos::AssetPtr> assetModels;
    std::set<std::string> likedAssetsIds;
    std::set<std::string> dislikedAssetsIds;
    std::set<std::string> deletedAssetsIds;
    const std::set<std::string> modelIdsSet;
    // Set by the first count that finds progress; never cleared.
    bool isAtLeastOneMonthHasProgress = false;

    int64_t processedAssetsCount();
    int64_t allAssetsCount() const;
    float progress();
    float inProgressRatio();

    void reloadFromStorage();

    // One tile per photo, sizes left at 0; built on first use and kept.
    const std::vector<Tile>& mappedAssetModelsWithoutSizeCalculation();
    // New tiles with file sizes for the given tiles whose photo is still in the month, in their order.
    std::vector<Tile> makeAssetModelsWithSize(const std::vector<Tile>& tiles) const;
    // The first photo's picture (the first delivery), then completion; fails at once without photos.
    // Disposing before it arrives cancels the request.
    rx::Observable<std::shared_ptr<ui::Image>> firstAssetImage(foundation::CGSize targetSize) const;

    const std::string& identity() const { return id; }
    // Identity is `id`; equal months also have the same total and the same deleted photos.
    friend bool operator==(const MonthAssetsCalendarModel& lhs, const MonthAssetsCalendarModel& rhs) {
        return lhs.id == rhs.id && lhs.allAssetsCount() == rhs.allAssetsCount() &&
               lhs.deletedAssetsIds == rhs.deletedAssetsIds;
    }

private:
    void readDeletedSet();

    std::shared_ptr<SwipeStorage> storage_;
    std::optional<std::vector<Tile>> mappedTiles_;
};

}  // namespace vevizor
