/*
 * Keeps a control's enabled, selected and highlighted flags and turns a touch sequence into events
 * for the registered actions. touchBegan starts tracking; moves, end and cancel do nothing without
 * it. Events are bit masks, so one registration or one send can cover several of them.
 */
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Control.hpp"

#include <algorithm>

namespace ui {

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Runs while enabled_ is already false and drops the highlight, so stateDidChange below
    // reports a control with no touch in progress.
    if (!enabled && tracking_) touchCancelled();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

// Reads the virtual getters, so a subclass's override counts. Highlighted and selected together
// give 1 | 4 = 5.
unsigned Control::state() const {
    unsigned s = stateNormal;
    if (isHighlighted()) s |= stateHighlighted;
    if (!isEnabled()) s |= stateDisabled;
    if (isSelected()) s |= stateSelected;
    return s;
}

int Control::addTarget(Action action, unsigned events) {
    int token = nextToken_++;
    targets_.push_back({token, events, std::move(action)});
    return token;
}

void Control::removeTarget(int token) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.token == token; }),
                   targets_.end());
}

void Control::removeAllTargets() { targets_.clear(); }

bool Control::hasTargets(unsigned events) const {
    return std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.events & events; });
}

void Control::sendActions(unsigned events) {
    foundation::assertOnMain("Control::sendActions");
    // An action may release the last outside reference to this control, or add and remove targets.
    // The reference keeps the control alive, and the loop runs over a copy of the list, so a
    // target removed midway is still called this time.
    auto keep = shared_from_this();
    auto targets = targets_;
    for (const auto& target : targets)
        if ((target.events & events) && target.action) target.action(*this);
}

void Control::touchBegan(CGPoint point) {
    (void)point;
    if (!isEnabled()) return;
    tracking_ = true;
    inside_ = true;
    setHighlighted(true);
    sendActions(touchDown);
}

void Control::touchMoved(CGPoint point) {
    if (!tracking_) return;
    // A negative inset grows the area: with a slop of 70, bounds of 100 by 40 accept x from -70 to
    // 170 and y from -70 to 110.
    CGRect area = bounds().insetBy(-trackingSlop, -trackingSlop);
    bool inside = area.contains(point);
    if (inside != inside_) sendActions(inside ? touchDragEnter : touchDragExit);
    inside_ = inside;
    setHighlighted(inside);
    sendActions(inside ? touchDragInside : touchDragOutside);
}

void Control::touchEnded(CGPoint point) {
    if (!tracking_) return;
    // Brings inside_ up to date for the final point, which also sends a last drag event before the
    // touch-up.
    touchMoved(point);
    tracking_ = false;
    setHighlighted(false);
    // Both bits go out in one send, so a target registered for both is called once.
    sendActions(inside_ ? touchUpInside | primaryActionTriggered : touchUpOutside);
}

void Control::touchCancelled() {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActions(touchCancel);
}

std::vector<std::string> Control::outlineStates() const {
    std::vector<std::string> states;
    if (!isEnabled()) states.push_back("disabled");
    if (isSelected()) states.push_back("selected");
    if (isHighlighted()) states.push_back("highlighted");
    return states;
}

}  // namespace ui
