#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/LoadingState.hpp"

namespace foundation {
class DispatchQueue;
}
namespace photos {
class FetchResult;
}

namespace vevizor {

class MediaFetcher;
class CleanPhotosStorage;

// Finds groups of similar photos (or live photos) within time windows of 30 seconds and keeps them in
// step with the library. Photos analysed once are reused by identifier, so an update analyses only
// new photos and regroups every window from the records. Groups, not-relevant photos, progress and
// every run's accumulators live on the fetcher's own serial queue; the photos are analysed side by
// side (WindowAnalysis) and each window's groups handed back to the queue.
template <class T>
class SimilarAssetsFetcher final : public foundation::Object, public photos::ChangeObserver {
public:
    enum class FetchType { photo, live };
    using Element = std::shared_ptr<T>;
    using SectionPreparer = std::function<std::vector<Element>(const std::vector<GalleryAsset>&, FetchType)>;
    static constexpr int64_t appAlgorithmVersion = 3;
    static constexpr double maxGap = 30;

    static std::shared_ptr<SimilarAssetsFetcher> make(FetchType type, SectionPreparer sectionPreparer,
                                                      std::shared_ptr<MediaFetcher> mediaFetcher,
                                                      std::shared_ptr<CleanPhotosStorage> storage);

    FetchType type() const { return type_; }
    float threshold() const { return threshold_; }

    // Registers for changes and queues the start of the analysis.
    void fetch();
    // The cached groups and not-relevant photos become the fetcher's; returns once they are. Runs in
    // turn with the analysis on the fetcher's queue and does nothing once an analysis has begun.
    void restoreFromCache();
    void photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) override;

    std::vector<Section<Element>> externalSections() const;
    std::vector<Section<GalleryAsset>> internalSections() const;
    std::vector<GalleryAsset> notRelevantAssets() const;
    rx::ReplayRelay<std::vector<Section<Element>>> sectionsSubject() const { return sectionsSubject_; }
    rx::BehaviorRelay<LoadingState> loadingStateSubject() const { return loadingStateSubject_; }
    // Once per start: the candidates are fetched and cut into windows.
    rx::ReplayRelay<rx::Unit> assetsLoaded() const { return assetsLoaded_; }
    // Photos handed to the analysis since the fetcher was made.
    size_t analysedCount() const { return analysedCount_; }

private:
    struct Run;
    using Window = TimeWindow<AssetSlice>;

    SimilarAssetsFetcher(FetchType type, SectionPreparer sectionPreparer, std::shared_ptr<MediaFetcher> mediaFetcher,
                         std::shared_ptr<CleanPhotosStorage> storage);
    void onQueue(std::function<void(SimilarAssetsFetcher&)> work);
    std::shared_ptr<photos::FetchResult> fetchCandidates() const;
    std::vector<Window> windows() const;
    Section<Element> displaySection(const Section<GalleryAsset>& group) const;
    void setExternalSections(std::vector<Section<Element>> sections);
    void setLoadingState(LoadingState state);
    void startAnalysis();
    void analyse(std::vector<Window> windows, bool isUpdate);
    void takeRegrouped(Run& run);
    void append(Run& run, Section<GalleryAsset> group);
    // Takes an update's groups, without the photos in `removed` (deleted while it ran).
    void adoptRegrouped(Run& run, const std::set<std::string>& removed);
    void finishAnalysis(Run& run);
    // Drops the photos from the lists and publishes them.
    void remove(const std::set<std::string>& ids);
    // The same without publishing.
    void removeMembers(const std::set<std::string>& ids);
    void saveCache();

    const FetchType type_;
    const float threshold_;
    const SectionPreparer sectionPreparer_;
    const std::shared_ptr<MediaFetcher> mediaFetcher_;
    const std::shared_ptr<CleanPhotosStorage> storage_;
    const std::shared_ptr<foundation::DispatchQueue> queue_;
    std::atomic<size_t> analysedCount_{0};
    // Owned by queue_.
    std::shared_ptr<photos::FetchResult> fetchResult_;
    // Shared with a running update, which reads its reused records from them on the workers: a
    // change made while they are shared goes to a copy (see `writable`).
    using Groups = std::vector<Section<GalleryAsset>>;
    using Records = std::unordered_set<GalleryAsset>;
    std::shared_ptr<Records> notRelevantAssets_ = std::make_shared<Records>();
    std::shared_ptr<Groups> internalSections_ = std::make_shared<Groups>();
    std::vector<Section<Element>> externalSections_;
    LoadingState loadingState_;
    // One run at a time, so that every run reuses what the one before analysed; requests made
    // meanwhile become one update run after it.
    bool running_ = false;
    // An analysis has begun: the cache is no longer restored over its results.
    bool started_ = false;
    bool rerun_ = false;
    // Photos that left the library while a run was analysing: removed again from its results.
    std::set<std::string> removedDuringRun_;
    rx::ReplayRelay<std::vector<Section<Element>>> sectionsSubject_{1};
    rx::BehaviorRelay<LoadingState> loadingStateSubject_{LoadingState::undefined()};
    rx::ReplayRelay<rx::Unit> assetsLoaded_{1};
};

class CleanAssetsPreviewModel;
extern template class SimilarAssetsFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
