#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Observable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CleanAssetsEvent.hpp"
#include "Vevizor_Nimbora/Views/Sheets/SortingStorage.hpp"

namespace vevizor {

class CleanAssetsPreviewModel;
using CleanAssetsTiles = std::vector<std::shared_ptr<CleanAssetsPreviewModel>>;
using CleanAssetsGroups = std::vector<Section<std::shared_ptr<CleanAssetsPreviewModel>>>;

// The asset kind the sort sheet, the result screen and the prompts are told about; the result screen's
// view model names it `DeletedAssetsViewModel::AssetsType`.
enum class DeletedAssetsType { similar, live, screenshots, videos, photos };
const std::string& rawValue(DeletedAssetsType type);
std::optional<DeletedAssetsType> deletedAssetsType(const std::string& rawValue);

class SortingStorage;

// Which category a classic cleaning grid shows, where the user came from, and the category's content.
// A value: copies share the stream.
class CleanAssetsScreenType {
public:
    enum class Case { similar, screenshots, livePhotos, videos };
    enum class PhotoScreenType { clean, analyzing, mainScreen };
    enum class VideoScreenType { videos, organizeVideos, mainScreen };

    static CleanAssetsScreenType similar(rx::Observable<CleanAssetsGroups> observable, PhotoScreenType type);
    static CleanAssetsScreenType livePhotos(rx::Observable<CleanAssetsGroups> observable, PhotoScreenType type);
    static CleanAssetsScreenType screenshots(rx::Observable<CleanAssetsTiles> observable, PhotoScreenType type);
    static CleanAssetsScreenType videos(rx::Observable<CleanAssetsTiles> observable, VideoScreenType type);

    Case kind() const { return case_; }
    // The source screen as the shared one-byte form counts it (the photo or video screen's case index).
    uint8_t source() const { return source_; }
    std::optional<PhotoScreenType> photoScreenType() const;
    std::optional<VideoScreenType> videoScreenType() const;
    bool isVideos() const { return case_ == Case::videos; }
    bool isGrouped() const { return case_ == Case::similar || case_ == Case::livePhotos; }
    // The grouped kinds' stream, or the flat kinds' stream; the other one is empty.
    const rx::Observable<CleanAssetsGroups>& groups() const { return groups_; }
    const rx::Observable<CleanAssetsTiles>& tiles() const { return tiles_; }

    // "main_screen_similar_photos", "analyze_storage_videos"...
    std::string analyticsScreenName() const;
    // "similar_photos", "screenshots", "live_photos" or "videos".
    std::string kindName() const;
    DeletedAssetsType assetsType() const;
    CleanAssetsScreenTypeByte byte() const;
    // The category's stored sort order.
    AssetsSortType storedSortType(const SortingStorage& storage) const;
    void storeSortType(SortingStorage& storage, AssetsSortType type) const;

private:
    CleanAssetsScreenType(Case c, uint8_t source) : case_(c), source_(source) {}
    static CleanAssetsScreenType grouped(Case c, rx::Observable<CleanAssetsGroups> observable, uint8_t source);
    static CleanAssetsScreenType flat(Case c, rx::Observable<CleanAssetsTiles> observable, uint8_t source);
    Case case_;
    uint8_t source_;
    rx::Observable<CleanAssetsGroups> groups_;
    rx::Observable<CleanAssetsTiles> tiles_;
};

}  // namespace vevizor
