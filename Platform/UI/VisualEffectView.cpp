#include "Platform/UI/VisualEffectView.hpp"

#include <cstdio>

#include "Platform/UI/PropertyAnimator.hpp"

namespace ui {

VisualEffectView::VisualEffectView(std::optional<BlurEffect> effect) : View(CGRect()), effect_(effect) {
    content_ = View::make();
    content_->autoresizingMask = flexibleWidth | flexibleHeight;
    addSubview(content_);
}

std::shared_ptr<VisualEffectView> VisualEffectView::make(std::optional<BlurEffect> effect) {
    return std::make_shared<VisualEffectView>(effect);
}

void VisualEffectView::setEffect(std::optional<BlurEffect> effect) {
    previous_ = effect_;
    effect_ = effect;
    if (auto* animator = PropertyAnimator::current())
        driver_ = std::static_pointer_cast<PropertyAnimator>(animator->shared_from_this());
    else driver_.reset();
}

double VisualEffectView::effectFraction() const {
    auto driver = driver_.lock();
    if (driver && driver->state() != AnimatingState::inactive) {
        double f = driver->fractionComplete();
        // Animating towards no effect shows the old one fading.
        return effect_ ? f : (previous_ ? 1 - f : 0);
    }
    return effect_ ? 1 : 0;
}

std::string VisualEffectView::outlineText() const {
    if (!effect_ && effectFraction() == 0) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "blur %.2f", effectFraction());
    return buffer;
}

}  // namespace ui
