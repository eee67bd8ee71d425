/*
 * Turns touch positions into gesture states and reports them to registered targets. The base class
 * records points, times and whether a touch is being tracked; the subclasses call it first or
 * after their own guard, then decide on a state. Every transition that targets hear about goes
 * through setState, and recognition is put to shouldBegin beforehand, where a delegate can refuse
 * it. A touch sequence runs from began through moves to ended or cancelled, and the next began
 * clears a finished state. The long press also depends on a timer on the main queue, and the pinch
 * takes its own two-finger calls.
 */
#include "Platform/UI/GestureRecognizer.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
namespace {

double distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Shared ownership is required, not just convenient: setState calls shared_from_this. An empty
// target is not added, since calling an empty std::function would throw.
template <class T>
std::shared_ptr<T> makeWith(GestureRecognizer::Target target) {
    auto recognizer = std::make_shared<T>();
    if (target) recognizer->addTarget(std::move(target));
    return recognizer;
}

}  // namespace

GestureRecognizer::~GestureRecognizer() = default;

// Tokens only count up and are not reused, so an old token cannot remove a newer target.
int GestureRecognizer::addTarget(Target target) {
    int token = nextToken_++;
    targets_.emplace_back(token, std::move(target));
    return token;
}

void GestureRecognizer::removeTarget(int token) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](const auto& t) { return t.first == token; }),
                   targets_.end());
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling mid-gesture cancels it.
    if (!enabled && tracking_) touchesCancelled();
}

CGPoint GestureRecognizer::location(const View* in) const {
    return in ? in->convertFrom(currentPoint_, nullptr) : currentPoint_;
}

// A gesture that has already ended keeps its state: neither branch matches, and only the tracking
// flag is cleared. An undecided one fails silently, while a running one reports `cancelled` to its
// targets.
void GestureRecognizer::yield() {
    if (state_ == GestureState::possible && tracking_) setState(GestureState::failed);
    else if (state_ == GestureState::began || state_ == GestureState::changed) touchesCancelled();
    tracking_ = false;
}

void GestureRecognizer::reset() {
    state_ = GestureState::possible;
    tracking_ = false;
}

// `possible` and `failed` are stored without a call to the targets. The three final states drop
// tracking before any target runs, so a target already sees the touch as finished.
void GestureRecognizer::setState(GestureState state) {
    state_ = state;
    if (state == GestureState::ended || state == GestureState::cancelled || state == GestureState::failed)
        tracking_ = false;
    if (state == GestureState::possible || state == GestureState::failed) return;
    // A target may release the last outside reference to this recognizer, or add and remove
    // targets. The extra reference keeps the object alive through the loop, and the copied list
    // keeps the iteration valid.
    auto keep = shared_from_this();
    auto targets = targets_;
    for (auto& target : targets) target.second(*this);
}

bool GestureRecognizer::shouldBegin() {
    auto d = delegate.lock();
    return !d || d->gestureRecognizerShouldBegin(*this);
}

void GestureRecognizer::touchesBegan(CGPoint p) {
    if (state_ != GestureState::possible) reset();
    tracking_ = true;
    // All points and times start equal, so movement and velocity read as zero until the first
    // move.
    startPoint_ = currentPoint_ = lastMovePoint_ = previousMovePoint_ = p;
    startTime_ = lastMoveTime_ = previousMoveTime_ = foundation::monotonicNow();
}

// Shifts the last move into the `previous` pair before storing the new one; velocity needs both
// samples, so this order matters.
void GestureRecognizer::touchesMoved(CGPoint p) {
    currentPoint_ = p;
    previousMovePoint_ = lastMovePoint_;
    previousMoveTime_ = lastMoveTime_;
    lastMovePoint_ = p;
    lastMoveTime_ = foundation::monotonicNow();
}

// Leaves the state alone: each subclass decides whether the lift means `ended` or `failed`. The
// move samples are also untouched, so a pan's velocity can still be read at the end.
void GestureRecognizer::touchesEnded(CGPoint p) {
    currentPoint_ = p;
    tracking_ = false;
}

// Targets hear of a cancellation only if they were told of a beginning; an undecided gesture fails
// without a call.
void GestureRecognizer::touchesCancelled() {
    bool running = state_ == GestureState::began || state_ == GestureState::changed;
    tracking_ = false;
    setState(running ? GestureState::cancelled : GestureState::failed);
}

// Tap ---------------------------------------------------------------------------------------------

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::make(Target target) {
    return makeWith<TapGestureRecognizer>(std::move(target));
}

