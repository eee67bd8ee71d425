#include "Vevizor_Nimbora/PhotoLibrary/SimilarAssetsFetcher.hpp"

#include <algorithm>
#include <iterator>
#include <mutex>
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

using MemberSet = SimilarGrouping::MemberSet;

MemberSet membersOf(const std::vector<GalleryAsset>& records) {
    return MemberSet(records, [](const GalleryAsset& record) -> std::string_view { return record.id; });
}

// Whether shown tiles hold the group's photos, in any order; mostly they are in the same order.
template <class E>
bool showsMembers(const Section<E>& tiles, const Section<GalleryAsset>& group) {
    if (tiles.values.size() != group.values.size()) return false;
    if (std::ranges::equal(tiles.values, group.values,
                           [](const E& tile, const GalleryAsset& member) { return tile->id() == member.id; }))
        return true;
    return SimilarGrouping::sameMembers(memberIds(tiles), memberIds(group));
}

// The list itself when nobody else holds it, else a copy of it that takes its place.
template <class L>
L& writable(std::shared_ptr<L>& list) {
    if (list.use_count() > 1) list = std::make_shared<L>(*list);
    return *list;
}

// Where a regrouped group finds the current group with its photos, and the tiles shown under an
// identifier (the first section of it).
template <class E>
struct GroupMatches {
    std::unordered_map<MemberSet, const Section<GalleryAsset>*, MemberSet::Hash> known;
    std::unordered_map<std::string_view, Section<E>*> shown;

    GroupMatches() = default;
    GroupMatches(const std::vector<Section<GalleryAsset>>& groups, std::vector<Section<E>>& tiles) {
        known.reserve(groups.size());
        for (const auto& existing : groups) known.emplace(membersOf(existing.values), &existing);
        shown.reserve(tiles.size());
        for (auto& section : tiles) shown.emplace(section.id, &section);
    }
};

}  // namespace

template <class T>
struct SimilarAssetsFetcher<T>::Run {
    bool isUpdate = false;
    long total = 0;
    long processed = 0;
    std::vector<Window> windows;
    // The fetcher's lists as the update began, kept unchanged while it runs, and their records by
    // identifier (the first record of an identifier), read by the window analyses. Empty in a first run.
    std::shared_ptr<const Groups> reusedGroups;
    std::shared_ptr<const Records> reusedRecords;
    ReusableRecords<GalleryAsset> snapshot;
    // The groups of an update and the seeds that gathered nobody, held back until every window is
    // regrouped, and the grouped members that were not relevant when it began.
    std::vector<Section<GalleryAsset>> pending;
    std::vector<GalleryAsset> pendingNotRelevant;
    std::vector<GalleryAsset> joined;
    // Made while the workers regroup, over the lists as the update began (and over `shownAtStart`).
    GroupMatches<Element> matches;
    const Section<Element>* shownAtStart = nullptr;
    // Windows regrouped on the workers that the queue has not taken yet: one queue block takes every
    // window that arrived meanwhile, rather than a block (and a woken pool thread) per window.
    struct Regrouped {
        SimilarGrouping::Result grouping;
        std::vector<GalleryAsset> joined;
        long slices;
    };
    std::mutex inboxMutex;
    std::vector<Regrouped> inbox;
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
    queue_->sync([&] { copy = *internalSections_; });
    return copy;
}

template <class T>
std::vector<GalleryAsset> SimilarAssetsFetcher<T>::notRelevantAssets() const {
    std::vector<GalleryAsset> copy;
    queue_->sync([&] { copy.assign(notRelevantAssets_->begin(), notRelevantAssets_->end()); });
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
        internalSections_ = std::make_shared<Groups>(photo ? storage_->similarPhotos() : storage_->similarLivePhotos());
        auto notRelevant = photo ? storage_->notRelevantPhotos() : storage_->notRelevantLivePhotos();
        notRelevantAssets_ = std::make_shared<Records>(notRelevant.begin(), notRelevant.end());
        std::vector<Section<Element>> display;
        for (const auto& section : *internalSections_) display.push_back(displaySection(section));
        setExternalSections(std::move(display));
    });
}

