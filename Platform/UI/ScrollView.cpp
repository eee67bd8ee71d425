/*
 * Scrolls content by moving the origin of the view's bounds, so the content offset is the bounds
 * origin and subviews keep their frames. Pan and pinch callbacks, animated scrolls and zooms all
 * end in setContentOffset, which moves the bounds and then sends the scroll event through notify.
 * Resting offsets come from the content size, the bounds size and the adjusted inset, so a change
 * to the size or insets runs through updateAdjustedInset. Ends that are reported later carry the
 * value motion_ had when they were scheduled and stay silent if it has moved on since. Animation,
 * deceleration and events use shared_from_this, so the view must be owned by a shared_ptr.
 */
#include "Platform/UI/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/LayoutConstraint.hpp"

namespace ui {
namespace {

// Below this speed (points per millisecond) a decelerating scroll counts as stopped.
constexpr double restingSpeed = 0.01;
// In seconds. It caps the time until the end of a fast flick is reported: at a rate of 0.998 a
// speed of 5 points per millisecond works out at about 3.1 seconds and is cut to 3.
constexpr double longestDeceleration = 3.0;

// Rounds to tenths, then strips the zeros std::to_string pads with: 12.34 becomes "12.300000" and
// then "12.3", while 12 becomes "12." and loses the point as well.
std::string number(double v) {
    std::string text = std::to_string(std::round(v * 10) / 10);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

namespace {

// The scroll view's own recognizers, which ask it whether their gesture may start.
template <class Base>
class GuardedRecognizer final : public Base {
public:
    // Must be set before a gesture can start, since calling an empty std::function throws;
    // guarded() sets it right after construction.
    std::function<bool()> allowed;
    bool shouldBegin() override { return allowed() && Base::shouldBegin(); }
};

// Hands the recognizer back as its base type, so pan_ and pinch_ can be plain recognizer pointers
// while shouldBegin still reaches the guard.
template <class Base>
std::shared_ptr<Base> guarded(std::function<bool()> allowed, GestureRecognizer::Target target) {
    auto recognizer = std::make_shared<GuardedRecognizer<Base>>();
    recognizer->allowed = std::move(allowed);
    recognizer->addTarget(std::move(target));
    return recognizer;
}

}  // namespace

// The pan guard turns a drag down only for a zoomable view with nothing to bring in that way,
// which leaves the drag to a surrounding scroll view. A view that can't zoom accepts the drag even
// at its edge, where the content may bounce.
ScrollView::ScrollView(const CGRect& frame) : View(frame) {
    setClipsToBounds(true);
    // The recognizers live exactly as long as this view holds them, so they may call back through
    // `this`.
    pan_ = guarded<PanGestureRecognizer>([this] { return !isZoomable() || canScrollToward(pan_->translation(this)); },
                                         [this](GestureRecognizer&) { panned(); });
    pan_->name = "scroll";
    pan_->cancelsTouchesInView = true;
    addGestureRecognizer(pan_);
    // The delegate is asked for its view when the pinch tries to start, so a delegate set long
    // after construction still counts.
    pinch_ = guarded<PinchGestureRecognizer>([this] { return isZoomable() && zoomingView(); },
                                             [this](GestureRecognizer&) { pinched(); });
    pinch_->name = "zoom";
    addGestureRecognizer(pinch_);
}

ScrollView::~ScrollView() = default;

// layoutSubviews calls this on each pass with a content guide, so an equal size must return early.
// The inset is worked out again because a new size can change whether an axis exceeds the frame
// and takes the safe area. The offset isn't clamped to the new size here; the zoom code does that
// itself afterwards.
void ScrollView::setContentSize(CGSize size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    updateAdjustedInset();
}

// Takes the offset as given, without clamping, because a bouncing drag has to go past the ends. It
// leaves motion_ alone, so drags and decelerations can move the content through it without
// cancelling their own pending end.
void ScrollView::setContentOffset(CGPoint offset) {
    foundation::assertOnMain("ScrollView::setContentOffset");
    // An unchanged offset sends no event, which also stops a listener that sets the same offset
    // again from recursing.
    if (offset == contentOffset()) return;
    CGRect b = bounds();
    setBounds(CGRect(offset, b.size));
    // The content guide stays put in the content while the visible area moves.
    if (contentGuideLeft_) contentGuideLeft_->setConstant(-offset.x);
    // The guide's top lies above the view's own top by the distance scrolled: at offset 120 the
    // constant is -120.
    if (contentGuideTop_) contentGuideTop_->setConstant(-offset.y);
    contentOffsetDidChange();
    notify([this](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
}

// Both paths bump motion_, so the end of an earlier animation or deceleration is no longer
// reported. The immediate path reports no end of its own.
void ScrollView::setContentOffset(CGPoint offset, bool animated) {
    if (!animated) {
        ++motion_;
        decelerating_ = false;
        setContentOffset(offset);
        return;
    }
    unsigned generation = ++motion_;
    decelerating_ = false;
    auto weak = std::weak_ptr<ScrollView>(std::static_pointer_cast<ScrollView>(shared_from_this()));
    // The model value moves at once; the end is reported once the animation's time has passed.
    View::animate(scrollAnimationDuration, [&] { setContentOffset(offset); }, [weak, generation](bool) {
        // The weak pointer keeps a pending animation from holding the view alive, and a changed
        // motion_ means a later scroll, zoom or drag has taken over.
        auto self = weak.lock();
        if (!self || self->motion_ != generation) return;
        self->notify([&](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*self); });
    });
}

// Works per axis against the bounds less the adjusted inset. With 0 to 100 visible, a rect from
// 150 to 180 shifts by min(80, 150) = 80 and ends flush with the far edge. One from 150 to 300 is
// too long to fit and shifts by min(200, 150) = 150, so its start is what shows.
void ScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
    CGRect visible = adjusted_.inset(bounds());
    CGPoint offset = contentOffset();
    auto shift = [](double min, double max, double visibleMin, double visibleMax) {
        if (min < visibleMin) return min - visibleMin;
        if (max > visibleMax) return std::fmin(max - visibleMax, min - visibleMin);
        return 0.0;
    };
    offset.x += shift(rect.minX(), rect.maxX(), visible.minX(), visible.maxX());
    offset.y += shift(rect.minY(), rect.maxY(), visible.minY(), visible.maxY());
    // Clamping comes last, as a rect near or beyond the content's edge could otherwise pull the
    // offset past its resting range.
    setContentOffset(clampedOffset(offset), animated);
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    if (insets == contentInset_) return;
    contentInset_ = insets;
    updateAdjustedInset();
    setNeedsLayout();
}

EdgeInsets ScrollView::adjustedContentInset() const { return adjusted_; }

// Needs no check for an equal value: updateAdjustedInset returns without an event when the
// resulting inset is the same.
void ScrollView::setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior) {
    adjustment_ = behavior;
    updateAdjustedInset();
}

void ScrollView::safeAreaInsetsDidChange() { updateAdjustedInset(); }

// Measures against contentInset_, not adjusted_. updateAdjustedInset uses the answer to decide
// adjusted_, so reading adjusted_ here would make the result depend on its own last value.
bool ScrollView::exceedsHorizontally() const { return contentSize_.width > bounds().width() - contentInset_.horizontal(); }

bool ScrollView::exceedsVertically() const { return contentSize_.height > bounds().height() - contentInset_.vertical(); }

// A drag moves the content along an axis with room between its resting offsets, counting the insets
// the safe area adds: content that fits the frame but not the part clear of the bars still scrolls.
bool ScrollView::scrollsHorizontally() const {
    // The small margin keeps rounding error in the inset sums from counting as room to scroll.
    return alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x + 1e-9;
}

// Judges the axis with the larger movement, horizontal on a tie. With offsets from 0 to 200, a
// translation of (-30, 10) at x = 0 has content to bring in and returns true; at x = 200 it
// returns false. Always bouncing an axis doesn't help at the edge, since the offset itself must
// have room.
bool ScrollView::canScrollToward(CGPoint translation) const {
    // A finger moving left brings in content from the right: the offset grows.
    CGPoint offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    constexpr double slack = 1e-6;
    if (std::fabs(translation.x) >= std::fabs(translation.y))
        return scrollsHorizontally() && (translation.x < 0 ? offset.x < max.x - slack : offset.x > min.x + slack);
    return scrollsVertically() && (translation.y < 0 ? offset.y < max.y - slack : offset.y > min.y + slack);
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y + 1e-9;
}

// Builds the inset afresh from contentInset_ and the safe area, so repeated calls don't add the
// safe area twice. Run it whenever something it reads changes: size, inset, behaviour or safe
// area.
void ScrollView::updateAdjustedInset() {
    EdgeInsets safe = safeAreaInsets();
    bool horizontal = false, vertical = false;
    switch (adjustment_) {
    case ContentInsetAdjustmentBehavior::always: horizontal = vertical = true; break;
    case ContentInsetAdjustmentBehavior::never: break;
    case ContentInsetAdjustmentBehavior::scrollableAxes:
        horizontal = alwaysBounceHorizontal || exceedsHorizontally();
        vertical = alwaysBounceVertical || exceedsVertically();
        break;
    case ContentInsetAdjustmentBehavior::automatic:
        // Lists scroll vertically: the bars and the home indicator are always kept clear of.
        horizontal = alwaysBounceHorizontal || exceedsHorizontally();
        vertical = true;
        break;
    }
    EdgeInsets next = contentInset_;
    if (horizontal) next.left += safe.left, next.right += safe.right;
    if (vertical) next.top += safe.top, next.bottom += safe.bottom;
    if (next == adjusted_) return;
    // Content resting at its top (or leading edge) stays there when the insets change.
    CGPoint offset = contentOffset();
    // Must be tested against the old adjusted_, before it is replaced. With a top inset going from
    // 0 to 44, an offset of 0 counts as at the top and moves to -44, so the content's start stays
    // clear of the bar.
    bool atTop = std::fabs(offset.y + adjusted_.top) < 1e-9, atLeft = std::fabs(offset.x + adjusted_.left) < 1e-9;
    // Stored before the event goes out, so a delegate that reads adjustedContentInset gets the new
    // value.
    adjusted_ = next;
    notify([this](ScrollViewDelegate& d) { d.scrollViewDidChangeAdjustedContentInset(*this); });
    // During a drag the offset stays under the finger's control; the next move computes it from
    // the drag's start.
    if (!dragging_ && (atTop || atLeft))
        setContentOffset({atLeft ? -next.left : offset.x, atTop ? -next.top : offset.y});
}

CGPoint ScrollView::minimumContentOffset() const { return {-adjusted_.left, -adjusted_.top}; }

CGPoint ScrollView::maximumContentOffset() const {
    CGPoint min = minimumContentOffset();
    CGSize size = bounds().size;
    // With content 1000 high, a view of 600 and a bottom inset of 34, the largest offset is 434.
    // Content 300 high would give -266, so fmax lifts it to the minimum and short content rests at
    // its start. This also keeps the maximum from falling below the minimum, which std::clamp in
    // clampedOffset relies on.
    return {std::fmax(min.x, contentSize_.width + adjusted_.right - size.width),
            std::fmax(min.y, contentSize_.height + adjusted_.bottom - size.height)};
}

CGPoint ScrollView::clampedOffset(CGPoint offset) const {
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// Affects the pan recognizer alone: offsets set in code and pinches still work while scrolling is
// disabled.
void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

// Zooming -----------------------------------------------------------------------------------------

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = delegate();
    return d ? d->viewForZooming(*this) : nullptr;
}

// The bounds size is unscaled, so calling this again with the same scale doesn't compound it. The
// transform scales about the centre, which is why the centre moves too: a 200 by 100 view at scale
// 2 gets its centre at (200, 100), and its frame runs from the origin to (400, 200).
void ScrollView::scaleZoomingView(View& target, double scale) {
    zoomScale_ = scale;
    CGSize base = target.bounds().size;
    target.setTransform(AffineTransform::scale(scale, scale));
    target.setCenter({base.width * scale / 2, base.height * scale / 2});
    setContentSize({base.width * scale, base.height * scale});
}

// Call it before scaleZoomingView, as it needs the old frame and the old zoomScale_. With the
// frame at the origin, offset 50, anchor 100 and a scale going from 1 to 2, the result is 50 + 200
// - 100 = 150. The point was 50 from the visible edge before, and 200 - 150 = 50 after.
CGPoint ScrollView::offsetKeeping(const View& target, CGPoint anchor, double scale) const {
    CGRect frame = target.frame();
    double old = zoomScale_ > 0 ? zoomScale_ : 1;
    CGPoint inTarget{(anchor.x - frame.minX()) / old, (anchor.y - frame.minY()) / old};
    CGPoint offset = contentOffset();
    return {offset.x + inTarget.x * scale - anchor.x, offset.y + inTarget.y * scale - anchor.y};
}

void ScrollView::zoom(const std::shared_ptr<View>& target, double scale, const std::function<CGPoint()>& offset,
                      bool animated) {
    // Scaling has to come first because it updates the content size that clampedOffset measures
    // against; the other way round, the offset would be cut to the old range. The lambda captures
    // locals by reference, so it must run before zoom returns.
    auto apply = [&] {
        scaleZoomingView(*target, scale);
        setContentOffset(clampedOffset(offset()));
    };
    if (!animated) {
        ++motion_;
        apply();
        notify([this](ScrollViewDelegate& d) { d.scrollViewDidZoom(*this); });
        return;
    }
    unsigned generation = ++motion_;
    decelerating_ = false;
    auto weak = std::weak_ptr<ScrollView>(std::static_pointer_cast<ScrollView>(shared_from_this()));
    // Held weakly so that a pending end doesn't keep a removed view alive. If the view is gone by
    // then, the delegate gets a null view.
    std::weak_ptr<View> zoomed = target;
    View::animate(scrollAnimationDuration, apply, [weak, zoomed, generation](bool) {
        auto self = weak.lock();
        if (!self || self->motion_ != generation) return;
        auto view = zoomed.lock();
        self->notify([&](ScrollViewDelegate& d) { d.scrollViewDidEndZooming(*self, view.get(), self->zoomScale_); });
    });
    notify([this](ScrollViewDelegate& d) { d.scrollViewDidZoom(*this); });
}

void ScrollView::setZoomScale(double scale, bool animated) {
    // std::clamp needs ordered limits, so the upper one is raised to the minimum when it lies
    // below it: limits of 2 and 1 give a scale of 2.
    scale = std::clamp(scale, minimumZoomScale, std::fmax(minimumZoomScale, maximumZoomScale));
    if (scale == zoomScale_) return;
    auto target = zoomingView();
    if (!target) return;  // nothing to zoom: the scale stays
    CGRect visible = bounds();
    // The bounds origin is the offset, so this middle is already in the coordinates offsetKeeping
    // expects.
    CGPoint middle{visible.midX(), visible.midY()};
    CGPoint offset = offsetKeeping(*target, middle, scale);
    zoom(target, scale, [offset] { return offset; }, animated);
}

void ScrollView::zoomToRect(const CGRect& rect, bool animated) {
    auto target = zoomingView();
    // An empty rect would make the divisions below divide by zero.
    if (!target || rect.width() <= 0 || rect.height() <= 0) return;
    CGSize size = bounds().size;
    // The smaller ratio lets the whole rect fit: in a 300 by 600 view a 100 by 100 rect gives
    // ratios of 3 and 6, and 3 is used.
    double scale = std::clamp(std::fmin(size.width / rect.width(), size.height / rect.height()), minimumZoomScale,
                              std::fmax(minimumZoomScale, maximumZoomScale));
    CGPoint middle{rect.midX() * scale - size.width / 2, rect.midY() * scale - size.height / 2};
    zoom(target, scale, [middle] { return middle; }, animated);
}

// zooming_ links the phases. It is set only when the pinch begins with a view to zoom; otherwise
// the later moves and the end are ignored and send no events.
void ScrollView::pinched() {
    auto target = zoomingView();
    switch (pinch_->state()) {
    case GestureState::began:
        if (!target) return;
        ++motion_;
        decelerating_ = false;
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        notify([&](ScrollViewDelegate& d) { d.scrollViewWillBeginZooming(*this, target.get()); });
        [[fallthrough]];
    case GestureState::changed: {
        if (!target || !zooming_) return;
        // The recognizer's scale is applied to the scale at the pinch's start, not to the current
        // one, so moves don't compound: a start of 1.5 and a pinch of 2 give 3, then the limits
        // apply.
        double scale = std::clamp(pinchStartScale_ * pinch_->scale(), minimumZoomScale,
                                  std::fmax(minimumZoomScale, maximumZoomScale));
        // Once the pinch is held at a limit, further moves change neither the scale nor the offset
        // and send nothing.
        if (scale == zoomScale_) return;
        CGPoint offset = offsetKeeping(*target, pinch_->location(this), scale);
        scaleZoomingView(*target, scale);
        setContentOffset(clampedOffset(offset));
        notify([this](ScrollViewDelegate& d) { d.scrollViewDidZoom(*this); });
        break;
    }
    case GestureState::ended:
    case GestureState::cancelled:
        if (!zooming_) return;
        zooming_ = false;
        notify([&](ScrollViewDelegate& d) { d.scrollViewDidEndZooming(*this, target.get(), zoomScale_); });
        break;
    default: break;
    }
}

// Made on first use. Only its left and top are pinned here; its size has to come from the
// constraints of the content. The constants start at the current offset because setContentOffset
// updates them only once they exist.
const std::shared_ptr<LayoutGuide>& ScrollView::contentLayoutGuide() {
    if (!contentGuide_) {
        contentGuide_ = LayoutGuide::make();
        contentGuide_->identifier = "ContentLayoutGuide";
        addLayoutGuide(contentGuide_);
        CGPoint offset = contentOffset();
        contentGuideLeft_ = contentGuide_->leftAnchor().equalTo(leftAnchor(), -offset.x);
        contentGuideTop_ = contentGuide_->topAnchor().equalTo(topAnchor(), -offset.y);
        LayoutConstraint::activate({contentGuideLeft_, contentGuideTop_});
    }
    return contentGuide_;
}

const std::shared_ptr<LayoutGuide>& ScrollView::frameLayoutGuide() {
    if (!frameGuide_) {
        frameGuide_ = LayoutGuide::make();
        frameGuide_->identifier = "FrameLayoutGuide";
        addLayoutGuide(frameGuide_);
        LayoutConstraint::activate({frameGuide_->leftAnchor().equalTo(leftAnchor()),
                                    frameGuide_->topAnchor().equalTo(topAnchor()),
                                    frameGuide_->widthAnchor().equalTo(widthAnchor()),
                                    frameGuide_->heightAnchor().equalTo(heightAnchor())});
    }
    return frameGuide_;
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    // Read after the base class's layout pass, which settles the guide's frame. Once a content
    // guide exists, its size replaces a content size set by hand at the next layout.
    if (contentGuide_) setContentSize(contentGuide_->layoutFrame().size);
    // A zoomed view that changed size keeps its scale; the content size follows it.
    if (zoomScale_ != 1)
        if (auto target = zoomingView()) scaleZoomingView(*target, zoomScale_);
}

// Tokens count upwards and aren't handed out again after a removal. The listener is held strongly
// until removed and must not be null, since notify dereferences it.
int ScrollView::addListener(std::shared_ptr<ScrollViewDelegate> listener) {
    int token = nextListener_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void ScrollView::removeListener(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

// The view keeps itself alive for the whole round, because a callback may drop the last outside
// reference to it.
void ScrollView::notify(const std::function<void(ScrollViewDelegate&)>& event) {
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) event(*d);
    // Iterating over a copy lets callbacks add or remove listeners without invalidating the loop.
    // A listener added during an event first hears the next one, and the check against the live
    // list skips one removed before its turn.
    auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) {
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [t = token](const auto& e) { return e.first == t; });
        if (still) event(*listener);
    }
}

// Returns true only when a scroll starts: not when disabled, refused by the delegate or already at
// the top. The top is the minimum offset, so it includes the adjusted inset, and the horizontal
// position is kept.
bool ScrollView::scrollToTop() {
    if (!scrollsToTop) return false;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    CGPoint top{contentOffset().x, minimumContentOffset().y};
    if (top == contentOffset()) return false;
    unsigned generation = ++motion_;
    auto weak = std::weak_ptr<ScrollView>(std::static_pointer_cast<ScrollView>(shared_from_this()));
    View::animate(scrollAnimationDuration, [&] { setContentOffset(top); }, [weak, generation](bool) {
        auto self = weak.lock();
        if (!self || self->motion_ != generation) return;
        self->notify([&](ScrollViewDelegate& d) { d.scrollViewDidScrollToTop(*self); });
    });
    return true;
}

// Dragging -----------------------------------------------------------------------------------------

void ScrollView::panned() {
    const GestureState state = pan_->state();
    if (state == GestureState::began) {
        // The finger has already moved when the pan begins, so the touch's start is its location
        // less the translation: at (120, 300) after moving (12, 0) it is (108, 300).
        CGPoint t = pan_->translation(this), at = pan_->location(this);
        nestedDrag_ = beginsNestedDrag({at.x - t.x, at.y - t.y}, t);
    }
    // The choice made at the beginning holds for the whole gesture, and a nested drag skips the
    // dragging flags and events below. Being cancelled or failing reaches the subclass as an end
    // with no velocity.
    if (nestedDrag_) {
        if (state == GestureState::began || state == GestureState::changed) nestedDragMoved(pan_->translation(this));
        else if (state == GestureState::ended) nestedDragEnded(pan_->velocity(this));
        else if (state == GestureState::cancelled || state == GestureState::failed) nestedDragEnded({0, 0});
        if (state != GestureState::began && state != GestureState::changed) nestedDrag_ = false;
        return;
    }
    switch (state) {
    case GestureState::began: {
        ++motion_;
        decelerating_ = false;
        tracking_ = dragging_ = true;
        // Moves are computed from this offset and the total translation, so rounding and bouncing
        // don't build up. Paging also uses it to find the page the drag started on.
        dragStartOffset_ = contentOffset();
        if (keyboardDismissMode == KeyboardDismissMode::onDrag) endEditing(true);
        notify([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
        [[fallthrough]];
    }
    case GestureState::changed: {
        CGPoint t = pan_->translation(this);
        CGPoint proposed{scrollsHorizontally() ? dragStartOffset_.x - t.x : dragStartOffset_.x,
                         scrollsVertically() ? dragStartOffset_.y - t.y : dragStartOffset_.y};
        CGPoint clamped = clampedOffset(proposed);
        // Past the ends the content follows the finger at half speed when it bounces, not at all
        // otherwise.
        double factor = bounces ? 0.5 : 0;
        // With a maximum of 400 and a proposed offset of 460, the content goes to 430 when it
        // bounces and stays at 400 when it doesn't.
        setContentOffset({clamped.x + (proposed.x - clamped.x) * factor, clamped.y + (proposed.y - clamped.y) * factor});
        break;
    }
    case GestureState::ended: {
        CGPoint v = pan_->velocity(this);
        // The sign flips because a finger moving up or left makes the offset grow. An axis that
        // doesn't scroll gets no velocity.
        finishDrag({scrollsHorizontally() ? -v.x : 0, scrollsVertically() ? -v.y : 0});
        break;
    }
    case GestureState::cancelled:
    case GestureState::failed:
        // A pan may fail without having begun a drag, and then no end events may be sent.
        if (dragging_) finishDrag({0, 0});
        break;
    default: break;
    }
}

CGPoint ScrollView::restingOffset(CGPoint velocity) const {
    CGPoint offset = contentOffset();
    if (isPagingEnabled) {
        CGSize page = bounds().size;
        // Pages are counted from the minimum offset. With pages of 300, a minimum of 0, a start at
        // 300 and the content now at 380, a speed of 500 points per second goes to page 2, offset
        // 600; a speed of 50 rounds back to page 1, offset 300. The clamp keeps the result within
        // the content at either end.
        auto snap = [](double at, double start, double speed, double size, double min, double max) {
            if (size <= 0) return at;
            double index = std::round((at - min) / size);
            double startIndex = std::round((start - min) / size);
            // A flick turns one page in its direction, never more.
            if (speed > 200) index = startIndex + 1;
            else if (speed < -200) index = startIndex - 1;
            return std::clamp(min + index * size, min, max);
        };
        CGPoint min = minimumContentOffset(), max = maximumContentOffset();
        return {snap(offset.x, dragStartOffset_.x, velocity.x, page.width, min.x, max.x),
                snap(offset.y, dragStartOffset_.y, velocity.y, page.height, min.y, max.y)};
    }
    // Sums a speed that shrinks by the rate each millisecond: rate / (1 - rate) is the geometric
    // series, and the 1000 converts from points per second. At 0.998 this is 0.499, so 1000 points
    // per second travels 499 points. The rate must be below 1.
    double travel = decelerationRate / (1 - decelerationRate) / 1000;
    return clampedOffset({offset.x + velocity.x * travel, offset.y + velocity.y * travel});
}

// The target is passed by reference and may be replaced by the delegate or a listener; it isn't
// clamped again afterwards. dragging_ is still true during that event and false by the time the
// drag's end is reported.
void ScrollView::finishDrag(CGPoint velocity) {
    tracking_ = false;
    CGPoint target = restingOffset(velocity);
    CGPoint perMillisecond{velocity.x / 1000, velocity.y / 1000};
    notify([&](ScrollViewDelegate& d) { d.scrollViewWillEndDragging(*this, perMillisecond, target); });
    dragging_ = false;
    // Compared after the callbacks have had their say, so a target set to the current offset ends
    // the drag without any deceleration events.
    bool decelerate = !(target == contentOffset());
    notify([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
    if (!decelerate) return;
    unsigned generation = ++motion_;
    decelerating_ = true;
    notify([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
    setContentOffset(target);
    double seconds = scrollAnimationDuration;
    double speed = std::hypot(perMillisecond.x, perMillisecond.y);
    // Solves speed * rate^n = restingSpeed for n milliseconds: 1 point per millisecond at 0.998
    // takes about 2300, or 2.3 seconds. Paging, slow releases and rates outside 0 to 1, where the
    // logarithm gives no usable time, keep the fixed duration.
    if (!isPagingEnabled && speed > restingSpeed && decelerationRate > 0 && decelerationRate < 1)
        seconds = std::clamp(std::log(restingSpeed / speed) / std::log(decelerationRate) / 1000, scrollAnimationDuration,
                             longestDeceleration);
    auto weak = std::weak_ptr<ScrollView>(std::static_pointer_cast<ScrollView>(shared_from_this()));
    foundation::DispatchQueue::main()->asyncAfter(seconds, [weak, generation] {
        if (auto self = weak.lock()) self->endDeceleration(generation);
    });
}

void ScrollView::endDeceleration(unsigned generation) {
    // A drag, scroll or zoom started since then has changed motion_, so this timer belongs to a
    // motion that was cut short.
    if (motion_ != generation || !decelerating_) return;
    decelerating_ = false;
    notify([this](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
}

// Lists only what differs from the usual state: an enabled view at offset zero gives an empty
// list, and one scrolled down by 120.5 gives "offset 0,120.5".
std::vector<std::string> ScrollView::outlineStates() const {
    std::vector<std::string> states;
    CGPoint offset = contentOffset();
    if (offset.x != 0 || offset.y != 0) states.push_back("offset " + number(offset.x) + "," + number(offset.y));
    if (!scrollEnabled_) states.push_back("not scrollable");
    return states;
}

}  // namespace ui
