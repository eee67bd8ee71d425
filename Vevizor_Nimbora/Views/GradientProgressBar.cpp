/*
 * Draws two progress bars, one plain and one with moving light bands, sharing the same helpers for
 * the gradient fill. Setting progress only stores the number and requests layout; the layout pass
 * then resizes the fill. In the second bar the bands are sublayers of the fill, and their movement
 * and their opacity are separate animations held under separate keys.
 */
#include "Vevizor_Nimbora/Views/GradientProgressBar.hpp"

#include <cmath>

#include "Platform/UI/Animation.hpp"

namespace vevizor {

using foundation::CGRect;

namespace {

// The filled part spans `progress` of the width; both it and the track have fully round ends.
void layOutFill(ui::View& view, ui::GradientLayer& fill, double progress) {
    // A bar 200 by 8 at progress 0.25 gets a fill 50 wide with a corner radius of 4.
    fill.setFrame(CGRect(0, 0, view.bounds().size.width * progress, view.bounds().size.height));
    fill.setCornerRadius(fill.bounds().size.height / 2);
    view.layer()->setCornerRadius(view.layer()->bounds().size.height / 2);
}

void setUpFill(ui::View& view, ui::GradientLayer& fill) {
    fill.startPoint = {0, 0.5};
    fill.endPoint = {1, 0.5};
    view.layer()->addSublayer(fill.sharedAs<ui::GradientLayer>());
    view.layer()->setBackgroundColor(ui::Color::white(1, 0.1));
}

// Each call returns a new object, so startShimmer() can delay one band without shifting the other.
// The repeat has no end, so the sweep runs until stopShimmer() removes it.
std::shared_ptr<ui::BasicAnimation> sweep(double width) {
    auto animation = ui::BasicAnimation::make("position.x");
    animation->fromValue = 0.0;
    animation->toValue = width;
    animation->duration = 3;
    animation->repeatCount = INFINITY;
    animation->isRemovedOnCompletion = false;
    return animation;
}

}  // namespace

// The member initialiser has already made the gradient layer when this body runs, so it can be
// dereferenced.
GradientProgressBar::GradientProgressBar() : BaseDisposableView(CGRect()) { setUpFill(*this, *progressGradientLayer); }

void GradientProgressBar::setProgress(double progress) {
    progress_ = progress;
    setNeedsLayout();
}

void GradientProgressBar::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    layOutFill(*this, *progressGradientLayer, progress_);
}

ShimmeringGradientProgressBar::ShimmeringGradientProgressBar() : BaseDisposableView(CGRect()) {
    setUpFill(*this, *progressGradientLayer);
    progressGradientLayer->setOpacity(0);  // hidden until startFilling()
    const auto tilt = ui::AffineTransform::rotation(20 * M_PI / 180);
    // The frame is set before the tilt, because a rotated layer's frame describes its bounding
    // box, not its own rectangle.
    smallerShimmerLayer->setFrame(CGRect(0, -40, 20, 80));
    smallerShimmerLayer->setTransform(tilt);
    smallerShimmerLayer->setOpacity(0);
    smallerShimmerLayer->setBackgroundColor(ui::Color::white(1, 0.35));
    biggerShimmerLayer->setFrame(CGRect(0, -40, 10, 80));
    biggerShimmerLayer->setTransform(tilt);
    biggerShimmerLayer->setOpacity(0);
    biggerShimmerLayer->setBackgroundColor(ui::Color::white(1, 0.3));
    progressGradientLayer->masksToBounds = true;
    progressGradientLayer->addSublayer(smallerShimmerLayer);
    progressGradientLayer->addSublayer(biggerShimmerLayer);
}

void ShimmeringGradientProgressBar::setProgress(double progress) {
    progress_ = progress;
    setNeedsLayout();
}

void ShimmeringGradientProgressBar::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    layOutFill(*this, *progressGradientLayer, progress_);
}

// Position is the layer's centre, so a fill 100 wide moves from -50, just outside the left edge,
// to 50. The value comes from the last layout, so the fill must have its size before this is
// called.
void ShimmeringGradientProgressBar::startFilling() {
    progressGradientLayer->setOpacity(1);
    const double x = progressGradientLayer->position().x;
    auto animation = ui::BasicAnimation::make("position.x");
    animation->fromValue = -x;
    animation->toValue = x;
    animation->duration = 4;
    animation->timingFunction = ui::TimingFunction::easeOut;
    animation->isRemovedOnCompletion = false;
    progressGradientLayer->add(animation, "filling");
}

void ShimmeringGradientProgressBar::startShimmer() {
    // Applies any pending size or progress before the width is read. The sweep covers the whole
    // bar's width, although the bands show only within the fill.
    layoutIfNeeded();
    smallerShimmerLayer->setOpacity(1);
    biggerShimmerLayer->setOpacity(1);
    const double width = bounds().size.width;
    smallerShimmerLayer->add(sweep(width), "smallerShimmer");
    auto following = sweep(width);
    // Begin times are absolute, hence the current media time. Over a 200-point bar, 0.3 of 3
    // seconds puts this band about 20 points behind.
    following->beginTime = ui::currentMediaTime() + 0.3;
    biggerShimmerLayer->add(following, "biggerShimmer");
}

void ShimmeringGradientProgressBar::stopShimmer() {
    smallerShimmerLayer->setOpacity(0);
    biggerShimmerLayer->setOpacity(0);
    smallerShimmerLayer->removeAnimation("smallerShimmer");
    biggerShimmerLayer->removeAnimation("biggerShimmer");
}

// The fade affects only what is shown while it runs. The lasting opacity is the one set by
// startShimmer() or stopShimmer().
void ShimmeringGradientProgressBar::setShimmerVisible(bool visible) {
    auto fade = [visible] {
        auto animation = ui::BasicAnimation::make("opacity");
        animation->fromValue = visible ? 0.0 : 1.0;
        animation->toValue = visible ? 1.0 : 0.0;
        animation->duration = 0.15;
        animation->isRemovedOnCompletion = false;
        return animation;
    };
    smallerShimmerLayer->add(fade(), "smallerOpacity");
    biggerShimmerLayer->add(fade(), "biggerOpacity");
}

void ShimmeringGradientProgressBar::setShimmering(bool on) {
    if (on)
        startShimmer();
    else
        stopShimmer();
    setShimmerVisible(on);
}

}  // namespace vevizor
