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
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"

namespace foundation {
class DispatchQueue;
}
namespace photos {
class FetchResult;
}

namespace vevizor {

// The sliced engine's finder of similar photos. Loads and change updates run one after another on the
// fetcher's own serial queue, so each analysis sees only its own groups; within one, the photos are
// analysed side by side on the platform's queues (WindowAnalysis) and each window's groups taken on
// the fetcher's queue as the window ends. Records analysed once are reused by identifier from the
// published groups and the not-relevant set, and an update regroups every window from them. A group
// is named after its window and members, so a group found again keeps its identifier.
template <class T>
class SimilarMediaAssetsFetcher final : public foundation::Object, public photos::ChangeObserver {
public:
    using Element = std::shared_ptr<T>;
    using Sections = std::vector<MediaAssetSection<Element>>;
    using StoredSections = std::vector<MediaAssetSection<MediaAsset>>;
    using SectionMapper = std::function<std::vector<Element>(const std::vector<MediaAsset>&)>;
    using FetchResultMaker = std::function<std::shared_ptr<photos::FetchResult>()>;
    static constexpr double maxGap = 30;

    static std::shared_ptr<SimilarMediaAssetsFetcher> make(
        SectionMapper sectionMapper, FetchResultMaker phFetchResultMaker,
        StorageCommunicator<StoredSections> mediaAssetsStorageCommunicator,
        StorageCommunicator<std::vector<MediaAsset>> notRelevantAssetsStorageCommunicator);

    float threshold() const { return threshold_; }
    // Each subscription runs the whole load once on the fetcher's queue, then emits and completes.
    rx::Observable<rx::Unit> fetch();
    void photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) override;

    Sections sections() const;
    std::vector<MediaAsset> notRelevantAssets() const;
    rx::ReplayRelay<Sections> sectionsSubject() const { return sectionsSubject_; }
    rx::ReplayRelay<int64_t> totalBytesSizeSubject() const { return totalBytesSizeSubject_; }
    rx::BehaviorRelay<bool> isLoadingSubject() const { return isLoadingSubject_; }
    // Photos handed to the analysis since the fetcher was made.
    size_t analysedCount() const { return analysedCount_; }

private:
    friend struct LibraryChangeStep;
    using Window = TimeWindow<MediaAsset::Slice>;
    SimilarMediaAssetsFetcher(SectionMapper sectionMapper, FetchResultMaker phFetchResultMaker,
                              StorageCommunicator<StoredSections> mediaAssetsStorageCommunicator,
                              StorageCommunicator<std::vector<MediaAsset>> notRelevantAssetsStorageCommunicator);
    void load();
    void setLoading(bool value);
    void setSections(Sections sections);
    void updateTotal();
    std::vector<Window> windows() const;
    std::vector<MediaAsset> cachedAssets() const;
    void analyse(const std::vector<Window>& windows, const std::vector<MediaAsset>* cachedAssets);
    void removeAssets(const std::set<std::string>& ids);
    void insertAssets(const std::vector<photos::AssetPtr>& assets);
    void save();
    MediaAssetSection<Element> elementSection(std::string id, foundation::Date date,
                                              const std::vector<MediaAsset>& members) const;

    const SectionMapper sectionMapper_;
    const FetchResultMaker phFetchResultMaker_;
    const StorageCommunicator<StoredSections> mediaAssetsStorageCommunicator_;
    const StorageCommunicator<std::vector<MediaAsset>> notRelevantAssetsStorageCommunicator_;
    const float threshold_;
    const std::shared_ptr<foundation::DispatchQueue> queue_;
    std::atomic<size_t> analysedCount_{0};
    // Owned by queue_.
    bool isLoading_ = false;
    Sections sections_;
    int64_t totalBytesSize_ = 0;
    std::unordered_set<MediaAsset> notRelevantAssets_;
    std::shared_ptr<photos::FetchResult> phFetchResult_;
    rx::ReplayRelay<Sections> sectionsSubject_{1};
    rx::ReplayRelay<int64_t> totalBytesSizeSubject_{1};
    rx::BehaviorRelay<bool> isLoadingSubject_{false};
};

class CleanAssetsPreviewModel;
extern template class SimilarMediaAssetsFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
