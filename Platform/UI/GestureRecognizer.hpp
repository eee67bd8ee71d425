#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace ui {

class View;
class GestureRecognizer;

enum class GestureState { possible, began, changed, ended, cancelled, failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer&, CGPoint) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

// Turns simulated touches (window coordinates) into gesture states and calls its targets on main
// at each state a target cares about: tap and swipe at `ended`, the continuous ones at every step.
class GestureRecognizer : public foundation::Object {
public:
    using Target = std::function<void(GestureRecognizer&)>;
    ~GestureRecognizer() override;

    // Returns a token for removeTarget.
    int addTarget(Target target);
    void removeTarget(int token);

    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate;
    View* view() const { return view_; }
    std::string name;

    // Where the touch is, in `view`'s coordinates (nullptr: the window's).
    CGPoint location(const View* in) const;

    virtual std::string className() const = 0;

    // Touch input from the event path.
    virtual void touchesBegan(CGPoint windowPoint);
    virtual void touchesMoved(CGPoint windowPoint);
    virtual void touchesEnded(CGPoint windowPoint);
    virtual void touchesCancelled();
    // Back to `possible` once a gesture ends, fails or is cancelled.
    void reset();
    // Another recognizer won the touch: one still deciding fails, a running one is cancelled.
    void yield();
    // True once the recognizer has recognized its gesture in this touch sequence.
    bool hasRecognized() const {
        return state_ == GestureState::began || state_ == GestureState::changed || state_ == GestureState::ended;
    }
    // True while a touch sequence is being tracked.
    bool isTracking() const { return tracking_; }

protected:
    void setState(GestureState state);
    // Asks the delegate; an owning view may narrow it further.
    virtual bool shouldBegin();
    CGPoint startPoint_, currentPoint_;
    double startTime_ = 0, lastMoveTime_ = 0;
    CGPoint lastMovePoint_, previousMovePoint_;
    double previousMoveTime_ = 0;
    bool tracking_ = false;

private:
    friend class View;
    GestureState state_ = GestureState::possible;
    bool enabled_ = true;
    View* view_ = nullptr;
    std::vector<std::pair<int, Target>> targets_;
    int nextToken_ = 1;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> make(Target target = {});
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    std::string className() const override { return "TapGestureRecognizer"; }
    void touchesBegan(CGPoint p) override;
    void touchesMoved(CGPoint p) override;
    void touchesEnded(CGPoint p) override;

private:
    int taps_ = 0;
    double lastTapTime_ = -1;
};

// Begins once the finger stayed `minimumPressDuration` on the clock without moving further than
// `allowableMovement`; ends on lift; a lift before that fails; an interruption cancels.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> make(Target target = {});
    double minimumPressDuration = 0.5;
    CGFloat allowableMovement = 10;
    std::string className() const override { return "LongPressGestureRecognizer"; }
    void touchesBegan(CGPoint p) override;
    void touchesMoved(CGPoint p) override;
    void touchesEnded(CGPoint p) override;

private:
    int generation_ = 0;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> make(Target target = {});
    CGFloat minimumMovement = 10;
    // Movement since the gesture began, in `view`'s coordinates (translation ignores origin).
    CGPoint translation(const View* in) const;
    void setTranslation(CGPoint translation, const View* in);
    // Points per second, from the last two moves on the clock.
    CGPoint velocity(const View* in) const;
    std::string className() const override { return "PanGestureRecognizer"; }
    void touchesBegan(CGPoint p) override;
    void touchesMoved(CGPoint p) override;
    void touchesEnded(CGPoint p) override;

private:
    CGPoint translationOrigin_;
};

// A pan that only starts from a screen edge (the navigation controller's back swipe).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static std::shared_ptr<ScreenEdgePanGestureRecognizer> make(Target target = {});
    CGFloat edgeWidth = 20;
    std::string className() const override { return "ScreenEdgePanGestureRecognizer"; }
    void touchesBegan(CGPoint p) override;
};

// Two fingers moving apart or together. Begins on the first move that changes their distance;
// `scale` is the distance over the distance at the start (or since setScale), `velocity` its change
// per second, and the location is the point between the fingers. One finger alone does nothing.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> make(Target target = {});
    double scale() const { return scale_; }
    // Rebases the scale: later moves multiply this value.
    void setScale(double scale);
    double velocity() const { return velocity_; }
    std::string className() const override { return "PinchGestureRecognizer"; }
    // A single finger only clears what the last pinch left.
    void touchesBegan(CGPoint) override { reset(); }
    void touchesMoved(CGPoint) override {}
    void touchesEnded(CGPoint) override {}
    // Two-finger input, window coordinates.
    void pinchBegan(CGPoint first, CGPoint second);
    void pinchMoved(CGPoint first, CGPoint second);
    void pinchEnded();

private:
    double startDistance_ = 0, baseScale_ = 1, scale_ = 1, velocity_ = 0, lastTime_ = 0;
};

enum SwipeDirection : unsigned { swipeRight = 1, swipeLeft = 2, swipeUp = 4, swipeDown = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> make(Target target = {});
    unsigned direction = swipeRight;
    CGFloat minimumDistance = 40;
    std::string className() const override { return "SwipeGestureRecognizer"; }
    void touchesEnded(CGPoint p) override;
};

}  // namespace ui
