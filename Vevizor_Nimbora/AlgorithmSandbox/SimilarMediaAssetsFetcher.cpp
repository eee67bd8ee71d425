#include "Vevizor_Nimbora/AlgorithmSandbox/SimilarMediaAssetsFetcher.hpp"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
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

namespace vevizor {

namespace {

// The cores this process may run on.
size_t usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs `produce(i)` for every i below `count` on one worker per core and hands the results to
// `consume(i, result)` on the calling thread in index order. Workers run at most two results per
// worker ahead of the consumer, so memory stays bounded by the work in flight, not by `count`.
template <class Produce, class Consume>
void inWindowOrder(size_t count, Produce& produce, Consume consume) {
    using R = std::invoke_result_t<Produce&, size_t>;
    if (count == 0) return;
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::optional<R>> results;
        std::vector<std::exception_ptr> errors;
        size_t claimed = 0, finished = 0, consumed = 0, ahead = 0;
        bool stop = false;
    };
    auto shared = std::make_shared<Shared>();
    shared->results.resize(count);
    shared->errors.resize(count);
    size_t workers = std::min(count, usableCores());
    shared->ahead = 2 * workers;
    auto queue = foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated);
    for (size_t w = 0; w < workers; ++w) {
        // The consumer waits for every claimed call, so `produce` outlives each of them.
        queue->async([shared, &produce, count] {
            for (;;) {
                size_t index;
                {
                    std::unique_lock lock(shared->mutex);
                    shared->changed.wait(lock, [&] {
                        return shared->stop || shared->claimed >= count ||
                               shared->claimed < shared->consumed + shared->ahead;
                    });
                    if (shared->stop || shared->claimed >= count) return;
                    index = shared->claimed++;
                }
                std::optional<R> result;
                std::exception_ptr error;
                try {
                    result = produce(index);
                } catch (...) {
                    error = std::current_exception();
                    result.emplace();
                }
                {
                    std::lock_guard lock(shared->mutex);
                    shared->results[index] = std::move(result);
                    shared->errors[index] = error;
                    ++shared->finished;
                }
                shared->changed.notify_all();
            }
        });
    }
    for (size_t index = 0; index < count; ++index) {
        std::unique_lock lock(shared->mutex);
        shared->changed.wait(lock, [&] { return shared->results[index].has_value(); });
        if (auto error = shared->errors[index]) {
            // Nothing more starts; what was started finishes before the failure goes on.
            shared->stop = true;
            shared->changed.notify_all();
            shared->changed.wait(lock, [&] { return shared->finished == shared->claimed; });
            std::rethrow_exception(error);
        }
        R result = std::move(*shared->results[index]);
        shared->results[index].reset();
        shared->consumed = index + 1;
        lock.unlock();
        shared->changed.notify_all();
        consume(index, std::move(result));
    }
}

}  // namespace

template <class T>
std::shared_ptr<SimilarMediaAssetsFetcher<T>> SimilarMediaAssetsFetcher<T>::make(
    SectionMapper sectionMapper, FetchResultMaker phFetchResultMaker,
    StorageCommunicator<StoredSections> mediaAssetsStorageCommunicator,
    StorageCommunicator<std::vector<MediaAsset>> notRelevantAssetsStorageCommunicator) {
    return std::shared_ptr<SimilarMediaAssetsFetcher>(new SimilarMediaAssetsFetcher(
        std::move(sectionMapper), std::move(phFetchResultMaker), std::move(mediaAssetsStorageCommunicator),
        std::move(notRelevantAssetsStorageCommunicator)));
}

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

template <class T>
void SimilarMediaAssetsFetcher<T>::setSections(Sections sections) {
    sections_ = std::move(sections);
    sectionsSubject_.accept(sections_);
}

template <class T>
void SimilarMediaAssetsFetcher<T>::updateTotal() {
    totalBytesSize_ = 0;
    for (const auto& section : sections_)
        for (const auto& element : section.values) totalBytesSize_ += element->mediaAsset().size;
    totalBytesSizeSubject_.accept(totalBytesSize_);
}

