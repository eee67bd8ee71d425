#include "Vevizor_Nimbora/Views/UIKit/IntensityVisualEffectView.hpp"

namespace vevizor {

IntensityVisualEffectView::IntensityVisualEffectView(ui::BlurEffect effect, double intensity)
    : ui::VisualEffectView(std::nullopt), target_(effect) {
    // The animation only runs while the animator lives, and the animator lives in the view.
    auto* self = this;
    animator = ui::PropertyAnimator::make(1, [self] { self->setEffect(self->target_); });
    animator->setFractionComplete(intensity);
}

IntensityVisualEffectView::~IntensityVisualEffectView() {
    if (!animator || animator->state() != ui::AnimatingState::active) return;
    animator->stopAnimation(false);
    animator->finishAnimation(ui::AnimatingPosition::current);
}

}  // namespace vevizor
