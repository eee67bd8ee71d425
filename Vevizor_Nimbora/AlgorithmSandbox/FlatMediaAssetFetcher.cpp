/*
 * Keeps one category's tiles as a sorted flat list with a running byte total, and mirrors both to
 * a stored list of records. load() shows the stored list first, then compares its ids with the
 * library's and removes or adds only the difference. Later library changes reach the same
 * removeAssets, insertAssets and save through LibraryChangeStep. The list, the total and the fetch
 * result belong to queue_, so the private methods that touch them expect to be running on it
 * already.
 */
#include "Vevizor_Nimbora/AlgorithmSandbox/FlatMediaAssetFetcher.hpp"

#include <algorithm>

#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/LibraryChangeStep.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/QueuedJob.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"

namespace vevizor {

// The date is rebuilt from components that stop at the minute, so 10:15:42 becomes 10:15:00.
foundation::Date creationDateTruncatedToMinute(const photos::Asset& asset) {
    using C = foundation::Calendar::Component;
    auto calendar = foundation::Calendar::current();
    auto date = asset.creationDate().value_or(foundation::Date());
    auto components = calendar.dateComponents({C::year, C::month, C::day, C::hour, C::minute}, date);
    return calendar.date(components).value_or(foundation::Date());
}

template <class T>
std::shared_ptr<FlatMediaAssetFetcher<T>> FlatMediaAssetFetcher<T>::make(
    Mapper mapper, Sorter sorter, FetchResultMaker phFetchResultMaker, StorageCommunicator<std::vector<MediaAsset>> storage) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<FlatMediaAssetFetcher>(
        new FlatMediaAssetFetcher(std::move(mapper), std::move(sorter), std::move(phFetchResultMaker), std::move(storage)));
}

template <class T>
FlatMediaAssetFetcher<T>::FlatMediaAssetFetcher(Mapper mapper, Sorter sorter, FetchResultMaker phFetchResultMaker,
                                                StorageCommunicator<std::vector<MediaAsset>> storage)
    : mapper_(std::move(mapper)),
      sorter_(std::move(sorter)),
      phFetchResultMaker_(std::move(phFetchResultMaker)),
      storage_(std::move(storage)),
      queue_(foundation::DispatchQueue::make("FlatMediaAssetFetcher")),
      phFetchResult_(photos::FetchResult::empty()) {}

template <class T>
std::vector<typename FlatMediaAssetFetcher<T>::Element> FlatMediaAssetFetcher<T>::dataSource() const {
    std::vector<Element> copy;
    // Code already running on queue_ must read dataSource_ directly: a sync onto the same serial
    // queue would wait for itself.
    queue_->sync([&] { copy = dataSource_; });
    return copy;
}

template <class T>
void FlatMediaAssetFetcher<T>::setLoading(bool value) {
    isLoadingSubject_.accept(value);
}

template <class T>
void FlatMediaAssetFetcher<T>::publish() {
    mediaAssetsSubject_.accept(dataSource_);
    totalBytesSizeSubject_.accept(totalBytesSize_);
}

template <class T>
rx::Observable<rx::Unit> FlatMediaAssetFetcher<T>::fetch() {
    return queuedJob(queue_, this->template weakAs<FlatMediaAssetFetcher>(), &FlatMediaAssetFetcher::load);
}

template <class T>
void FlatMediaAssetFetcher<T>::load() {
    setLoading(true);
    // Registered before the fetch, so a change that arrives during the load is queued behind it
    // and applied to the result fetched below.
    photos::Library::shared()->registerChangeObserver(this->template sharedAs<FlatMediaAssetFetcher>());
    phFetchResult_ = phFetchResultMaker_();
    // fetch() may be subscribed again; without this reset a second load would append the stored
    // records to the old list and count their sizes twice.
    dataSource_.clear();
    totalBytesSize_ = 0;
    for (const auto& record : storage_.retrieve()) {
        // No sort is needed, because save() wrote the records in list order.
        dataSource_.push_back(mapper_(record));
        totalBytesSize_ += record.size;
    }
    publish();
    // Ordered sets, since set_difference needs sorted input. With cached {A, B} and library {B,
    // C}, gone is {A} and fresh is {C}.
    std::set<std::string> library, cached;
    for (const auto& slice : AssetSlice::slices(*phFetchResult_)) library.insert(slice.id);
    for (const auto& element : dataSource_) cached.insert(element->mediaAsset().id);
    std::set<std::string> gone, fresh;
    std::ranges::set_difference(cached, library, std::inserter(gone, gone.end()));
    std::ranges::set_difference(library, cached, std::inserter(fresh, fresh.end()));
    // Removal comes first, because the branch below asks whether any cached tile survived it.
    if (!gone.empty()) removeAssets(gone);
    if (!fresh.empty()) {
        // An empty list here means no cached id is in the library, so fresh covers the whole fetch
        // result and adding all of it makes no duplicates. These dates stay exact, while additions
        // to an existing list are cut to the minute.
        if (!dataSource_.empty())
            add(photos::Library::shared()->fetchAssets(std::vector<std::string>(fresh.begin(), fresh.end()))->objects(), true);
        else
            add(phFetchResult_->objects(), false);
    }
    save();
    setLoading(false);
}

template <class T>
void FlatMediaAssetFetcher<T>::add(const std::vector<photos::AssetPtr>& assets, bool minuteRecords) {
    for (const auto& asset : assets) {
        // A listed record only: variance 0, no feature print, and a size of 0 when the file size
        // is unknown.
        MediaAsset record{asset->localIdentifier(),
                          minuteRecords ? creationDateTruncatedToMinute(*asset)
                                        : asset->creationDate().value_or(foundation::Date()),
                          fileSize(*asset).value_or(0), 0, nullptr};
        totalBytesSize_ += record.size;
        dataSource_.push_back(mapper_(record));
    }
    // The whole list is sorted again; on ties the stable sort leaves older entries ahead of the
    // ones just appended.
    std::ranges::stable_sort(dataSource_, sorter_);
    publish();
}

template <class T>
void FlatMediaAssetFetcher<T>::removeAssets(const std::set<std::string>& ids) {
    // The predicate also adjusts the total. It runs once per element, so each removed size is
    // subtracted exactly once and the total stays the sum of the list.
    std::erase_if(dataSource_, [&](const Element& element) {
        if (!ids.contains(element->mediaAsset().id)) return false;
        totalBytesSize_ -= element->mediaAsset().size;
        return true;
    });
    publish();
}

template <class T>
void FlatMediaAssetFetcher<T>::save() {
    // Stores plain records, not tiles; load() makes the tiles again with mapper_.
    std::vector<MediaAsset> records;
    for (const auto& element : dataSource_) records.push_back(element->mediaAsset());
    storage_.save(records);
}

template <class T>
void FlatMediaAssetFetcher<T>::insertAssets(const std::vector<photos::AssetPtr>& assets) {
    add(assets, true);
}

template <class T>
void FlatMediaAssetFetcher<T>::photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) {
    LibraryChangeStep::apply(queue_, this->template weakAs<FlatMediaAssetFetcher>(), change);
}

// The member templates are defined in this source file, so a fetcher of another element type needs
// its own instantiation here to link.
template class FlatMediaAssetFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
