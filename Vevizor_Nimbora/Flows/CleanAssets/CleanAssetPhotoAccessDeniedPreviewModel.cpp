/*
 * Gives the preview tile's base class a placeholder asset and answers image requests from a stored
 * picture.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetPhotoAccessDeniedPreviewModel.hpp"

#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {

CleanAssetPhotoAccessDeniedPreviewModel::CleanAssetPhotoAccessDeniedPreviewModel(std::shared_ptr<ui::Image> image)
    : CleanAssetsPreviewModel(placeholderGalleryAsset(), CleanAssetsSectionItem::allKindOfImages,
                              MediaContentManager::make()),
      image_(std::move(image)) {}

// The stored pointer is sent as it is, a null one included, and the size parameter stays unnamed
// because it plays no part.
rx::Observable<std::shared_ptr<ui::Image>> CleanAssetPhotoAccessDeniedPreviewModel::image(foundation::CGSize) {
    return rx::Observable<std::shared_ptr<ui::Image>>::just(image_);
}

}  // namespace vevizor
