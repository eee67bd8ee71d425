#pragma once

#include <memory>

#include "Platform/UI/Layer.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/TableView.hpp"

namespace vevizor {

// Fades a scrolling view's content out over a band at each end while there is more content beyond
// that edge: a new layer mask with a vertical gradient on every layout pass (every scroll step).
namespace edgefade {
// Opaque (the edge shown sharp) or clear black, from the frame height, content height and offset.
ui::Color topMaskColor(const ui::ScrollView& view);
ui::Color bottomMaskColor(const ui::ScrollView& view);
// Builds and installs the mask with the band's locations [0, p, 1 − p, 1].
void updateMask(ui::ScrollView& view, const std::shared_ptr<ui::GradientLayer>& gradientLayer, const ui::Color& opaqueColor,
                const std::vector<double>& locations);
}  // namespace edgefade

// A table with a fixed band of 10 % of its height at each end.
class BlurredTableView : public ui::TableView {
public:
    explicit BlurredTableView(const foundation::CGRect& frame = foundation::CGRect(),
                              ui::TableViewStyle style = ui::TableViewStyle::plain);
    static std::shared_ptr<BlurredTableView> make(const foundation::CGRect& frame = foundation::CGRect(),
                                                  ui::TableViewStyle style = ui::TableViewStyle::plain) {
        return std::make_shared<BlurredTableView>(frame, style);
    }

    const double blurPercentage = 0.1;
    const std::shared_ptr<ui::GradientLayer> gradientLayer = ui::GradientLayer::make();
    const ui::Color opaqueColor = ui::Color::black();

    ui::Color topMaskColor() const { return edgefade::topMaskColor(*this); }
    ui::Color bottomMaskColor() const { return edgefade::bottomMaskColor(*this); }

    void layoutSubviews() override;
    std::string className() const override { return "BlurredTableView"; }
};

// A scroll view whose band is given at creation; its mask follows the visible area without animating.
class BlurredScrollView : public ui::ScrollView {
public:
    explicit BlurredScrollView(float blurPercentage);
    static std::shared_ptr<BlurredScrollView> make(float blurPercentage) {
        return std::make_shared<BlurredScrollView>(blurPercentage);
    }

    float blurPercentage;
    const std::shared_ptr<ui::GradientLayer> gradientLayer = ui::GradientLayer::make();
    const ui::Color opaqueColor = ui::Color::black();

    ui::Color topMaskColor() const { return edgefade::topMaskColor(*this); }
    ui::Color bottomMaskColor() const { return edgefade::bottomMaskColor(*this); }

    void layoutSubviews() override;
    std::string className() const override { return "BlurredScrollView"; }
};

}  // namespace vevizor
