#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Geometry.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/TileCheckBox.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class CleanAssetsPreviewModel;

// A video tile of the cleaning grid: the preview, a badge with the file size and the duration, and
// the check box, whose image follows the tile's selection stream (the button's own selected state
// is not used).
class CleanAssetsVideoPreviewCell final : public BaseCollectionCell {
public:
    using BaseCollectionCell::BaseCollectionCell;
    void setupView() override;
    void prepareForReuse() override;
    void configure(const std::shared_ptr<CleanAssetsPreviewModel>& model, foundation::CGSize targetSize);
    std::string className() const override { return "CleanAssetsVideoPreviewCell"; }

    std::shared_ptr<ui::ImageView> previewImageView;
    std::shared_ptr<ui::View> descriptionView;
    std::shared_ptr<ui::Label> sizeLabel;
    std::shared_ptr<ui::Label> durationLabel;
    std::shared_ptr<TileCheckBox> checkBoxButton;
};

}  // namespace vevizor
