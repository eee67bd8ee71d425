#include "Vevizor_Nimbora/PhotoLibrary/SimilarAssetsFetcher.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <utility>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Photos/ChangeDetails.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/SimilarGrouping.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/WindowAnalysis.hpp"

namespace vevizor {

namespace {

template <class S>
std::vector<std::string> memberIds(const S& section) {
    std::vector<std::string> ids;
    for (const auto& value : section.values) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, GalleryAsset>)
            ids.push_back(value.id);
        else
            ids.push_back(value->id());
    }
    return ids;
}

// The member identifiers in order, each after its length: one key for a list of members.
std::string joinedIds(const Section<GalleryAsset>& section) {
    std::string key;
    for (const auto& value : section.values) {
        key += std::to_string(value.id.size());
        key += ':';
        key += value.id;
    }
    return key;
}

template <class S>
void sortNewestFirst(std::vector<S>& sections) {
    std::ranges::stable_sort(sections, [](const S& a, const S& b) { return a.date > b.date; });
}

}  // namespace

template <class T>
struct SimilarAssetsFetcher<T>::Run {
    bool isUpdate = false;
    long total = 0;
    long processed = 0;
    std::vector<Window> windows;
    // Records analysed before, reusable by identifier (the first record of an identifier); read by the
    // window analyses, never changed. Empty in a first run.
    std::vector<GalleryAsset> reused;
    ReusableRecords<GalleryAsset> snapshot;
    // The groups of an update, held back until every window is regrouped.
    std::vector<Section<GalleryAsset>> pending;
    // Groups of a first analysis not published yet.
    size_t unpublished = 0;
};

template <class T>
std::shared_ptr<SimilarAssetsFetcher<T>> SimilarAssetsFetcher<T>::make(FetchType type, SectionPreparer sectionPreparer,
                                                                       std::shared_ptr<MediaFetcher> mediaFetcher,
                                                                       std::shared_ptr<CleanPhotosStorage> storage) {
    return std::shared_ptr<SimilarAssetsFetcher>(
        new SimilarAssetsFetcher(type, std::move(sectionPreparer), std::move(mediaFetcher), std::move(storage)));
}

template <class T>
SimilarAssetsFetcher<T>::SimilarAssetsFetcher(FetchType type, SectionPreparer sectionPreparer,
                                              std::shared_ptr<MediaFetcher> mediaFetcher,
                                              std::shared_ptr<CleanPhotosStorage> storage)
    : type_(type),
      // The feature prints of the newer system revision are normalised: their distances are small.
      threshold_(foundation::SystemInfo::shared()->isOperatingSystemAtLeast({17, 0, 0}) ? 0.4f : 11.0f),
      sectionPreparer_(std::move(sectionPreparer)),
      mediaFetcher_(std::move(mediaFetcher)),
      storage_(std::move(storage)),
      queue_(foundation::DispatchQueue::make(type == FetchType::photo ? "SimilarAssetsFetcher.photos"
                                                                      : "SimilarAssetsFetcher.livePhotos")),
      fetchResult_(photos::FetchResult::empty()) {}

