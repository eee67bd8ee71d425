#include "Vevizor_Nimbora/Views/UIKit/IntensityVisualEffectView.hpp"

namespace vevizor {

IntensityVisualEffectView::IntensityVisualEffectView(ui::BlurEffect effect, double intensity)
    : ui::VisualEffectView(std::nullopt) {
    // A constructor has no weak reference to itself yet: the block reaches the view through a slot
    // the view empties when it goes, so an animator a holder keeps longer never writes to it.
    auto slot = slot_;
    slot->view = this;
    animator = ui::PropertyAnimator::make(1, [slot, effect] {
        if (slot->view) slot->view->setEffect(effect);
    });
    animator->setFractionComplete(intensity);
}

IntensityVisualEffectView::~IntensityVisualEffectView() {
    slot_->view = nullptr;
    if (!animator || animator->state() != ui::AnimatingState::active) return;
    animator->stopAnimation(false);
    animator->finishAnimation(ui::AnimatingPosition::current);
}

}  // namespace vevizor