void TapGestureRecognizer::touchesBegan(CGPoint p) {
    // Taps count as one gesture while each follows the last within 0.35 s.
    if (lastTapTime_ < 0 || foundation::monotonicNow() - lastTapTime_ > 0.35) taps_ = 0;
    GestureRecognizer::touchesBegan(p);
}

void TapGestureRecognizer::touchesMoved(CGPoint p) {
    GestureRecognizer::touchesMoved(p);
    if (tracking_ && distance(p, startPoint_) > 10) {
        taps_ = 0;
        setState(GestureState::failed);
    }
}

// With two taps required, the first lift leaves `taps_` at 1 and the state at `possible`. A second
// touch 0.2 s after that lift keeps the count, and its lift reaches 2 and recognizes; after 0.5 s
// the count would restart at 0.
void TapGestureRecognizer::touchesEnded(CGPoint p) {
    if (!tracking_) return;
    GestureRecognizer::touchesEnded(p);
    ++taps_;
    lastTapTime_ = foundation::monotonicNow();
    if (taps_ < numberOfTapsRequired) return;
    taps_ = 0;
    setState(shouldBegin() ? GestureState::ended : GestureState::failed);
}

// Long press --------------------------------------------------------------------------------------

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::make(Target target) {
    return makeWith<LongPressGestureRecognizer>(std::move(target));
}

// A queued timer is not withdrawn, so each press takes a new generation number and a timer with an
// older number does nothing. Without it, a quick lift and second press could be recognized early
// by the first press's timer. The weak pointer lets the recognizer be destroyed while the timer
// waits.
void LongPressGestureRecognizer::touchesBegan(CGPoint p) {
    GestureRecognizer::touchesBegan(p);
    int generation = ++generation_;
    std::weak_ptr<LongPressGestureRecognizer> weak = weakAs<LongPressGestureRecognizer>();
    foundation::DispatchQueue::main()->asyncAfter(minimumPressDuration, [weak, generation] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation || !self->tracking_ || self->state() != GestureState::possible)
            return;
        self->setState(self->shouldBegin() ? GestureState::began : GestureState::failed);
    });
}

