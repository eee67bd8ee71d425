/*
 * Keeps the decisions about one month's photos as sets of identifiers and derives counts, ratios,
 * tiles and the cover picture from them. Construction cuts the stored kept and discarded entries
 * to the photos the month still has and writes them back, and a reload repeats the cut without
 * writing. Deleted identifiers are held the other way round, only those with no photo left, so
 * photos plus deletions give the month's original total. Tiles come in two forms, cheap ones
 * cached without sizes and fresh ones with sizes for a chosen subset.
 */
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "Platform/Photos/ImageManager.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

namespace {

std::set<std::string> identifiers(const std::vector<photos::AssetPtr>& assets) {
    std::set<std::string> ids;
    for (const auto& asset : assets) ids.insert(asset->localIdentifier());
    return ids;
}

// A missing dictionary and a missing month both give an empty set, so callers need no special case
// for a month without decisions.
std::set<std::string> entry(const std::optional<MonthDictionary>& dictionary, const std::string& id) {
    if (!dictionary) return {};
    auto found = dictionary->find(id);
    return found == dictionary->end() ? std::set<std::string>{} : found->second;
}

std::set<std::string> intersection(const std::set<std::string>& stored, const std::set<std::string>& ids) {
    std::set<std::string> out;
    for (const auto& id : stored)
        if (ids.contains(id)) out.insert(id);
    return out;
}

MonthAssetsCalendarModel::Tile tile(GalleryAsset record) {
    return std::make_shared<CleanAssetsPreviewModel>(std::move(record), CleanAssetsSectionItem::allKindOfImages,
                                                     MediaContentManager::make());
}

}  // namespace

// The parameters share their names with the members and are moved from in the initialiser list, so
// later code has to reach the members through this->. modelIdsSet is built from this->assetModels
// and relies on assetModels being declared before it in the class.
MonthAssetsCalendarModel::MonthAssetsCalendarModel(std::string id, std::string monthName,
                                                   std::vector<photos::AssetPtr> assetModels,
                                                   std::shared_ptr<SwipeStorage> storage)
    : id(std::move(id)),
      monthName(std::move(monthName)),
      assetModels(std::move(assetModels)),
      modelIdsSet(identifiers(this->assetModels)),
      storage_(storage ? std::move(storage) : UserDefaultsSwipeStorage::standard()) {
    // The kept and the discarded entry are each read, cut to the month's photos and written back in
    // one step under the storage's lock: a keep or discard recorded meanwhile, for this month or
    // another, is read by the cut, never overwritten by an earlier read.
    auto cut = [this](const char* key, std::set<std::string>& into) {
        // With {a, b, x} stored and photos {a, b, c}, both the member and the stored entry become
        // {a, b}. A month without an entry gets an empty one, since operator[] inserts it.
        storage_->updateMonthDictionary(key, [&](MonthDictionary& stored) {
            into = intersection(stored[this->id], modelIdsSet);
            stored[this->id] = into;
        });
    };
    cut(likedDictAssetsByMonthIdsKey, likedAssetsIds);
    cut(dislikedDictAssetsByMonthIdsKey, dislikedAssetsIds);
    readDeletedSet();
}

std::shared_ptr<MonthAssetsCalendarModel> MonthAssetsCalendarModel::make(std::string id, std::string monthName,
                                                                         std::vector<photos::AssetPtr> assetModels,
                                                                         std::shared_ptr<SwipeStorage> storage) {
    return std::make_shared<MonthAssetsCalendarModel>(std::move(id), std::move(monthName), std::move(assetModels),
                                                      std::move(storage));
}

// Drops identifiers whose photo is still in the month, so that no photo counts both as present and
// as deleted. With {a, y} stored and a still present, {y} remains. The stored entry is left as it
// is.
void MonthAssetsCalendarModel::readDeletedSet() {
    deletedAssetsIds = entry(storage_->deletedDictAssetsByMonthIds(), id);
    std::erase_if(deletedAssetsIds, [&](const std::string& asset) { return modelIdsSet.contains(asset); });
}

// Takes in decisions written by others since construction. It replaces the three sets but leaves
// the photo list and the cached tiles untouched.
void MonthAssetsCalendarModel::reloadFromStorage() {
    likedAssetsIds = intersection(entry(storage_->likedDictAssetsByMonthIds(), id), modelIdsSet);
    dislikedAssetsIds = intersection(entry(storage_->dislikedDictAssetsByMonthIds(), id), modelIdsSet);
    readDeletedSet();
}

// Discarded photos still waiting in the trash do not count as processed: 3 kept, 2 discarded and 5
// deleted give 8. The flag set on the way is why this method and the two ratios built on it are
// not const.
int64_t MonthAssetsCalendarModel::processedAssetsCount() {
    auto count = static_cast<int64_t>(likedAssetsIds.size() + deletedAssetsIds.size());
    if (count > 0) isAtLeastOneMonthHasProgress = true;
    return count;
}

// Adding the sizes counts no photo twice because the deleted set excludes present ones: 10 photos
// and 5 deletions give 15.
int64_t MonthAssetsCalendarModel::allAssetsCount() const {
    return static_cast<int64_t>(assetModels.size() + deletedAssetsIds.size());
}

