/*
 * Holds the touch handling and value logic of a toggle, a slider, a progress bar and a spinner.
 * The two controls override the touch methods of Control: they store the new value first and send
 * valueChanged after it, so a handler reads the state it was told about. The setters called from
 * code store the value and send no action, and `animated` makes no difference to them.
 */
#include "Platform/UI/Switch.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/Foundation/DispatchQueue.hpp"

namespace ui {
namespace {

std::string percent(double fraction) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(std::lround(fraction * 100)));
    return buffer;
}

}  // namespace

Switch::Switch() : Control(CGRect(0, 0, 51, 31)) {}

void Switch::setOn(bool on, bool animated) {
    (void)animated;
    foundation::assertOnMain("Switch::setOn");
    on_ = on;
}

// Tracking is read before the base call, so the decision does not depend on what that call does to
// it. Lifting outside the widened bounds leaves the switch as it was.
void Switch::touchEnded(CGPoint point) {
    bool wasTracking = isTracking();
    bool inside = bounds().insetBy(-trackingSlop, -trackingSlop).contains(point);
    if (wasTracking && inside && isEnabled()) {
        on_ = !on_;
        Control::touchEnded(point);
        sendActions(valueChanged);
        return;
    }
    Control::touchEnded(point);
}

Slider::Slider() : Control(CGRect(0, 0, 100, 31)) {}

void Slider::setValue(float value, bool animated) {
    (void)animated;
    // Clamps against the limits as they are now, and needs minimumValue <= maximumValue. Changing
    // a limit later does not move the stored value.
    value_ = std::clamp(value, minimumValue, maximumValue);
}

void Slider::track(CGPoint point, bool last) {
    double width = bounds().width();
    if (width <= 0) return;
    double fraction = std::clamp(point.x / width, 0.0, 1.0);
    // With limits 10 and 20, a width of 200 and x at 50, the fraction is 0.25 and the value 12.5.
    float next = static_cast<float>(minimumValue + fraction * (maximumValue - minimumValue));
    bool changed = next != value_;
    value_ = next;
    // A non-continuous slider reports once, on release, even if the last touch changed nothing,
    // because earlier moves stored their values silently.
    if ((changed && isContinuous) || (last && !isContinuous)) sendActions(valueChanged);
}

void Slider::touchBegan(CGPoint point) {
    Control::touchBegan(point);
    if (isTracking()) track(point, false);
}

void Slider::touchMoved(CGPoint point) {
    bool tracking = isTracking();
    Control::touchMoved(point);
    if (tracking) track(point, false);
}

void Slider::touchEnded(CGPoint point) {
    bool tracking = isTracking();
    if (tracking) track(point, true);
    Control::touchEnded(point);
}

std::string Slider::outlineText() const {
    double span = maximumValue - minimumValue;
    return percent(span > 0 ? (value_ - minimumValue) / span : 0);
}

ProgressView::ProgressView() : View(CGRect(0, 0, 100, 4)) { setUserInteractionEnabled(false); }

void ProgressView::setProgress(float progress, bool animated) {
    (void)animated;
    progress_ = std::clamp(progress, 0.0f, 1.0f);
}

std::string ProgressView::outlineText() const { return percent(progress_); }

ActivityIndicatorView::ActivityIndicatorView(Style s) : View(CGRect()), style(s) {
    CGSize size = intrinsicContentSize();
    setFrame(CGRect(0, 0, size.width, size.height));
    setUserInteractionEnabled(false);
    setHidden(true);
}

CGSize ActivityIndicatorView::intrinsicContentSize() const {
    return style == Style::large ? CGSize{37, 37} : CGSize{20, 20};
}

CGRect ActivityIndicatorView::animationRect() const {
    const CGSize size = intrinsicContentSize();
    const CGRect b = bounds();
    return {b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height};
}

void ActivityIndicatorView::startAnimating() {
    foundation::assertOnMain("ActivityIndicatorView::startAnimating");
    animating_ = true;
    if (hidesWhenStopped_) setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    foundation::assertOnMain("ActivityIndicatorView::stopAnimating");
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Takes effect at once only while stopped, where false reveals the spinner; a running one
    // follows the new setting at its next stop.
    if (!animating_) setHidden(hides);
}

std::vector<std::string> ActivityIndicatorView::outlineStates() const {
    return {animating_ ? "animating" : "stopped"};
}

}  // namespace ui