template <class T>
void SimilarAssetsFetcher<T>::startAnalysis() {
    started_ = true;
    auto windows = this->windows();
    assetsLoaded_.accept(rx::Unit{});
    if (storage_->lastCachedAlgorithmVersion() != appAlgorithmVersion) {
        internalSections_ = std::make_shared<Groups>();
        setExternalSections({});
        notRelevantAssets_ = std::make_shared<Records>();
    }
    std::set<std::string> grouped, notRelevant;
    for (const auto& section : *internalSections_)
        for (const auto& member : section.values) grouped.insert(member.id);
    for (const auto& record : *notRelevantAssets_) notRelevant.insert(record.id);
    auto standing = WindowAnalysis::standing(windows, grouped, notRelevant);
    if (!standing.gone.empty()) remove(standing.gone);
    if (standing.anyNew) analyse(std::move(windows), !internalSections_->empty());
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
        // Shared, not copied: the fetcher's own changes meanwhile go to copies of its own.
        run->reusedGroups = internalSections_;
        run->reusedRecords = notRelevantAssets_;
        size_t count = notRelevantAssets_->size();
        for (const auto& section : *internalSections_) count += section.values.size();
        run->snapshot.reserve(count);
        for (const auto& section : *internalSections_)
            for (const auto& record : section.values) run->snapshot.add(record);
        for (const auto& record : *notRelevantAssets_) run->snapshot.add(record);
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
            typename Run::Regrouped regrouped{
                SimilarGrouping::groupSimilar(Section<GalleryAsset>({}, window.date, std::move(values)), self->threshold_),
                {}, static_cast<long>(window.slices.size())};
            if (run->reusedRecords)
                for (const auto& group : regrouped.grouping.groups)
                    for (const auto& member : group.values)
                        if (run->reusedRecords->contains(member)) regrouped.joined.push_back(member);
            bool first;
            {
                std::lock_guard lock(run->inboxMutex);
                first = run->inbox.empty();
                run->inbox.push_back(std::move(regrouped));
            }
            if (first) self->onQueue([run](SimilarAssetsFetcher& fetcher) { fetcher.takeRegrouped(*run); });
        },
        // Queued after every window's block.
        [weak, run] {
            if (auto self = weak.lock()) self->onQueue([run](SimilarAssetsFetcher& fetcher) { fetcher.finishAnalysis(*run); });
        },
        [weak] { return !weak.expired(); }, analysedCount_);
    // While the workers regroup.
    if (isUpdate) {
        run->matches = GroupMatches<Element>(*internalSections_, externalSections_);
        run->shownAtStart = externalSections_.data();
    }
}

template <class T>
void SimilarAssetsFetcher<T>::takeRegrouped(Run& run) {
    std::vector<typename Run::Regrouped> taken;
    {
        std::lock_guard lock(run.inboxMutex);
        taken.swap(run.inbox);
    }
    if (taken.empty()) return;
    for (auto& [grouping, joined, slices] : taken) {
        if (run.isUpdate) {
            std::ranges::move(grouping.notRelevant, std::back_inserter(run.pendingNotRelevant));
            std::ranges::move(joined, std::back_inserter(run.joined));
        } else {
            auto& notRelevant = writable(notRelevantAssets_);
            for (auto& seed : grouping.notRelevant) notRelevant.insert(std::move(seed));
        }
        for (auto& group : grouping.groups) append(run, std::move(group));
        run.processed += slices;
        // One progress state per window, after its groups, as when each window had its own block.
        setLoadingState(LoadingState::processing({run.total, run.processed}));
    }
}

template <class T>
void SimilarAssetsFetcher<T>::append(Run& run, Section<GalleryAsset> group) {
    if (run.isUpdate) {
        run.pending.push_back(std::move(group));
        return;
    }
    auto& notRelevant = writable(notRelevantAssets_);
    for (const auto& member : group.values) notRelevant.erase(member);
    auto display = displaySection(group);
    insertNewestFirst(writable(internalSections_), std::move(group));
    // Appended, then in its newest-first place, each published: the list is sorted but for the last.
    externalSections_.push_back(std::move(display));
    sectionsSubject_.accept(externalSections_);
    settleLastNewestFirst(externalSections_);
    sectionsSubject_.accept(externalSections_);
}

