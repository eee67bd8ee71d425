#include "Platform/UI/VisualEffectView.hpp"

#include <cstdio>

#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/PropertyAnimator.hpp"

namespace ui {

VisualEffectView::VisualEffectView(std::optional<BlurEffect> effect) : View(CGRect()), effect_(effect) {
    // The content view follows the effect view's edges both ways: an effect view sized by what its
    // content view holds (a card around its text) is as wide as that content, with no fixed frame
    // of the content view in the way.
    // (Pinned once the view is owned: a constraint needs both its views alive as shared objects.)
    content_ = View::make();
    content_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(content_);
}

void VisualEffectView::pinContent() {
    if (contentPinned_) return;
    contentPinned_ = true;
    LayoutConstraint::activate({content_->leadingAnchor().equalTo(leadingAnchor()), content_->trailingAnchor().equalTo(trailingAnchor()),
                                content_->topAnchor().equalTo(topAnchor()), content_->bottomAnchor().equalTo(bottomAnchor())});
}

void VisualEffectView::didMoveToSuperview() {
    View::didMoveToSuperview();
    pinContent();
}

std::shared_ptr<VisualEffectView> VisualEffectView::make(std::optional<BlurEffect> effect) {
    auto view = std::make_shared<VisualEffectView>(effect);
    view->pinContent();
    return view;
}

void VisualEffectView::setEffect(std::optional<BlurEffect> effect) {
    previous_ = effect_;
    effect_ = effect;
    if (auto* animator = PropertyAnimator::current()) {
        driver_ = std::static_pointer_cast<PropertyAnimator>(animator->shared_from_this());
        animator->animates(*layer());
    } else {
        driver_.reset();
    }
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
