/*
 * Adapts the sliced engine's fetchers to the screen types the classic grid takes. The kind selects
 * a fetcher, whose stream is exposed either as converted groups or as a flat list.
 */
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsScreenType.hpp"

#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"

namespace vevizor {

CleanAssetsGroups cleanAssetsGroups(const SlicedGroups& groups) {
    CleanAssetsGroups sections;
    sections.reserve(groups.size());
    // Groups keep their order, and no groups give an empty list.
    for (const auto& group : groups) sections.emplace_back(group.id, group.date, group.values);
    return sections;
}

NewCleanAssetsScreenType mainScreenScreenType(CleanAssetsScreenType::Case kind, const MediaAssetsFacade& facade) {
    using Case = CleanAssetsScreenType::Case;
    using Photo = CleanAssetsScreenType::PhotoScreenType;
    auto grouped = [](const std::shared_ptr<MediaAssetsFacade::SimilarFetcher>& fetcher) {
        // The empty list is put in front after the conversion, so it already has the grid's type
        // and a subscriber gets it before any of the engine's groups.
        return fetcher->sectionsSubject().asObservable().map(&cleanAssetsGroups).startWith(CleanAssetsGroups{});
    };
    auto flat = [](const std::shared_ptr<MediaAssetsFacade::FlatFetcher>& fetcher) {
        return fetcher->mediaAssetsSubject().asObservable().startWith(CleanAssetsTiles{});
    };
    switch (kind) {
        case Case::similar: return CleanAssetsScreenType::similar(grouped(facade.photosFetcher()), Photo::mainScreen);
        case Case::screenshots:
            return CleanAssetsScreenType::screenshots(flat(facade.screenshotsFetcher()), Photo::mainScreen);
        case Case::livePhotos:
            return CleanAssetsScreenType::livePhotos(grouped(facade.livePhotosFetcher()), Photo::mainScreen);
        // Videos leave the switch for the return below it, which also gives the function a result
        // on every path.
        case Case::videos: break;
    }
    return CleanAssetsScreenType::videos(flat(facade.videosFetcher()), CleanAssetsScreenType::VideoScreenType::mainScreen);
}

}  // namespace vevizor
