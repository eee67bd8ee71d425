#pragma once

#include <memory>

#include "Platform/Foundation/Geometry.hpp"

#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class CleanAssetsPreviewModel;

// A tile of the cleaning grid: the thumbnail, the best-shot mark and the selection check box. The
// check box and the mark follow the tile's change streams, so every screen showing it agrees.
class CleanAssetsPreviewCell final : public BaseCollectionCell {
public:
    // Where the tile is shown: the grid, a full page of the preview pager, or its thumbnail strip
    // (where the tile on the page is outlined).
    enum class PresentationType { standart, page, preview };

    using BaseCollectionCell::BaseCollectionCell;
    void setupView() override;
    void configure(const std::shared_ptr<CleanAssetsPreviewModel>& model);
    void configure(const std::shared_ptr<CleanAssetsPreviewModel>& model, PresentationType presentationType,
                   foundation::CGSize targetSize);
    const std::shared_ptr<CleanAssetsPreviewModel>& model() const { return model_; }
    std::string className() const override { return "CleanAssetsPreviewCell"; }

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> bestResultLabel;
    std::shared_ptr<ui::Button> selectionButton;

private:
    std::shared_ptr<CleanAssetsPreviewModel> model_;
};

}  // namespace vevizor
