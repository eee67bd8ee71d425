#pragma once

#include <memory>

#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// A pill-shaped bar whose filled part is a left-to-right gradient; the owner sets the colours on
// progressGradientLayer. The filled width follows `progress` at the next layout (not clamped).
class GradientProgressBar : public BaseDisposableView {
public:
    static std::shared_ptr<GradientProgressBar> make() { return makeView<GradientProgressBar>(); }
    GradientProgressBar();

    const std::shared_ptr<ui::GradientLayer> progressGradientLayer = ui::GradientLayer::make();
    double progress() const { return progress_; }
    void setProgress(double progress);

    void layoutSubviews() override;
    std::string className() const override { return "GradientProgressBar"; }

private:
    double progress_ = 0;
};

// The same bar with a slide-in of the filled part and two light bands sweeping across it.
class ShimmeringGradientProgressBar : public BaseDisposableView {
public:
    static std::shared_ptr<ShimmeringGradientProgressBar> make() { return makeView<ShimmeringGradientProgressBar>(); }
    ShimmeringGradientProgressBar();

    const std::shared_ptr<ui::GradientLayer> progressGradientLayer = ui::GradientLayer::make();
    // The wider band (20 points) and the narrower one (10), clipped to the filled part.
    const std::shared_ptr<ui::Layer> smallerShimmerLayer = ui::Layer::make();
    const std::shared_ptr<ui::Layer> biggerShimmerLayer = ui::Layer::make();
    double progress() const { return progress_; }
    void setProgress(double progress);

    // Shows the filled part, sliding in from the left edge over 4 seconds.
    void startFilling();
    void startShimmer();
    void stopShimmer();
    // Fades the bands in or out over 0.15 seconds.
    void setShimmerVisible(bool visible);
    // What the owner's shimmer flag does: start or stop, then fade to match.
    void setShimmering(bool on);

    void layoutSubviews() override;
    std::string className() const override { return "ShimmeringGradientProgressBar"; }

private:
    double progress_ = 0;
};

}  // namespace vevizor
