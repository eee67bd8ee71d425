/*
 * Describes a cleaning screen by its case, a source byte and a stream of either groups or tiles,
 * and derives names and the stored sort order from them. The public factories go through grouped
 * or flat, which fill the one stream that suits the case. The source byte holds a photo or a video
 * screen type, so the case must be checked before the byte is read back.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"

#include <array>

#include "Vevizor_Nimbora/Views/Sheets/SortingStorage.hpp"

namespace vevizor {

namespace {
// Indexed by the numeric value of DeletedAssetsType, so the order here must follow its
// enumerators. Both conversions below use this table, and a reordering would change the meaning of
// texts already saved.
const std::array<std::string, 5> assetsTypeRawValues{"similar", "live", "screenshots", "videos", "photos"};
}

const std::string& rawValue(DeletedAssetsType type) { return assetsTypeRawValues[static_cast<size_t>(type)]; }

// Matches the exact text: "live" gives the value at index 1, while "Live" or an empty text gives
// nullopt.
std::optional<DeletedAssetsType> deletedAssetsType(const std::string& text) {
    for (size_t i = 0; i < assetsTypeRawValues.size(); ++i) {
        if (assetsTypeRawValues[i] == text) return static_cast<DeletedAssetsType>(i);
    }
    return std::nullopt;
}

CleanAssetsScreenType CleanAssetsScreenType::grouped(Case c, rx::Observable<CleanAssetsGroups> observable, uint8_t source) {
    CleanAssetsScreenType value(c, source);
    // Only groups_ is filled; tiles_ stays as the constructor left it.
    value.groups_ = std::move(observable);
    return value;
}

CleanAssetsScreenType CleanAssetsScreenType::flat(Case c, rx::Observable<CleanAssetsTiles> observable, uint8_t source) {
    CleanAssetsScreenType value(c, source);
    value.tiles_ = std::move(observable);
    return value;
}

CleanAssetsScreenType CleanAssetsScreenType::similar(rx::Observable<CleanAssetsGroups> observable,
                                                     PhotoScreenType type) {
    return grouped(Case::similar, std::move(observable), static_cast<uint8_t>(type));
}

CleanAssetsScreenType CleanAssetsScreenType::livePhotos(rx::Observable<CleanAssetsGroups> observable,
                                                        PhotoScreenType type) {
    return grouped(Case::livePhotos, std::move(observable), static_cast<uint8_t>(type));
}

CleanAssetsScreenType CleanAssetsScreenType::screenshots(rx::Observable<CleanAssetsTiles> observable,
                                                         PhotoScreenType type) {
    return flat(Case::screenshots, std::move(observable), static_cast<uint8_t>(type));
}

CleanAssetsScreenType CleanAssetsScreenType::videos(rx::Observable<CleanAssetsTiles> observable,
                                                    VideoScreenType type) {
    return flat(Case::videos, std::move(observable), static_cast<uint8_t>(type));
}

std::optional<CleanAssetsScreenType::PhotoScreenType> CleanAssetsScreenType::photoScreenType() const {
    // For a videos screen the byte was cast from VideoScreenType, and reading it as a photo type
    // would give an unrelated value.
    if (isVideos()) return std::nullopt;
    return static_cast<PhotoScreenType>(source_);
}

std::optional<CleanAssetsScreenType::VideoScreenType> CleanAssetsScreenType::videoScreenType() const {
    if (!isVideos()) return std::nullopt;
    return static_cast<VideoScreenType>(source_);
}

CleanAssetsScreenTypeByte CleanAssetsScreenType::byte() const {
    using Kind = CleanAssetsScreenTypeByte::Kind;
    // Indexed by case_, so the entries must follow the order of Case. Screenshots come before live
    // photos here, the reverse of the text table above, so the two indexes are not
    // interchangeable.
    static constexpr std::array<Kind, 4> kinds{Kind::similarPhotos, Kind::screenshots, Kind::livePhotos,
                                               Kind::videos};
    return CleanAssetsScreenTypeByte::make(kinds[static_cast<size_t>(case_)], source_);
}

std::string CleanAssetsScreenType::analyticsScreenName() const { return byte().analyticsScreenName(); }

std::string CleanAssetsScreenType::kindName() const { return byte().kindName(); }

DeletedAssetsType CleanAssetsScreenType::assetsType() const {
    switch (case_) {
        case Case::similar: return DeletedAssetsType::similar;
        case Case::screenshots: return DeletedAssetsType::screenshots;
        case Case::livePhotos: return DeletedAssetsType::live;
        // Leaves the switch for the shared return below, which also answers for a value outside
        // the enumerators.
        case Case::videos: break;
    }
    return DeletedAssetsType::videos;
}

AssetsSortType CleanAssetsScreenType::storedSortType(const SortingStorage& storage) const {
    // The qualification is needed: inside the class the plain name finds this member and hides the
    // free function. The key is the asset type alone, so screens of one case share a sort order
    // whatever their source.
    return vevizor::storedSortType(storage, assetsType());
}

void CleanAssetsScreenType::storeSortType(SortingStorage& storage, AssetsSortType type) const {
    // Uses the same assetsType() key as storedSortType, so that the order saved here is the one
    // read back.
    vevizor::storeSortType(storage, assetsType(), type);
}

}  // namespace vevizor
