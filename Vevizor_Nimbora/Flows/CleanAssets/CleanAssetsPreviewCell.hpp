#pragma once

#include <memory>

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
    using BaseCollectionCell::BaseCollectionCell;
    void setupView() override;
    void configure(const std::shared_ptr<CleanAssetsPreviewModel>& model);
    std::string className() const override { return "CleanAssetsPreviewCell"; }

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> bestResultLabel;
    std::shared_ptr<ui::Button> selectionButton;
};

}  // namespace vevizor
