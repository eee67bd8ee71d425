#pragma once

#include <functional>
#include <vector>

#include "Platform/UI/View.hpp"

namespace ui {

enum ControlState : unsigned { stateNormal = 0, stateHighlighted = 1, stateDisabled = 2, stateSelected = 4, stateFocused = 8 };

enum ControlEvent : unsigned {
    touchDown = 1 << 0,
    touchDownRepeat = 1 << 1,
    touchDragInside = 1 << 2,
    touchDragOutside = 1 << 3,
    touchDragEnter = 1 << 4,
    touchDragExit = 1 << 5,
    touchUpInside = 1 << 6,
    touchUpOutside = 1 << 7,
    touchCancel = 1 << 8,
    valueChanged = 1 << 12,
    primaryActionTriggered = 1 << 13,
    editingDidBegin = 1 << 16,
    editingChanged = 1 << 17,
    editingDidEnd = 1 << 18,
    editingDidEndOnExit = 1 << 19,
    allTouchEvents = 0x0FFF,
    allEditingEvents = 0xF0000,
    allEvents = 0xFFFFFFFF,
};

// A view with states and target/action per event. Touches come from the event path in the view's
// coordinates; a disabled control sends nothing.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;
    using View::View;

    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    virtual bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;

    // Returns a token for removeTarget.
    int addTarget(Action action, unsigned events);
    void removeTarget(int token);
    void removeAllTargets();
    // Calls every action registered for any of `events`, in registration order.
    void sendActions(unsigned events);
    bool hasTargets(unsigned events) const;

    bool isTracking() const { return tracking_; }
    virtual void touchBegan(CGPoint point);
    virtual void touchMoved(CGPoint point);
    virtual void touchEnded(CGPoint point);
    virtual void touchCancelled();

    std::string className() const override { return "Control"; }
    std::vector<std::string> outlineStates() const override;
    bool isAccessibilityElementByDefault() const override { return true; }

protected:
    virtual void stateDidChange() {}
    // Extra slop around the bounds that still counts as inside while tracking.
    CGFloat trackingSlop = 70;

private:
    struct Target {
        int token;
        unsigned events;
        Action action;
    };
    std::vector<Target> targets_;
    int nextToken_ = 1;
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    bool tracking_ = false, inside_ = false;
};

}  // namespace ui
