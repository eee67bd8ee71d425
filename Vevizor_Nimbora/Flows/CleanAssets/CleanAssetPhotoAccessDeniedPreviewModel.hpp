#pragma once

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"

namespace vevizor {

// A placeholder tile showing a fixed picture while the app has no photo access. Its identifier is
// fresh, so every such tile is distinct; it never touches the library.
class CleanAssetPhotoAccessDeniedPreviewModel final : public CleanAssetsPreviewModel {
public:
    explicit CleanAssetPhotoAccessDeniedPreviewModel(std::shared_ptr<ui::Image> image);

    const std::shared_ptr<ui::Image>& picture() const { return image_; }
    // The picture once, then completion, whatever the size.
    rx::Observable<std::shared_ptr<ui::Image>> image(foundation::CGSize targetSize) override;

private:
    const std::shared_ptr<ui::Image> image_;
};

}  // namespace vevizor