template <class T>
void SimilarAssetsFetcher<T>::onQueue(std::function<void(SimilarAssetsFetcher&)> work) {
    std::weak_ptr<SimilarAssetsFetcher> weak = this->template weakAs<SimilarAssetsFetcher>();
    queue_->async([weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

template <class T>
std::shared_ptr<photos::FetchResult> SimilarAssetsFetcher<T>::fetchCandidates() const {
    return type_ == FetchType::photo ? mediaFetcher_->fetchOtherPhotos() : mediaFetcher_->fetchLivePhotos();
}

template <class T>
std::vector<typename SimilarAssetsFetcher<T>::Window> SimilarAssetsFetcher<T>::windows() const {
    return AssetSlice::timeWindows(AssetSlice::slices(*fetchResult_), maxGap);
}

template <class T>
Section<typename SimilarAssetsFetcher<T>::Element> SimilarAssetsFetcher<T>::displaySection(
    const Section<GalleryAsset>& group) const {
    return Section<Element>(group.id, group.date, sectionPreparer_(group.values, type_));
}

template <class T>
void SimilarAssetsFetcher<T>::setExternalSections(std::vector<Section<Element>> sections) {
    externalSections_ = std::move(sections);
    sectionsSubject_.accept(externalSections_);
}

template <class T>
void SimilarAssetsFetcher<T>::setLoadingState(LoadingState state) {
    loadingState_ = state;
    loadingStateSubject_.accept(state);
}

template <class T>
std::vector<Section<typename SimilarAssetsFetcher<T>::Element>> SimilarAssetsFetcher<T>::externalSections() const {
    std::vector<Section<Element>> copy;
    queue_->sync([&] { copy = externalSections_; });
    return copy;
}

template <class T>
std::vector<Section<GalleryAsset>> SimilarAssetsFetcher<T>::internalSections() const {
    std::vector<Section<GalleryAsset>> copy;
    queue_->sync([&] { copy = internalSections_; });
    return copy;
}

template <class T>
std::vector<GalleryAsset> SimilarAssetsFetcher<T>::notRelevantAssets() const {
    std::vector<GalleryAsset> copy;
    queue_->sync([&] { copy.assign(notRelevantAssets_.begin(), notRelevantAssets_.end()); });
    return copy;
}

template <class T>
void SimilarAssetsFetcher<T>::fetch() {
    photos::Library::shared()->registerChangeObserver(this->template sharedAs<SimilarAssetsFetcher>());
    onQueue([](SimilarAssetsFetcher& self) {
        self.fetchResult_ = self.fetchCandidates();
        self.startAnalysis();
    });
}

template <class T>
void SimilarAssetsFetcher<T>::restoreFromCache() {
    // On the queue, so that a start queued meanwhile waits for the restored lists; once an analysis
    // has begun its results are newer than the cache, which it rewrites.
    queue_->sync([&] {
        if (started_) return;
        bool photo = type_ == FetchType::photo;
        internalSections_ = photo ? storage_->similarPhotos() : storage_->similarLivePhotos();
        auto notRelevant = photo ? storage_->notRelevantPhotos() : storage_->notRelevantLivePhotos();
        notRelevantAssets_ = {notRelevant.begin(), notRelevant.end()};
        std::vector<Section<Element>> display;
        for (const auto& section : internalSections_) display.push_back(displaySection(section));
        setExternalSections(std::move(display));
    });
}

template <class T>
void SimilarAssetsFetcher<T>::startAnalysis() {
    started_ = true;
    auto windows = this->windows();
    assetsLoaded_.accept(rx::Unit{});
    if (storage_->lastCachedAlgorithmVersion() != appAlgorithmVersion) {
        internalSections_.clear();
        setExternalSections({});
        notRelevantAssets_.clear();
    }
    std::set<std::string> grouped, notRelevant;
    for (const auto& section : internalSections_)
        for (const auto& member : section.values) grouped.insert(member.id);
    for (const auto& record : notRelevantAssets_) notRelevant.insert(record.id);
    auto standing = WindowAnalysis::standing(windows, grouped, notRelevant);
    if (!standing.gone.empty()) remove(standing.gone);
    if (standing.anyNew) analyse(std::move(windows), !internalSections_.empty());
}

template <class T>
void SimilarAssetsFetcher<T>::analyse(std::vector<Window> windows, bool isUpdate) {
    if (running_) {
        rerun_ = true;
        return;
    }
    running_ = true;
    auto run = std::make_shared<Run>();
    run->isUpdate = isUpdate;
    if (isUpdate) {
        size_t count = notRelevantAssets_.size();
        for (const auto& section : internalSections_) count += section.values.size();
        run->reused.reserve(count);
        for (const auto& section : internalSections_)
            run->reused.insert(run->reused.end(), section.values.begin(), section.values.end());
        run->reused.insert(run->reused.end(), notRelevantAssets_.begin(), notRelevantAssets_.end());
        run->snapshot = ReusableRecords<GalleryAsset>(run->reused);
    }
    // Every window is regrouped; only photos without a reusable record are analysed.
    for (const auto& window : windows) run->total += static_cast<long>(window.slices.size());
    auto fresh = WindowAnalysis::toAnalyse(windows, run->snapshot);
    run->windows = std::move(windows);
    std::weak_ptr<SimilarAssetsFetcher> weak = this->template weakAs<SimilarAssetsFetcher>();
    WindowAnalysis::start(
        fresh,
        [weak, run](size_t index, std::vector<GalleryAsset> values) {
            auto self = weak.lock();
            if (!self) return;
            const auto& window = run->windows[index];
            // The new records in window order, then the reused ones in window order.
            for (const auto& slice : window.slices)
                if (const auto* found = run->snapshot.find(slice.id)) values.push_back(*found);
            auto grouping = SimilarGrouping::groupSimilar(Section<GalleryAsset>({}, window.date, std::move(values)),
                                                          self->threshold_);
            long count = static_cast<long>(window.slices.size());
            self->onQueue([run, grouping = std::move(grouping), count](SimilarAssetsFetcher& fetcher) mutable {
                for (auto& seed : grouping.notRelevant) fetcher.notRelevantAssets_.insert(std::move(seed));
                for (auto& group : grouping.groups) fetcher.append(*run, std::move(group));
                run->processed += count;
                fetcher.setLoadingState(LoadingState::processing({run->total, run->processed}));
            });
        },
        // Queued after every window's block.
        [weak, run] {
            if (auto self = weak.lock()) self->onQueue([run](SimilarAssetsFetcher& fetcher) { fetcher.finishAnalysis(*run); });
        },
        [weak] { return !weak.expired(); }, analysedCount_);
}

template <class T>
void SimilarAssetsFetcher<T>::append(Run& run, Section<GalleryAsset> group) {
    for (const auto& member : group.values) notRelevantAssets_.erase(member);
    if (run.isUpdate) {
        run.pending.push_back(std::move(group));
        return;
    }
    auto display = displaySection(group);
    insertNewestFirst(internalSections_, std::move(group));
    insertNewestFirst(externalSections_, std::move(display));
    if (publishesGrowth(++run.unpublished, externalSections_.size())) {
        sectionsSubject_.accept(externalSections_);
        run.unpublished = 0;
    }
}

template <class T>
void SimilarAssetsFetcher<T>::finishAnalysis(Run& run) {
    if (run.unpublished) setExternalSections(std::move(externalSections_));
    if (run.isUpdate) {
        // A regrouped group with the members of a current one, in the same order, takes its identifier
        // (the first such group's) and keeps its tiles, with the user's choices; the others get tiles
        // made anew.
        std::unordered_map<std::string, const Section<GalleryAsset>*> known;
        known.reserve(internalSections_.size());
        for (const auto& existing : internalSections_) known.emplace(joinedIds(existing), &existing);
        std::unordered_map<std::string_view, const Section<Element>*> shown;
        shown.reserve(externalSections_.size());
        for (const auto& section : externalSections_) shown.emplace(section.id, &section);
        std::vector<Section<GalleryAsset>> internal;
        std::vector<Section<Element>> external;
        internal.reserve(run.pending.size());
        external.reserve(run.pending.size());
        for (auto& group : run.pending) {
            auto ids = memberIds(group);
            const Section<Element>* kept = nullptr;
            if (auto found = known.find(joinedIds(group)); found != known.end()) {
                group.id = found->second->id;
                if (auto tiles = shown.find(group.id);
                    tiles != shown.end() && SimilarGrouping::sameMembers(memberIds(*tiles->second), ids))
                    kept = tiles->second;
            }
            external.push_back(kept ? Section<Element>(group.id, group.date, kept->values) : displaySection(group));
            internal.push_back(std::move(group));
        }
        sortNewestFirst(internal);
        sortNewestFirst(external);
        internalSections_ = std::move(internal);
        setExternalSections(std::move(external));
    }
    if (loadingState_.isProcessing()) setLoadingState(LoadingState::finished(loadingState_.snapshot));
    running_ = false;
    if (!removedDuringRun_.empty()) remove(std::exchange(removedDuringRun_, {}));
    storage_->setLastCachedAlgorithmVersion(appAlgorithmVersion);
    saveCache();
    if (rerun_) {
        rerun_ = false;
        analyse(windows(), true);
    }
}

template <class T>
void SimilarAssetsFetcher<T>::remove(const std::set<std::string>& ids) {
    if (running_) removedDuringRun_.insert(ids.begin(), ids.end());
    for (auto& section : internalSections_) SimilarGrouping::removeDeleted(section, ids);
    std::erase_if(internalSections_, [](const auto& section) { return section.values.empty(); });
    auto external = externalSections_;
    for (auto& section : external) {
        // A published tile is never written to: a member whose mark changes is replaced by a new tile
        // (the new best shot starts unselected).
        SimilarGrouping::removeDeleted(
            section.values, ids, [](const Element& member) { return member->id(); },
            [](const Element& member) { return member->variance(); },
            [](Element& member, bool best) {
                if (member->isBestResult() != best) member = member->markedBest(best);
            });
    }
    std::erase_if(external, [](const auto& section) { return section.values.empty(); });
    setExternalSections(std::move(external));
    storage_->setLastCachedAlgorithmVersion(appAlgorithmVersion);
    saveCache();
}

template <class T>
void SimilarAssetsFetcher<T>::saveCache() {
    std::vector<GalleryAsset> notRelevant(notRelevantAssets_.begin(), notRelevantAssets_.end());
    if (type_ == FetchType::photo)
        storage_->setPhotoAnalysis(internalSections_, notRelevant);
    else
        storage_->setLivePhotoAnalysis(internalSections_, notRelevant);
}

template <class T>
void SimilarAssetsFetcher<T>::photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) {
    onQueue([change](SimilarAssetsFetcher& self) {
        auto details = change->changeDetails(self.fetchResult_);
        if (!details) return;
        // The candidates as this change left them: the details already hold that fetch.
        self.fetchResult_ = details->fetchResultAfterChanges();
        auto removed = localIdentifiers(details->removedObjects());
        if (!removed.empty()) self.remove(removed);
        if (!details->insertedObjects().empty()) self.analyse(self.windows(), true);
    });
}

template class SimilarAssetsFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
