/*
 * Keeps a tile's fixed record data next to its changing selection and focus, and publishes changes
 * through streams made on first use. Picture and live-photo requests first call loadAssetIfNeeded,
 * which fetches the library asset in the background and puts it into a replay subject. Each
 * request waits on that subject and starts its own library request when the asset arrives, so
 * asking before or after the fetch gives the same result. The setters store a value first and
 * publish it only if the streams exist.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

MediaAsset CleanAssetsPreviewModel::placeholderMediaAsset() {
    // A fresh identifier on each call keeps placeholders from matching one another or a real
    // asset.
    return MediaAsset{foundation::UUID().uuidString(), foundation::Date(), 0, 0, nullptr};
}

GalleryAsset CleanAssetsPreviewModel::placeholderGalleryAsset() {
    GalleryAsset asset;
    asset.id = foundation::UUID().uuidString();
    asset.date = foundation::Date();
    // Derived from the date above and not from a second Date(), so both fields name the same
    // moment.
    asset.timestamp = asset.date.timeIntervalSince1970();
    return asset;
}

// Members are initialised in declaration order, so galleryAsset_ is already filled when size_ and
// createdAt_ read it. They must read the member, because the parameter has been moved from by
// then.
CleanAssetsPreviewModel::CleanAssetsPreviewModel(GalleryAsset galleryAsset, CleanAssetsSectionItem type,
                                                 std::shared_ptr<ContentManager> contentManager, Marks marks)
    : galleryAsset_(std::move(galleryAsset)),
      mediaAsset_(placeholderMediaAsset()),
      size_(galleryAsset_.size),
      createdAt_(galleryAsset_.date),
      fromSlicedRecord_(false),
      isBestResult_(marks.isBestResult),
      isSelected_(marks.isSelected),
      contentManager_(std::move(contentManager)) {
    setId(galleryAsset_.id);
    setDate(galleryAsset_.date);
    setSectionType(type);
}

// The same order rule holds here for mediaAsset_. The sliced flag is what later sends duration()
// to the library asset.
CleanAssetsPreviewModel::CleanAssetsPreviewModel(MediaAsset mediaAsset, CleanAssetsSectionItem type,
                                                 std::shared_ptr<ContentManager> contentManager, Marks marks)
    : galleryAsset_(placeholderGalleryAsset()),
      mediaAsset_(std::move(mediaAsset)),
      size_(mediaAsset_.size),
      createdAt_(mediaAsset_.date),
      fromSlicedRecord_(true),
      isBestResult_(marks.isBestResult),
      isSelected_(marks.isSelected),
      contentManager_(std::move(contentManager)) {
    setId(mediaAsset_.id);
    setDate(mediaAsset_.date);
    setSectionType(type);
}

// Only what the engine made the tile from: the screens' state (selection, focus, section) stays with the
// published tile, which the engine does not read.
CleanAssetsPreviewModel::CleanAssetsPreviewModel(const CleanAssetsPreviewModel& other, Marks marks)
    : galleryAsset_(other.galleryAsset_),
      mediaAsset_(other.mediaAsset_),
      size_(other.size_),
      createdAt_(other.createdAt_),
      fromSlicedRecord_(other.fromSlicedRecord_),
      isBestResult_(marks.isBestResult),
      isSelected_(marks.isSelected),
      contentManager_(other.contentManager_) {
    // With the same identifier the new tile keeps the old one's identity and can take its place in
    // a grid.
    setId(other.id());
    setDate(other.date());
    setSectionType(other.sectionType());
}

std::shared_ptr<CleanAssetsPreviewModel> CleanAssetsPreviewModel::markedBest(bool best) const {
    // Uses plain new because std::make_shared cannot reach the private constructor. The user's
    // current selection is not carried over, and the new tile starts with no streams and no
    // fetched asset.
    return std::shared_ptr<CleanAssetsPreviewModel>(new CleanAssetsPreviewModel(*this, Marks{best, !best}));
}

// Makes one shared set of streams without a lock. Threads that race here each build a set, but
// only one exchange from null succeeds; the others return the winner's set and their own is freed
// by its unique_ptr. Two live sets would leave subscribers on subjects that nobody publishes to.
CleanAssetsPreviewModel::Streams& CleanAssetsPreviewModel::streams() const {
    if (auto* made = madeStreams()) return *made;
    auto fresh = std::make_unique<Streams>();
    Streams* expected = nullptr;
    // Ownership passes to streams_ only once the exchange has succeeded, and the destructor
    // deletes the set from there. On failure, expected holds the winner's pointer.
    if (streams_.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
    return *expected;
}

CleanAssetsPreviewModel::~CleanAssetsPreviewModel() { delete streams_.load(); }

void CleanAssetsPreviewModel::setIsSelected(bool value) {
    if (!foundation::isMainThread())
        foundation::fatalError("A tile's selection is set on the main thread only");
    // Stored before it is published, so a subscriber that reads isSelected() in response sees the
    // new value.
    isSelected_ = value;
    if (auto* made = madeStreams()) made->selected.onNext(value);
}

// Has no thread check of its own, so the caller must keep to the main thread.
void CleanAssetsPreviewModel::setIsFocused(bool value) {
    isFocused_ = value;
    if (auto* made = madeStreams()) made->focused.onNext(value);
}

rx::Observable<bool> CleanAssetsPreviewModel::isSelectedObservable() const {
    return streams().selected.startWith(isSelected_);
}

void CleanAssetsPreviewModel::loadAssetIfNeeded() {
    if (assetLoaded_) return;
    // Set before the work is queued, so a second request made while the fetch is pending does not
    // queue another.
    assetLoaded_ = true;
    std::weak_ptr<CleanAssetsPreviewModel> weak = weakAs<CleanAssetsPreviewModel>();
    foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated)->async([weak] {
        // A tile released before the work runs is not kept alive for it, and its fetch is skipped.
        auto self = weak.lock();
        if (!self) return;
        auto asset = photos::Library::shared()->fetchAssets({self->id()})->firstObject();
        if (asset) self->streams().asset.onNext(asset);
    });
}

rx::Observable<double> CleanAssetsPreviewModel::duration() {
    // The classic record answers at once and starts no fetch.
    if (!fromSlicedRecord_) return rx::Observable<double>::just(galleryAsset_.duration);
    loadAssetIfNeeded();
    return streams().asset.take(1).map([](const photos::AssetPtr& asset) { return asset->duration(); });
}

rx::Observable<std::shared_ptr<ui::Image>> CleanAssetsPreviewModel::requestImage(foundation::CGSize size,
                                                                                  bool finalOnly) {
    loadAssetIfNeeded();
    // The inner stream is made anew for each subscription and asset, so two subscribers cause two
    // library requests. It never completes by itself and stays open until it is disposed.
    return streams().asset.flatMap([size, finalOnly](const photos::AssetPtr& asset) {
        return rx::Observable<std::shared_ptr<ui::Image>>::create([asset, size, finalOnly](auto observer) {
            photos::ImageRequestOptions options;
            options.networkAccessAllowed = true;
            // A manager of this request's own; the request outlives it and is never cancelled.
            auto manager = photos::CachingImageManager::make();
            manager->requestImage(asset, targetSize(size), photos::ImageContentMode::aspectFill, &options,
                                  [observer, finalOnly](photos::Image image, const photos::ImageResultInfo& info) {
                                      // For a degraded picture followed by a full one, image()
                                      // passes on both and highQualityImage() just the second.
                                      if (finalOnly && info.degraded) return;
                                      observer.onNext(uiImage(image));
                                  });
            return rx::Disposable();
        });
    });
}

rx::Observable<std::shared_ptr<ui::Image>> CleanAssetsPreviewModel::image(foundation::CGSize targetSize) {
    return requestImage(targetSize, false);
}

rx::Observable<std::shared_ptr<ui::Image>> CleanAssetsPreviewModel::highQualityImage(foundation::CGSize targetSize) {
    return requestImage(targetSize, true);
}

rx::Observable<std::shared_ptr<photos::LivePhoto>> CleanAssetsPreviewModel::livePhoto(foundation::CGSize targetSize) {
    loadAssetIfNeeded();
    photos::LivePhotoRequestOptions options;
    options.deliveryMode = photos::ImageRequestOptionsDeliveryMode::highQualityFormat;
    options.networkAccessAllowed = true;
    std::weak_ptr<CleanAssetsPreviewModel> weak = weakAs<CleanAssetsPreviewModel>();
    return streams().asset.flatMap([weak, targetSize, options](const photos::AssetPtr& asset) {
        auto self = weak.lock();
        // A tile that is gone or has no content manager gives a silent stream, not an error, so
        // the subscriber is left waiting.
        if (!self || !self->contentManager_) return rx::Observable<std::shared_ptr<photos::LivePhoto>>::never();
        return self->contentManager_->requestLivePhoto(asset, targetSize, options);
    });
}

}  // namespace vevizor
