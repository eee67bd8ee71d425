#pragma once

#include <cstdint>
#include <memory>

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
class PanZoomImageView;
class RoundedView;

// A photo or live photo tile: in a cleaning grid, as a page of the preview pager, or as a thumbnail
// of its strip. It mirrors its tile (selection, best shot, focus) and never changes it: the owner
// turns check-box taps into the view model's toggles.
class CleanAssetsPreviewCell final : public BaseCollectionCell {
public:
    struct PresentationType {
        enum class Kind : uint8_t { page, standart, preview };
        Kind kind = Kind::standart;
        bool isLivePhoto = false;  // pages only

        // A full page of the pager; the flag is set for tiles of the live-photos section.
        static PresentationType page(bool isLivePhoto) { return {Kind::page, isLivePhoto}; }
        // A grid tile, and a thumbnail of the pager's strip (which outlines the focused tile).
        static const PresentationType standart;
        static const PresentationType preview;
        // One byte: 0 and 1 a page without and with a live photo, 2 a grid tile, 3 a thumbnail.
        uint8_t rawValue() const;
        bool operator==(const PresentationType&) const = default;
    };

    using BaseCollectionCell::BaseCollectionCell;
    void setupView() override;
    void prepareForReuse() override;
    // `targetSize` in pixels goes unchanged to the tile's picture request.
    void configure(const std::shared_ptr<CleanAssetsPreviewModel>& model, PresentationType presentationType,
                   foundation::CGSize targetSize);
    const std::shared_ptr<CleanAssetsPreviewModel>& model() const { return model_; }
    std::string className() const override { return "CleanAssetsPreviewCell"; }

    std::shared_ptr<TileCheckBox> checkBoxButton;
    std::shared_ptr<RoundedView> bestResultView;
    std::shared_ptr<ui::ImageView> similarLivePhotoImageView;
    std::shared_ptr<ui::Label> bestResultLabel;
    std::shared_ptr<ui::ImageView> bestResultImageView;
    std::shared_ptr<PanZoomImageView> panZoomImageView;

private:
    std::shared_ptr<CleanAssetsPreviewModel> model_;
};

inline const CleanAssetsPreviewCell::PresentationType CleanAssetsPreviewCell::PresentationType::standart{
    CleanAssetsPreviewCell::PresentationType::Kind::standart, false};
inline const CleanAssetsPreviewCell::PresentationType CleanAssetsPreviewCell::PresentationType::preview{
    CleanAssetsPreviewCell::PresentationType::Kind::preview, false};

// Shows the tile's pictures at that size in the view, on main, for as long as the bag holds; a
// failed request shows none.
void showTileImage(CleanAssetsPreviewModel& model, foundation::CGSize targetSize,
                   const std::shared_ptr<ui::ImageView>& imageView, rx::DisposeBag& bag);

}  // namespace vevizor
