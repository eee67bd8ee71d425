/*
 * Stacks a still image view and a live photo view in a scroll view and lets one of them zoom.
 * setMode picks the view to show and asks for a layout, and layoutSubviews sizes both views to the
 * bounds. While the zoom is not 1, the zoomed view's centre and the content size are left to the
 * scroll view.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/PanZoomImageView.hpp"

#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/LivePhotoView.hpp"

namespace vevizor {

PanZoomImageView::PanZoomImageView()
    : ui::ScrollView(foundation::CGRect()), imageView(ui::ImageView::make()), livePhotoView(ui::LivePhotoView::make()) {
    imageView->setClipsToBounds(true);
    addSubview(imageView);
    addSubview(livePhotoView);
    minimumZoomScale = 1;
    maximumZoomScale = 3;
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
}

PanZoomImageView::~PanZoomImageView() = default;

std::shared_ptr<PanZoomImageView> PanZoomImageView::make() {
    auto view = std::make_shared<PanZoomImageView>();
    view->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(view));
    return view;
}

void PanZoomImageView::setMode(std::optional<Mode> mode) {
    if (!mode) return;
    mode_ = mode;
    // The zoom belongs to the view that had it.
    setZoomScale(1);
    const bool image = mode->kind == Mode::Kind::image;
    std::shared_ptr<ui::View> shown = image ? std::static_pointer_cast<ui::View>(imageView)
                                            : std::static_pointer_cast<ui::View>(livePhotoView);
    imageView->setHidden(!image);
    livePhotoView->setHidden(image);
    // Only the shown view takes the content mode; the hidden one keeps what it had.
    shown->contentMode = mode->contentMode;
    viewForZooming_ = shown;
    setNeedsLayout();
}

void PanZoomImageView::layoutSubviews() {
    const foundation::CGSize size = bounds().size;
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{std::static_pointer_cast<ui::View>(imageView),
                                                 std::static_pointer_cast<ui::View>(livePhotoView)}) {
        // The size is set through the bounds, apart from the centre, so it can follow the scroll
        // view even while the centre must stay put. Bounds of 400 by 800 give a centre of 200,
        // 400.
        view->setBounds(foundation::CGRect(0, 0, size.width, size.height));
        // The zoomed view is placed by the zoom.
        if (view != viewForZooming_ || zoomScale() == 1) view->setCenter({size.width / 2, size.height / 2});
    }
    // Resetting the content size during a zoom would cut the scrollable area back to one screen.
    if (zoomScale() == 1) setContentSize(size);
    ui::ScrollView::layoutSubviews();
}

}  // namespace vevizor
