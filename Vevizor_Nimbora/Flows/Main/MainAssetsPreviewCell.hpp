#pragma once

#include <memory>

#include "Platform/Foundation/Geometry.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class ImageView;
}

namespace vevizor {

class CleanAssetsPreviewModel;

// One thumbnail in the strip of a home tile.
class MainAssetsPreviewCell final : public BaseCollectionCell {
public:
    explicit MainAssetsPreviewCell(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<ui::ImageView> imageView;

    void setupView() override;
    // Shows the tile's pictures at `targetSize` pixels until the cell is reused.
    void configure(const std::shared_ptr<CleanAssetsPreviewModel>& model, foundation::CGSize targetSize);

    std::string className() const override { return "MainAssetsPreviewCell"; }
};

}  // namespace vevizor