template <class T>
void SimilarAssetsFetcher<T>::finishAnalysis(Run& run) {
    takeRegrouped(run);
    running_ = false;
    // The run's results without the photos deleted meanwhile, published once.
    const auto removed = std::exchange(removedDuringRun_, {});
    if (run.isUpdate) adoptRegrouped(run, removed);
    if (!removed.empty()) removeMembers(removed);
    if (run.isUpdate || !removed.empty()) setExternalSections(std::move(externalSections_));
    if (loadingState_.isProcessing()) setLoadingState(LoadingState::finished(loadingState_.snapshot));
    storage_->setLastCachedAlgorithmVersion(appAlgorithmVersion);
    saveCache();
    if (rerun_) {
        rerun_ = false;
        analyse(windows(), true);
    }
}

template <class T>
void SimilarAssetsFetcher<T>::adoptRegrouped(Run& run, const std::set<std::string>& removed) {
    // A list replaced while the run went on (a removal, a restart) is matched anew: every change to a
    // list the run shares makes a new one.
    bool sameRecords = notRelevantAssets_ == run.reusedRecords;
    bool sameGroups = internalSections_ == run.reusedGroups && externalSections_.data() == run.shownAtStart;
    auto matches = sameGroups ? std::move(run.matches) : GroupMatches<Element>(*internalSections_, externalSections_);
    // Every window is done: the fetcher's lists are its own again, and change without a copy.
    run.snapshot = {};
    run.reusedGroups.reset();
    run.reusedRecords.reset();
    auto& notRelevant = writable(notRelevantAssets_);
    for (auto& seed : run.pendingNotRelevant) notRelevant.insert(std::move(seed));
    if (sameRecords) {
        for (const auto& member : run.joined) notRelevant.erase(member);
    } else {
        for (const auto& group : run.pending)
            for (const auto& member : group.values) notRelevant.erase(member);
    }
    // The regrouped groups without the photos deleted meanwhile, as the current ones already are.
    if (!removed.empty()) {
        for (auto& group : run.pending) SimilarGrouping::removeDeleted(group, removed);
        std::erase_if(run.pending, [](const auto& group) { return group.values.empty(); });
    }
    // A regrouped group with the photos of a current one, in any order, stands for it: it keeps that
    // group's identifier, its records in their order and its tiles, so its best shot and the user's
    // choices stay; the others get tiles made anew.
    auto& [known, shown] = matches;
    Groups internal;
    std::vector<Section<Element>> external;
    internal.reserve(run.pending.size());
    external.reserve(run.pending.size());
    for (auto& group : run.pending) {
        Section<Element>* kept = nullptr;
        if (auto found = known.find(membersOf(group.values)); found != known.end()) {
            group.id = found->second->id;
            group.values = found->second->values;
            if (auto tiles = shown.find(group.id); tiles != shown.end() && showsMembers(*tiles->second, group)) {
                kept = tiles->second;
                // No other group has these members: the shown list is replaced below, so its tiles move.
                shown.erase(tiles);
            }
        }
        external.push_back(kept ? Section<Element>(group.id, group.date, std::move(kept->values)) : displaySection(group));
        internal.push_back(std::move(group));
    }
    sortNewestFirst(internal);
    sortNewestFirst(external);
    internalSections_ = std::make_shared<Groups>(std::move(internal));
    externalSections_ = std::move(external);
}

template <class T>
void SimilarAssetsFetcher<T>::remove(const std::set<std::string>& ids) {
    if (running_) removedDuringRun_.insert(ids.begin(), ids.end());
    removeMembers(ids);
    setExternalSections(std::move(externalSections_));
    storage_->setLastCachedAlgorithmVersion(appAlgorithmVersion);
    saveCache();
}

template <class T>
void SimilarAssetsFetcher<T>::removeMembers(const std::set<std::string>& ids) {
    auto& groups = writable(internalSections_);
    for (auto& section : groups) SimilarGrouping::removeDeleted(section, ids);
    std::erase_if(groups, [](const auto& section) { return section.values.empty(); });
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
    externalSections_ = std::move(external);
}

template <class T>
void SimilarAssetsFetcher<T>::saveCache() {
    std::vector<GalleryAsset> notRelevant(notRelevantAssets_->begin(), notRelevantAssets_->end());
    if (type_ == FetchType::photo)
        storage_->setPhotoAnalysis(*internalSections_, notRelevant);
    else
        storage_->setLivePhotoAnalysis(*internalSections_, notRelevant);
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
