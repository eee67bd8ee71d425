/*
 * Loads a picture of the newest library asset and announces each replacement to the observing
 * view.
 */
#include "Vevizor_Nimbora/PhotoLibrary/AssetImageModel.hpp"

#include "Platform/Photos/FetchOptions.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Photos/Library.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

void AssetImageModel::setAssetImage(std::shared_ptr<ui::Image> image) {
    // Sent before the store, so a subscriber that reads assetImage() while handling it still gets
    // the old picture.
    objectWillChange.onNext(rx::Unit{});
    assetImage_ = std::move(image);
}

void AssetImageModel::loadLastImage() {
    auto library = photos::Library::shared();
    if (library->authorizationStatus() != photos::AuthorizationStatus::authorized) return;
    photos::FetchOptions fetchOptions;
    // Ascending order puts the newest asset last, which is why lastObject() is taken below.
    fetchOptions.sortDescriptors.emplace_back("creationDate", true);
    auto assets = library->fetchAssets(&fetchOptions);
    auto newest = assets->lastObject();
    if (!newest) return;
    photos::ImageRequestOptions options;
    options.synchronous = true;
    options.deliveryMode = photos::ImageRequestOptionsDeliveryMode::highQualityFormat;
    options.resizeMode = photos::ImageRequestOptionsResizeMode::exact;
    options.version = photos::ImageRequestOptionsVersion::current;
    // With the synchronous option the handler runs before requestImage returns; the bare `this`
    // capture relies on that.
    photos::CachingImageManager::make()->requestImage(
        newest, {360, 170}, photos::ImageContentMode::aspectFill, &options,
        [this](photos::Image image, const photos::ImageResultInfo&) { setAssetImage(uiImage(image)); });
}

}  // namespace vevizor
