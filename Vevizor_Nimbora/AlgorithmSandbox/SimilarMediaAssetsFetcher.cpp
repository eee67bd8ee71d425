/*
 * Finds groups of similar photos and publishes them as sections of tiles. The fetch result is cut
 * into time windows, photos without a usable record are analysed, and each window is split into
 * groups and lone photos. The lone ones are kept in notRelevantAssets_ so that their analysis can
 * be reused. load() restores both caches before doing this, and LibraryChangeStep later drives
 * removeAssets, insertAssets and save. All of this state belongs to queue_, and the private
 * methods expect to run there.
 */
#include "Vevizor_Nimbora/AlgorithmSandbox/SimilarMediaAssetsFetcher.hpp"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/LibraryChangeStep.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/QueuedJob.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/SimilarGrouping.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/WindowAnalysis.hpp"

namespace vevizor {

template <class T>
std::shared_ptr<SimilarMediaAssetsFetcher<T>> SimilarMediaAssetsFetcher<T>::make(
    SectionMapper sectionMapper, FetchResultMaker phFetchResultMaker,
    StorageCommunicator<StoredSections> mediaAssetsStorageCommunicator,
    StorageCommunicator<std::vector<MediaAsset>> notRelevantAssetsStorageCommunicator) {
    return std::shared_ptr<SimilarMediaAssetsFetcher>(new SimilarMediaAssetsFetcher(
        std::move(sectionMapper), std::move(phFetchResultMaker), std::move(mediaAssetsStorageCommunicator),
        std::move(notRelevantAssetsStorageCommunicator)));
}

// The grouping threshold is picked here by system version, 0.4 from 17.0.0 on and 11.0 before it,
// and analyse() hands it to the grouping. The fetch result starts out empty rather than null, so
// windows() can dereference it before the first load.
template <class T>
SimilarMediaAssetsFetcher<T>::SimilarMediaAssetsFetcher(
    SectionMapper sectionMapper, FetchResultMaker phFetchResultMaker,
    StorageCommunicator<StoredSections> mediaAssetsStorageCommunicator,
    StorageCommunicator<std::vector<MediaAsset>> notRelevantAssetsStorageCommunicator)
    : sectionMapper_(std::move(sectionMapper)),
      phFetchResultMaker_(std::move(phFetchResultMaker)),
      mediaAssetsStorageCommunicator_(std::move(mediaAssetsStorageCommunicator)),
      notRelevantAssetsStorageCommunicator_(std::move(notRelevantAssetsStorageCommunicator)),
      threshold_(foundation::SystemInfo::shared()->isOperatingSystemAtLeast({17, 0, 0}) ? 0.4f : 11.0f),
      queue_(foundation::DispatchQueue::make("SimilarMediaAssetsFetcher")),
      phFetchResult_(photos::FetchResult::empty()) {}

template <class T>
typename SimilarMediaAssetsFetcher<T>::Sections SimilarMediaAssetsFetcher<T>::sections() const {
    Sections copy;
    // Waits for whatever is running on queue_, which may be a whole analysis, and must not be
    // called from that queue.
    queue_->sync([&] { copy = sections_; });
    return copy;
}

template <class T>
std::vector<MediaAsset> SimilarMediaAssetsFetcher<T>::notRelevantAssets() const {
    std::vector<MediaAsset> copy;
    queue_->sync([&] { copy.assign(notRelevantAssets_.begin(), notRelevantAssets_.end()); });
    return copy;
}

template <class T>
void SimilarMediaAssetsFetcher<T>::setLoading(bool value) {
    isLoading_ = value;
    isLoadingSubject_.accept(value);
}

// Replaces and publishes the list but leaves the byte total alone, so a caller that changes the
// membership must run updateTotal() afterwards.
template <class T>
void SimilarMediaAssetsFetcher<T>::setSections(Sections sections) {
    sections_ = std::move(sections);
    sectionsSubject_.accept(sections_);
}

// Sums again from zero over the grouped tiles; lone photos do not count.
template <class T>
void SimilarMediaAssetsFetcher<T>::updateTotal() {
    totalBytesSize_ = 0;
    for (const auto& section : sections_)
        for (const auto& element : section.values) totalBytesSize_ += element->mediaAsset().size;
    totalBytesSizeSubject_.accept(totalBytesSize_);
}

// The order of the tiles and their marks are up to sectionMapper_; members are passed as they
// come.
template <class T>
MediaAssetSection<typename SimilarMediaAssetsFetcher<T>::Element>
SimilarMediaAssetsFetcher<T>::elementSection(std::string id, foundation::Date date,
                                             const std::vector<MediaAsset>& members) const {
    return MediaAssetSection<Element>(std::move(id), date, sectionMapper_(members));
}

// Neighbours are compared in the order of the fetch result. A photo with none within maxGap falls
// in no window and is therefore never analysed.
template <class T>
std::vector<typename SimilarMediaAssetsFetcher<T>::Window> SimilarMediaAssetsFetcher<T>::windows() const {
    return MediaAsset::Slice::timeWindows(MediaAsset::Slice::slices(*phFetchResult_), maxGap);
}

// Lone photos are included as well as grouped ones, because a later regrouping needs the records
// of both.
template <class T>
std::vector<MediaAsset> SimilarMediaAssetsFetcher<T>::cachedAssets() const {
    std::vector<MediaAsset> cached;
    for (const auto& section : sections_)
        for (const auto& element : section.values) cached.push_back(element->mediaAsset());
    cached.insert(cached.end(), notRelevantAssets_.begin(), notRelevantAssets_.end());
    return cached;
}

template <class T>
rx::Observable<rx::Unit> SimilarMediaAssetsFetcher<T>::fetch() {
    return queuedJob(queue_, this->template weakAs<SimilarMediaAssetsFetcher>(),
                     &SimilarMediaAssetsFetcher::load);
}

template <class T>
void SimilarMediaAssetsFetcher<T>::load() {
    // Observing starts before the fetch, so a change during a long load waits on queue_ and is
    // applied afterwards.
    photos::Library::shared()->registerChangeObserver(this->template sharedAs<SimilarMediaAssetsFetcher>());
    setLoading(true);
    phFetchResult_ = phFetchResultMaker_();
    Sections restored;
    // Stored sections keep their identifier and date; only their tiles are made anew.
    for (const auto& stored : mediaAssetsStorageCommunicator_.retrieve())
        restored.push_back(elementSection(stored.id, stored.date, stored.values));
    setSections(std::move(restored));
    auto notRelevant = notRelevantAssetsStorageCommunicator_.retrieve();
    notRelevantAssets_ = {notRelevant.begin(), notRelevant.end()};
    updateTotal();

    auto windows = this->windows();
    // Grouped and lone ids are kept apart for the comparison with the current windows, which
    // yields the ids that are gone and whether any photo is new.
    std::set<std::string> cached, irrelevant;
    for (const auto& section : sections_)
        for (const auto& element : section.values) cached.insert(element->mediaAsset().id);
    for (const auto& record : notRelevantAssets_) irrelevant.insert(record.id);
    auto standing = WindowAnalysis::standing(windows, cached, irrelevant);
    // Must come before cachedAssets(), which reads sections_; otherwise records of removed photos
    // would be offered for reuse.
    if (!standing.gone.empty()) removeAssets(standing.gone);
    if (standing.anyNew) {
        auto reusable = cachedAssets();
        // A null list selects the first-analysis mode, which appends to sections_ and to the
        // running total. That fits only here, where no cached record is left and the total is 0.
        analyse(windows, reusable.empty() ? nullptr : &reusable);
    }
    save();
    setLoading(false);
    size_t elements = 0;
    for (const auto& section : sections_) elements += section.values.size();
    foundation::debugPrint("Done " + std::to_string(sections_.size()) + " " + std::to_string(elements));
}

// Works in two modes. Without cached records, groups are published one by one as they are found.
// With them, the new sections are gathered aside in held and replace the old list at the end, so
// the screen keeps its current groups during an update.
template <class T>
void SimilarMediaAssetsFetcher<T>::analyse(const std::vector<Window>& windows,
                                           const std::vector<MediaAsset>* cachedAssets) {
    ReusableRecords<MediaAsset> reusable;
    if (cachedAssets) reusable = ReusableRecords<MediaAsset>(*cachedAssets);
    // Every window is regrouped; only photos without a reusable record are analysed.
    auto fresh = WindowAnalysis::toAnalyse(windows, reusable);
    // An update's group with the photos of a current one, in any order, is that group again: it
    // keeps its identifier and its tiles, so its best shot and the user's choices stay.
    using MemberSet = SimilarGrouping::MemberSet;
    auto assetId = [](const auto& member) -> std::string_view {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, MediaAsset>)
            return member.id;
        else
            return member->mediaAsset().id;
    };
    // The map points into sections_, so that list must not change until the run is over; this is
    // why updates collect in held. If {A, B, C} is current, a new group {C, A, B} finds it, while
    // {A, B} does not and gets a new identifier and new tiles.
    std::unordered_map<MemberSet, const MediaAssetSection<Element>*, MemberSet::Hash> current;
    if (cachedAssets)
        for (const auto& section : sections_) current.emplace(MemberSet(section.values, assetId), &section);
    Sections held;
    // The index refers to windows, so the same list must be used here and in toAnalyse(). The
    // lambda captures locals by reference, and the code after the run needs every window to have
    // been delivered.
    WindowAnalysis::run(fresh, [&](size_t index, std::vector<GalleryAsset> analysed) {
        const Window& window = windows[index];
        std::vector<MediaAsset> values;
        for (auto& record : analysed) values.push_back(MediaAsset::fromAnalysed(std::move(record)));
        // Adds the records that needed no analysis, so the grouping sees the fresh and the reused
        // photos of the window together.
        for (const auto& slice : window.slices)
            if (const auto* found = reusable.find(slice.id)) values.push_back(*found);
        auto [groups, alone] = SimilarGrouping::groupRecords(std::move(values), threshold_);
        // Remembered with their analysis, so the next update can regroup them without analysing
        // them again.
        for (const auto& seed : alone) notRelevantAssets_.insert(seed);
        for (const auto& group : groups) {
            auto id = foundation::UUID().uuidString();
            if (cachedAssets) {
                // A photo that was alone and has now joined a group must leave the lone set, or
                // cachedAssets() would return it twice.
                for (const auto& member : group) notRelevantAssets_.erase(member);
                auto kept = current.find(MemberSet(group, assetId));
                // A kept section is copied whole, with its old date too; only a new one takes the
                // window's date and the fresh identifier.
                held.push_back(kept != current.end() ? *kept->second : elementSection(std::move(id), window.date, group));
                continue;
            }
            // A first analysis publishes each group as it comes, then the list sorted after its window.
            for (const auto& member : group) totalBytesSize_ += member.size;
            totalBytesSizeSubject_.accept(totalBytesSize_);
            sections_.push_back(elementSection(std::move(id), window.date, group));
            sectionsSubject_.accept(sections_);
        }
        if (!cachedAssets) {
            sortNewestFirst(sections_);
            sectionsSubject_.accept(sections_);
        }
    }, analysedCount_);
    if (cachedAssets) {
        // Subscribers receive the updated list twice: first as collected, followed by the new
        // total, then sorted. Sorting does not change the sum, so the total is not computed again.
        setSections(std::move(held));
        updateTotal();
        auto sorted = sections_;
        sortNewestFirst(sorted);
        setSections(std::move(sorted));
    }
}