template <class T>
MediaAssetSection<typename SimilarMediaAssetsFetcher<T>::Element>
SimilarMediaAssetsFetcher<T>::elementSection(std::string id, foundation::Date date,
                                             const std::vector<MediaAsset>& members) const {
    return MediaAssetSection<Element>(std::move(id), date, sectionMapper_(members));
}

template <class T>
std::vector<typename SimilarMediaAssetsFetcher<T>::Window> SimilarMediaAssetsFetcher<T>::windows() const {
    return MediaAsset::Slice::timeWindows(MediaAsset::Slice::slices(*phFetchResult_), maxGap);
}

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
    photos::Library::shared()->registerChangeObserver(this->template sharedAs<SimilarMediaAssetsFetcher>());
    setLoading(true);
    phFetchResult_ = phFetchResultMaker_();
    Sections restored;
    for (const auto& stored : mediaAssetsStorageCommunicator_.retrieve())
        restored.push_back(elementSection(stored.id, stored.date, stored.values));
    setSections(std::move(restored));
    auto notRelevant = notRelevantAssetsStorageCommunicator_.retrieve();
    notRelevantAssets_ = {notRelevant.begin(), notRelevant.end()};
    updateTotal();

    auto windows = this->windows();
    std::set<std::string> library, cached, irrelevant;
    for (const auto& window : windows)
        for (const auto& slice : window.slices) library.insert(slice.id);
    for (const auto& section : sections_)
        for (const auto& element : section.values) cached.insert(element->mediaAsset().id);
    for (const auto& record : notRelevantAssets_) irrelevant.insert(record.id);
    bool anyNew = false;
    std::set<std::string> gone;
    for (const auto& id : library) anyNew = anyNew || (!cached.contains(id) && !irrelevant.contains(id));
    for (const auto& id : cached)
        if (!library.contains(id) && !irrelevant.contains(id)) gone.insert(id);
    if (!gone.empty()) removeAssets(gone);
    if (anyNew) {
        auto reusable = cachedAssets();
        analyse(windows, reusable.empty() ? nullptr : &reusable);
    }
    save();
    setLoading(false);
    size_t elements = 0;
    for (const auto& section : sections_) elements += section.values.size();
    foundation::debugPrint("Done " + std::to_string(sections_.size()) + " " + std::to_string(elements));
}

