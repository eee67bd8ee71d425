/*
 * Fades the ends of scrolling content with a gradient mask that each layout pass rebuilds from the
 * current offset and sizes. Both view classes run their base layout first and then hand their
 * gradient layer and band positions to one shared function.
 */
#include "Vevizor_Nimbora/Views/BlurredScrollView.hpp"

#include "Platform/UI/Animation.hpp"

namespace vevizor {

namespace edgefade {

namespace {
ui::Color blackWithAlpha(bool opaque) { return ui::Color::white(0, opaque ? 1 : 0); }
}  // namespace

ui::Color topMaskColor(const ui::ScrollView& view) {
    // Content that fits, or a view at or pulled past its top, keeps a sharp upper edge.
    const double height = view.frame().size.height, content = view.contentSize().height;
    return blackWithAlpha(content <= height || view.contentOffset().y <= 0);
}

// Resting exactly at the end still fades; the fade goes once the content is pulled 10 points past it.
ui::Color bottomMaskColor(const ui::ScrollView& view) {
    const double height = view.frame().size.height, content = view.contentSize().height;
    // With height 600 and content 1000, offset 400 still fades (1000 > 990) and offset 410 does
    // not.
    return blackWithAlpha(content <= height || content <= height + view.contentOffset().y - 10);
}

void updateMask(ui::ScrollView& view, const std::shared_ptr<ui::GradientLayer>& gradientLayer, const ui::Color& opaqueColor,
                const std::vector<double>& locations) {
    auto mask = ui::Layer::make();
    // A scroll view's bounds origin is its content offset, so this frame keeps the mask over the
    // visible part.
    mask->setFrame(view.layer()->bounds());
    gradientLayer->setFrame(foundation::CGRect(0, 0, view.bounds().size.width, view.bounds().size.height));
    // Four colours pair one to one with the four locations.
    gradientLayer->colors = {topMaskColor(view), opaqueColor, opaqueColor, bottomMaskColor(view)};
    gradientLayer->locations = locations;
    mask->addSublayer(gradientLayer);
    view.layer()->setMask(mask);
}

}  // namespace edgefade

BlurredTableView::BlurredTableView(const foundation::CGRect& frame, ui::TableViewStyle style) : TableView(frame, style) {}

void BlurredTableView::layoutSubviews() {
    TableView::layoutSubviews();
    edgefade::updateMask(*this, gradientLayer, opaqueColor, {0, blurPercentage, 1 - blurPercentage, 1});
}

BlurredScrollView::BlurredScrollView(float blurPercentage) : ScrollView(foundation::CGRect()), blurPercentage(blurPercentage) {}

void BlurredScrollView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ui::Transaction::begin();
    // Otherwise layer changes would animate implicitly and the mask would trail behind the
    // scrolling.
    ui::Transaction::setDisableActions(true);
    const float p = blurPercentage, q = 1.0f - blurPercentage;
    edgefade::updateMask(*this, gradientLayer, opaqueColor, {0, p, q, 1});
    ui::Transaction::commit();
}

}  // namespace vevizor