template <class T>
void SimilarMediaAssetsFetcher<T>::removeAssets(const std::set<std::string>& ids) {
    // Edits a copy, so subscribers see one finished list instead of each step. With variances 90,
    // 60 and 30, deleting the 90 makes the 60 the best shot.
    auto sections = sections_;
    for (auto& section : sections) {
        // The sharpest survivor is the best shot, kept from deletion: a member whose mark changes is a
        // new tile in its place, since a published tile is never written to.
        SimilarGrouping::removeDeleted(
            section.values, ids, [](const Element& e) { return e->mediaAsset().id; },
            [](const Element& e) { return e->mediaAsset().variance; },
            [](Element& e, bool best) {
                // Decided at compile time, so an element type without these marks still compiles
                // and keeps its tiles unchanged.
                if constexpr (std::is_base_of_v<GalleryAssetIdentifiable, T> && std::is_base_of_v<Selectable, T>)
                    if (e->isBestResult() != best) e = e->markedBest(best);
            });
    }
    // Sections left without members are dropped before publishing.
    std::erase_if(sections, [](const auto& section) { return section.values.empty(); });
    setSections(std::move(sections));
    updateTotal();
}

template <class T>
void SimilarMediaAssetsFetcher<T>::save() {
    // Tiles are reduced to their records, under the section's own identifier and date, so a group
    // keeps its identity across launches.
    StoredSections stored;
    for (const auto& section : sections_) {
        std::vector<MediaAsset> members;
        for (const auto& element : section.values) members.push_back(element->mediaAsset());
        stored.emplace_back(section.id, section.date, std::move(members));
    }
    // Both stores are written together, since load() needs both to tell known photos from new
    // ones.
    mediaAssetsStorageCommunicator_.save(stored);
    notRelevantAssetsStorageCommunicator_.save({notRelevantAssets_.begin(), notRelevantAssets_.end()});
}

// The inserted assets themselves are ignored, because a new photo can change existing windows. Two
// photos 1.5 times maxGap apart share no window, but one added halfway between them links all
// three. The windows are therefore cut again from phFetchResult_, which LibraryChangeStep has
// already moved on. The pointer is never null here, so this is always an update, even with nothing
// cached.
template <class T>
void SimilarMediaAssetsFetcher<T>::insertAssets(const std::vector<photos::AssetPtr>&) {
    auto reusable = cachedAssets();
    analyse(windows(), &reusable);
}

template <class T>
void SimilarMediaAssetsFetcher<T>::photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) {
    // Only a weak reference is queued, so a pending change does not keep the fetcher alive.
    LibraryChangeStep::apply(queue_, this->template weakAs<SimilarMediaAssetsFetcher>(), change);
}

// Needed for linking, as the member templates are defined in this source file.
template class SimilarMediaAssetsFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