void LongPressGestureRecognizer::touchesMoved(CGPoint p) {
    GestureRecognizer::touchesMoved(p);
    // The movement limit applies only while undecided: exactly `allowableMovement` still passes.
    // Once the press has begun, any distance is reported as `changed`.
    if (state() == GestureState::possible && tracking_ && distance(p, startPoint_) > allowableMovement) {
        ++generation_;
        setState(GestureState::failed);
    } else if (state() == GestureState::began || state() == GestureState::changed) {
        setState(GestureState::changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(CGPoint p) {
    GestureRecognizer::touchesEnded(p);
    ++generation_;
    if (state() == GestureState::began || state() == GestureState::changed) setState(GestureState::ended);
    else if (state() == GestureState::possible) setState(GestureState::failed);
}

// Pan ---------------------------------------------------------------------------------------------

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::make(Target target) {
    return makeWith<PanGestureRecognizer>(std::move(target));
}

void PanGestureRecognizer::touchesBegan(CGPoint p) {
    GestureRecognizer::touchesBegan(p);
    translationOrigin_ = p;
}

void PanGestureRecognizer::touchesMoved(CGPoint p) {
    if (!tracking_) return;
    GestureRecognizer::touchesMoved(p);
    if (state() == GestureState::possible) {
        // The samples are stored before this check, so small moves still count towards translation
        // and velocity. A move of exactly `minimumMovement` begins the pan.
        if (distance(p, startPoint_) < minimumMovement) return;
        setState(shouldBegin() ? GestureState::began : GestureState::failed);
    } else if (state() == GestureState::began || state() == GestureState::changed) {
        setState(GestureState::changed);
    }
}

void PanGestureRecognizer::touchesEnded(CGPoint p) {
    if (!tracking_) return;
    // A lift at a new point is treated as a last move first, so targets see the final position.
    // This may even begin the pan, which then ends in the same call.
    if (!(p == currentPoint_)) touchesMoved(p);
    GestureRecognizer::touchesEnded(p);
    if (state() == GestureState::began || state() == GestureState::changed) setState(GestureState::ended);
    else setState(GestureState::failed);
}

CGPoint PanGestureRecognizer::translation(const View* in) const {
    (void)in;  // translations are distances: the same in every unscaled coordinate space
    return {currentPoint_.x - translationOrigin_.x, currentPoint_.y - translationOrigin_.y};
}

void PanGestureRecognizer::setTranslation(CGPoint translation, const View* in) {
    (void)in;
    // Moves the origin so that translation reads the given value now. With the touch at x 150,
    // setting 0 puts the origin at 150, and a move to 160 then reads 10.
    translationOrigin_ = {currentPoint_.x - translation.x, currentPoint_.y - translation.y};
}

CGPoint PanGestureRecognizer::velocity(const View* in) const {
    (void)in;
    double dt = lastMoveTime_ - previousMoveTime_;
    // Before the first move, or when two samples share a time, there is no interval to divide by.
    // Otherwise 10 points in 0.02 s give 500.
    if (dt <= 0) return {};
    return {(lastMovePoint_.x - previousMovePoint_.x) / dt, (lastMovePoint_.y - previousMovePoint_.y) / dt};
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> ScreenEdgePanGestureRecognizer::make(Target target) {
    return makeWith<ScreenEdgePanGestureRecognizer>(std::move(target));
}

void ScreenEdgePanGestureRecognizer::touchesBegan(CGPoint p) {
    PanGestureRecognizer::touchesBegan(p);
    // Measured from x 0 of the window: with the default width 20 is accepted and 21 fails. Failing
    // clears tracking, so the inherited move and end handlers ignore the rest of the touch.
    if (p.x > edgeWidth) setState(GestureState::failed);
}

// Pinch -------------------------------------------------------------------------------------------

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::make(Target target) {
    return makeWith<PinchGestureRecognizer>(std::move(target));
}

void PinchGestureRecognizer::setScale(double scale) {
    // `scale_ / baseScale_` is the finger distance relative to the start. Fingers going from 100
    // to 150 apart give 1.5; setting the scale to 1 makes the base 2/3, so at 300 apart the scale
    // reads 2/3 * 3 = 2.
    baseScale_ = scale / (scale_ / baseScale_);
    scale_ = scale;
}

void PinchGestureRecognizer::pinchBegan(CGPoint first, CGPoint second) {
    CGPoint middle{(first.x + second.x) / 2, (first.y + second.y) / 2};
    GestureRecognizer::touchesBegan(middle);
    // At least 1, because pinchMoved divides by it and both fingers may start on one point.
    startDistance_ = std::max(1.0, distance(first, second));
    baseScale_ = scale_ = 1;
    velocity_ = 0;
    lastTime_ = foundation::monotonicNow();
}

void PinchGestureRecognizer::pinchMoved(CGPoint first, CGPoint second) {
    if (!tracking_) return;
    GestureRecognizer::touchesMoved({(first.x + second.x) / 2, (first.y + second.y) / 2});
    double next = baseScale_ * distance(first, second) / startDistance_;
    double dt = foundation::monotonicNow() - lastTime_;
    // Uses the old `scale_`, so it must come before the assignment below: 1 to 1.5 within 0.1 s is
    // 5 per second.
    velocity_ = dt > 0 ? (next - scale_) / dt : 0;
    lastTime_ = foundation::monotonicNow();
    bool changed = next != scale_;
    scale_ = next;
    if (state() == GestureState::possible) {
        // Two fingers moving in parallel keep their distance and do not begin a pinch. Once begun,
        // each move is reported, since the midpoint may have shifted.
        if (changed) setState(shouldBegin() ? GestureState::began : GestureState::failed);
    } else if (state() == GestureState::began || state() == GestureState::changed) {
        setState(GestureState::changed);
    }
}

void PinchGestureRecognizer::pinchEnded() {
    if (!tracking_) return;
    GestureRecognizer::touchesEnded(currentPoint_);
    if (state() == GestureState::began || state() == GestureState::changed) setState(GestureState::ended);
    else setState(GestureState::failed);
}

// Swipe -------------------------------------------------------------------------------------------

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::make(Target target) {
    return makeWith<SwipeGestureRecognizer>(std::move(target));
}

void SwipeGestureRecognizer::touchesEnded(CGPoint p) {
    if (!tracking_) return;
    GestureRecognizer::touchesEnded(p);
    double dx = p.x - startPoint_.x, dy = p.y - startPoint_.y;
    // The larger axis decides, and a tie counts as vertical. `direction` is a bit mask, so several
    // directions can be accepted. A drag of dx -60, dy 15 is horizontal and long enough, but needs
    // the `swipeLeft` bit; y grows downwards.
    bool horizontal = std::fabs(dx) > std::fabs(dy);
    bool matched = (horizontal && dx >= minimumDistance && (direction & swipeRight)) ||
                   (horizontal && -dx >= minimumDistance && (direction & swipeLeft)) ||
                   (!horizontal && dy >= minimumDistance && (direction & swipeDown)) ||
                   (!horizontal && -dy >= minimumDistance && (direction & swipeUp));
    // The delegate is asked only about a swipe that matched.
    setState(matched && shouldBegin() ? GestureState::ended : GestureState::failed);
}

}  // namespace ui