// A month with no photos left reports 1 straight away, which also avoids dividing by zero and
// leaves the progress flag alone. Otherwise 8 processed of 15 give about 0.53.
float MonthAssetsCalendarModel::progress() {
    if (assetModels.empty()) return 1;
    return static_cast<float>(processedAssetsCount()) / static_cast<float>(allAssetsCount());
}

// Differs from progress() at the end of the range: a finished month gives 0 here, so a value above
// 0 means started and not done. 8 of 15 gives about 0.53, 15 of 15 gives 0.
float MonthAssetsCalendarModel::inProgressRatio() {
    auto processed = processedAssetsCount();
    auto all = allAssetsCount();
    // A month with neither photos nor deletions has nothing to show; 0/0 would be NaN.
    if (all == 0) return 0;
    auto ratio = static_cast<float>(processed) / static_cast<float>(all);
    return ratio >= 1 ? 0 : ratio;
}

const std::vector<MonthAssetsCalendarModel::Tile>& MonthAssetsCalendarModel::mappedAssetModelsWithoutSizeCalculation() {
    if (!mappedTiles_) {
        std::vector<Tile> tiles;
        tiles.reserve(assetModels.size());
        for (const auto& asset : assetModels) {
            // The record is filled field by field from the asset's own properties, unlike the
            // sized tiles, which are built from GalleryAsset's asset constructor. The timestamp is
            // taken from the date just stored, so both agree even when the photo has no creation
            // date.
            GalleryAsset record;
            record.id = asset->localIdentifier();
            record.date = asset->creationDate().value_or(foundation::Date());
            record.pixelSize = {static_cast<double>(asset->pixelWidth()), static_cast<double>(asset->pixelHeight())};
            record.duration = asset->duration();
            record.timestamp = record.date.timeIntervalSince1970();
            tiles.push_back(tile(std::move(record)));
        }
        mappedTiles_ = std::move(tiles);
    }
    return *mappedTiles_;
}

std::vector<MonthAssetsCalendarModel::Tile> MonthAssetsCalendarModel::makeAssetModelsWithSize(
    const std::vector<Tile>& tiles) const {
    // The index avoids a search through the month for each given tile. Tiles whose photo has gone
    // are skipped, so the result can be shorter than the input and must not be matched to it by
    // position.
    std::unordered_map<std::string, photos::AssetPtr> byId;
    for (const auto& asset : assetModels) byId.emplace(asset->localIdentifier(), asset);
    std::vector<Tile> sized;
    for (const auto& given : tiles) {
        auto found = byId.find(given->id());
        if (found == byId.end()) continue;
        sized.push_back(tile(GalleryAsset(*found->second)));
    }
    return sized;
}

rx::Observable<std::shared_ptr<ui::Image>> MonthAssetsCalendarModel::firstAssetImage(foundation::CGSize targetSize) const {
    using Result = rx::Observable<std::shared_ptr<ui::Image>>;
    if (assetModels.empty()) return Result::error(ImageError(ImageError::assetUnavailable));
    // The closure captures the asset and the size but not the model, so a subscription still works
    // after the month has been released.
    auto asset = assetModels.front();
    return Result::create([asset, targetSize](rx::AnyObserver<std::shared_ptr<ui::Image>> observer) {
        // The manager lives in the request's state until the request has delivered or been cancelled.
        struct Request {
            std::mutex mutex;
            std::shared_ptr<photos::CachingImageManager> manager = photos::CachingImageManager::make();
            photos::ImageRequestID id = photos::invalidImageRequestID;
            bool finished = false;
        };
        auto request = std::make_shared<Request>();
        photos::ImageRequestOptions options;
        options.networkAccessAllowed = true;
        // This local copy keeps the manager alive through the call even if the handler runs before
        // requestImage returns and resets the one in the request.
        auto manager = request->manager;
        auto id = manager->requestImage(
            asset, {targetSize.width, targetSize.height}, photos::ImageContentMode::aspectFill, &options,
            [request, observer](photos::Image image, const photos::ImageResultInfo& info) {
                {
                    std::lock_guard lock(request->mutex);
                    // Whoever sets finished first, delivery or disposal, wins. Later deliveries of
                    // the same request, such as a sharper picture after a quick one, are dropped.
                    if (request->finished || info.cancelled) return;
                    request->finished = true;
                    request->manager.reset();
                }
                observer.onNext(uiImage(image));
                observer.onCompleted();
            });
        {
            std::lock_guard lock(request->mutex);
            request->id = id;
        }
        return rx::Disposables::create([request] {
            // The manager and the id are taken out under the lock, but the cancelling happens
            // after it is released: a handler called from within the cancel would otherwise block
            // on the same mutex.
            std::shared_ptr<photos::CachingImageManager> manager;
            photos::ImageRequestID id;
            {
                std::lock_guard lock(request->mutex);
                if (request->finished) return;
                request->finished = true;
                manager = std::move(request->manager);
                id = request->id;
            }
            if (manager) manager->cancelImageRequest(id);
        });
    });
}

}  // namespace vevizor