template <class T>
void SimilarMediaAssetsFetcher<T>::analyse(const std::vector<Window>& windows,
                                           const std::vector<MediaAsset>* cachedAssets) {
    std::unordered_map<std::string, const MediaAsset*> reusable;
    if (cachedAssets)
        for (const auto& record : *cachedAssets) reusable.emplace(record.id, &record);  // the first wins
    // An update regroups only the windows holding a photo not analysed before; the groups of the
    // others stay as they are, tiles and selections included.
    std::vector<const Window*> work;
    std::unordered_set<std::string> regrouped;
    for (const auto& window : windows) {
        bool fresh = std::ranges::any_of(window.slices,
                                         [&](const auto& slice) { return !reusable.contains(slice.id); });
        if (cachedAssets && !fresh) continue;
        if (cachedAssets)
            for (const auto& slice : window.slices) regrouped.insert(slice.id);
        work.push_back(&window);
    }
    Sections held;
    if (cachedAssets)
        for (const auto& section : sections_)
            if (std::ranges::none_of(
                    section.values, [&](const Element& e) { return regrouped.contains(e->mediaAsset().id); }))
                held.push_back(section);

    auto analyseWindow = [&](size_t index) {
        const Window& window = *work[index];
        std::vector<MediaAsset> reused;
        std::vector<std::string> remaining;
        for (const auto& slice : window.slices) {
            auto found = reusable.find(slice.id);
            if (found != reusable.end())
                reused.push_back(*found->second);
            else
                remaining.push_back(slice.id);
        }
        std::vector<MediaAsset> values;
        if (!remaining.empty()) {
            auto assets = photos::Library::shared()->fetchAssets(remaining)->objects();
            analysedCount_ += assets.size();
            values = MediaAsset::makeAnalysed(assets);
        }
        values.insert(values.end(), reused.begin(), reused.end());
        return SimilarGrouping::groupRecords(values, threshold_);
    };
    // Windows are analysed side by side and their groups taken in window order, as one after another.
    size_t unpublished = 0;
    inWindowOrder(work.size(), analyseWindow, [&](size_t index, auto grouping) {
        const Window& window = *work[index];
        auto& [groups, alone] = grouping;
        for (const auto& seed : alone) notRelevantAssets_.insert(seed);
        for (const auto& group : groups) {
            auto section = elementSection(foundation::UUID().uuidString(), window.date, group);
            if (cachedAssets) {
                for (const auto& member : group) notRelevantAssets_.erase(member);
                held.push_back(std::move(section));
                continue;
            }
            for (const auto& member : group) totalBytesSize_ += member.size;
            insertNewestFirst(sections_, std::move(section));
            if (publishesGrowth(++unpublished, sections_.size())) {
                sectionsSubject_.accept(sections_);
                totalBytesSizeSubject_.accept(totalBytesSize_);
                unpublished = 0;
            }
        }
    });
    if (unpublished) {
        sectionsSubject_.accept(sections_);
        totalBytesSizeSubject_.accept(totalBytesSize_);
    }
    if (cachedAssets) {
        setSections(std::move(held));
        updateTotal();
        auto sorted = sections_;
        std::ranges::stable_sort(sorted, [](const auto& a, const auto& b) { return a.date > b.date; });
        setSections(std::move(sorted));
    }
}

template <class T>
void SimilarMediaAssetsFetcher<T>::removeAssets(const std::set<std::string>& ids) {
    auto sections = sections_;
    for (auto& section : sections) {
        auto& members = section.values;
        std::erase_if(members, [&](const Element& e) { return ids.contains(e->mediaAsset().id); });
        if (members.size() == 1) members.clear();
        std::ranges::stable_sort(members, [](const Element& a, const Element& b) {
            return a->mediaAsset().variance > b->mediaAsset().variance;
        });
        // With the best shot gone, the sharpest survivor takes its place and is kept from deletion: a new
        // tile in its place, since a published tile is never written to.
        if constexpr (std::is_base_of_v<GalleryAssetIdentifiable, T> && std::is_base_of_v<Selectable, T>) {
            bool bestLeft = std::ranges::any_of(members, [](const Element& e) { return e->isBestResult(); });
            if (!bestLeft && !members.empty()) members.front() = members.front()->markedBest(true);
        }
    }
    std::erase_if(sections, [](const auto& section) { return section.values.empty(); });
    setSections(std::move(sections));
    updateTotal();
}

template <class T>
void SimilarMediaAssetsFetcher<T>::save() {
    StoredSections stored;
    for (const auto& section : sections_) {
        std::vector<MediaAsset> members;
        for (const auto& element : section.values) members.push_back(element->mediaAsset());
        stored.emplace_back(section.id, section.date, std::move(members));
    }
    mediaAssetsStorageCommunicator_.save(stored);
    notRelevantAssetsStorageCommunicator_.save({notRelevantAssets_.begin(), notRelevantAssets_.end()});
}

template <class T>
void SimilarMediaAssetsFetcher<T>::insertAssets(const std::vector<photos::AssetPtr>&) {
    auto reusable = cachedAssets();
    analyse(windows(), &reusable);
}

template <class T>
void SimilarMediaAssetsFetcher<T>::photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) {
    LibraryChangeStep::apply(queue_, this->template weakAs<SimilarMediaAssetsFetcher>(), change);
}

template class SimilarMediaAssetsFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
