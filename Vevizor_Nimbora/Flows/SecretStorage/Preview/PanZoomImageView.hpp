#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/ScrollView.hpp"

namespace ui {
class ImageView;
class LivePhotoView;
}  // namespace ui

namespace vevizor {

// A still or a live photo that pinching zooms between 1 and 3 times. Both views fill the scroll view
// and sit centred in it; the mode says which one shows and zooms. Until a mode is set nothing zooms.
class PanZoomImageView final : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    struct Mode {
        enum class Kind { image, livePhoto };
        Kind kind;
        ui::ContentMode contentMode;
        static Mode image(ui::ContentMode contentMode) { return {Kind::image, contentMode}; }
        static Mode livePhoto(ui::ContentMode contentMode) { return {Kind::livePhoto, contentMode}; }
        bool operator==(const Mode&) const = default;
    };

    // Use make(): the view is its own scroll delegate, which needs it owned first.
    PanZoomImageView();
    ~PanZoomImageView() override;
    static std::shared_ptr<PanZoomImageView> make();

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::LivePhotoView> livePhotoView;

    const std::optional<Mode>& mode() const { return mode_; }
    // Shows the mode's view with its content mode and makes it the zoomed one; none changes nothing.
    void setMode(std::optional<Mode> mode);
    // The view pinching zooms, if any.
    const std::shared_ptr<ui::View>& viewForZooming() const { return viewForZooming_; }
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override { return viewForZooming_; }

    void layoutSubviews() override;
    std::string className() const override { return "PanZoomImageView"; }

private:
    std::optional<Mode> mode_;
    std::shared_ptr<ui::View> viewForZooming_;
};

}  // namespace vevizor
