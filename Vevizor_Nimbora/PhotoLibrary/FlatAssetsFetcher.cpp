/*
 * Loads one category of library assets, screenshots or videos, and turns each record into an
 * element through the mapper. Two parallel lists are kept: the records that are saved and the
 * elements that are shown, matched by identifier because their orders differ. The load shows the
 * restored records, compares their identifiers with the library's, then drops what is gone and
 * adds what is new; later library changes go through the same remove and add steps. These steps
 * touch the lists directly, so they must run on the fetcher's queue, while outside readers get
 * copies.
 */
#include "Vevizor_Nimbora/PhotoLibrary/FlatAssetsFetcher.hpp"

#include <algorithm>
#include <set>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

namespace vevizor {

// The constructor is private, so std::make_shared cannot reach it. The object must be owned by a
// shared_ptr, because queued work and observer registration take weak and shared references to it.
template <class T>
std::shared_ptr<FlatAssetsFetcher<T>> FlatAssetsFetcher<T>::make(FetchType type, Mapper mapper,
                                                                 std::shared_ptr<MediaFetcher> mediaFetcher,
                                                                 std::shared_ptr<CleanPhotosStorage> storage) {
    return std::shared_ptr<FlatAssetsFetcher>(
        new FlatAssetsFetcher(type, std::move(mapper), std::move(mediaFetcher), std::move(storage)));
}

template <class T>
FlatAssetsFetcher<T>::FlatAssetsFetcher(FetchType type, Mapper mapper, std::shared_ptr<MediaFetcher> mediaFetcher,
                                        std::shared_ptr<CleanPhotosStorage> storage)
    : type_(type),
      mapper_(std::move(mapper)),
      mediaFetcher_(std::move(mediaFetcher)),
      storage_(std::move(storage)),
      queue_(foundation::DispatchQueue::make(type == FetchType::screenshot ? "FlatAssetsFetcher.screenshots"
                                                                           : "FlatAssetsFetcher.videos")),
      fetchResult_(photos::FetchResult::empty()) {}

template <class T>
void FlatAssetsFetcher<T>::onQueue(std::function<void(FlatAssetsFetcher&)> work) {
    // A waiting block holds a weak reference, so queued work does not prolong the fetcher's life:
    // once it is freed the block does nothing. The lock then keeps it alive until the work
    // returns.
    std::weak_ptr<FlatAssetsFetcher> weak = this->template weakAs<FlatAssetsFetcher>();
    queue_->async([weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

template <class T>
std::vector<GalleryAsset> FlatAssetsFetcher<T>::galleryAssets() const {
    std::vector<GalleryAsset> copy;
    // Waits for the work queued before it. Code already on this queue must read the member
    // directly, since a sync onto its own serial queue would wait for itself.
    queue_->sync([&] { copy = galleryAssets_; });
    return copy;
}

template <class T>
void FlatAssetsFetcher<T>::setGalleryAssets(std::vector<GalleryAsset> assets) {
    // A restore that comes after the first load began would put back records the load has already
    // compared with the library (and perhaps replaced): the load's list is the newer one.
    queue_->sync([&] {
        if (!loadStarted_) galleryAssets_ = std::move(assets);
    });
}

template <class T>
std::vector<typename FlatAssetsFetcher<T>::Element> FlatAssetsFetcher<T>::dataSource() const {
    std::vector<Element> copy;
    queue_->sync([&] { copy = dataSource_; });
    return copy;
}

template <class T>
std::shared_ptr<photos::FetchResult> FlatAssetsFetcher<T>::fetchCategory() const {
    return type_ == FetchType::screenshot ? mediaFetcher_->fetchScreenshots() : mediaFetcher_->fetchVideos();
}

template <class T>
void FlatAssetsFetcher<T>::publish() {
    dataSourceSubject_.accept(dataSource_);
}

// Appends records and elements, sorts the elements, reports the load as finished and saves the
// records. Three assets publish four lists: three growing ones, then the sorted one.
template <class T>
void FlatAssetsFetcher<T>::add(const std::vector<photos::AssetPtr>& assets) {
    for (const auto& asset : assets) {
        GalleryAsset record(*asset);
        // The mapper needs the record whole, so it runs before the record is moved away below.
        dataSource_.push_back(mapper_(record, type_));
        galleryAssets_.push_back(std::move(record));
        publish();
    }
    // Screenshots go newest first, videos largest first; ties keep their present order. Only the
    // elements are sorted, the records stay in the order they were added.
    if (type_ == FetchType::screenshot) {
        std::stable_sort(dataSource_.begin(), dataSource_.end(),
                         [](const Element& a, const Element& b) { return a->date() > b->date(); });
    } else {
        std::stable_sort(dataSource_.begin(), dataSource_.end(),
                         [](const Element& a, const Element& b) { return a->size() > b->size(); });
    }
    publish();
    loadingStateSubject_.accept(LoadingState::finished({}));
    // The full record list is stored, not just the additions.
    if (type_ == FetchType::screenshot)
        storage_->setScreenshots(galleryAssets_);
    else
        storage_->setVideos(galleryAssets_);
}

template <class T>
void FlatAssetsFetcher<T>::remove(const std::set<std::string>& ids) {
    // Matching by identifier also drops repeated entries, and identifiers not in the list are
    // ignored.
    std::erase_if(dataSource_, [&](const Element& element) { return ids.contains(element->id()); });
    publish();
    std::erase_if(galleryAssets_, [&](const GalleryAsset& record) { return ids.contains(record.id); });
}

template <class T>
void FlatAssetsFetcher<T>::fetch() {
    // Registered before the library is read, so a change made after that reading is not missed.
    photos::Library::shared()->registerChangeObserver(this->template sharedAs<FlatAssetsFetcher>());
    onQueue([](FlatAssetsFetcher& self) {
        // Set before the records are read, so that a later setGalleryAssets leaves them alone.
        self.loadStarted_ = true;
        self.fetchResult_ = self.fetchCategory();
        for (const auto& record : self.galleryAssets_) {
            self.dataSource_.push_back(self.mapper_(record, self.type_));
            self.publish();
        }
        // std::set keeps the identifiers sorted, which set_difference requires. With cached A, B,
        // C and library B, C, D, gone is A and fresh is D.
        std::set<std::string> library, cached;
        for (const auto& asset : self.fetchResult_->objects()) library.insert(asset->localIdentifier());
        for (const auto& record : self.galleryAssets_) cached.insert(record.id);
        std::set<std::string> gone, fresh;
        std::ranges::set_difference(cached, library, std::inserter(gone, gone.end()));
        std::ranges::set_difference(library, cached, std::inserter(fresh, fresh.end()));
        if (!gone.empty()) self.remove(gone);
        if (fresh.empty()) return;
        // With no cached record left, everything in the library is new and the result at hand
        // serves as it is. Otherwise only the fresh identifiers are fetched.
        if (self.galleryAssets_.empty()) {
            self.add(self.fetchResult_->objects());
        } else {
            auto added = photos::Library::shared()->fetchAssets(std::vector<std::string>(fresh.begin(), fresh.end()));
            self.add(added->objects());
        }
    });
}

template <class T>
void FlatAssetsFetcher<T>::photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) {
    onQueue([change](FlatAssetsFetcher& self) {
        auto taken = FetchChange::advance(self.fetchResult_, *change);
        if (!taken) return;
        // Removal goes first: an identifier in both sets ends up with its new entry, whereas the
        // other order would erase what was just added.
        if (!taken->removed.empty()) self.remove(taken->removed);
        if (!taken->inserted.empty()) self.add(taken->inserted);
    });
}

// The member bodies are visible only here, so another element type needs its own instantiation in
// this place to link.
template class FlatAssetsFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
