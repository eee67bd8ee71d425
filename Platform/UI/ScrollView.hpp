#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/View.hpp"

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

enum class ContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };
enum class KeyboardDismissMode { none, onDrag, interactive };
enum class IndicatorStyle { defaultStyle, black, white };

// Told of scrolling. The order for a drag: willBeginDragging, didScroll per move, willEndDragging
// (which may change the target), didEndDragging(willDecelerate), then, when the content moves on,
// willBeginDecelerating, didScroll and, once the deceleration's time has passed on the clock,
// didEndDecelerating. An animated setContentOffset ends with didEndScrollingAnimation.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // `velocity` in points per millisecond, positive when the content moves towards its end.
    virtual void scrollViewWillEndDragging(ScrollView&, CGPoint velocity, CGPoint& targetContentOffset) {
        (void)velocity, (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZooming(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* view) { (void)view; }
    virtual void scrollViewDidEndZooming(ScrollView&, View* view, double scale) { (void)view, (void)scale; }
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
    virtual void scrollViewDidChangeAdjustedContentInset(ScrollView&) {}
};

// A view whose bounds origin is the content offset. Drags come from its pan recognizer (driven by
// the interaction API's touches); decelerations and animated scrolls put the content at its resting
// offset at once and report their end once their time has passed on the clock, as animations do.
class ScrollView : public View {
public:
    explicit ScrollView(const CGRect& frame = CGRect());
    ~ScrollView() override;
    static std::shared_ptr<ScrollView> make(const CGRect& frame = CGRect()) { return std::make_shared<ScrollView>(frame); }

    // Seconds an animated setContentOffset takes; paging snaps take the same.
    static constexpr double scrollAnimationDuration = 0.3;
    static constexpr double decelerationRateNormal = 0.998;
    static constexpr double decelerationRateFast = 0.99;

    CGSize contentSize() const { return contentSize_; }
    virtual void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    // Scrolls the least distance that shows `rect` (content coordinates).
    void scrollRectToVisible(const CGRect& rect, bool animated);

    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    // The content inset plus the safe area the adjustment behaviour adds.
    EdgeInsets adjustedContentInset() const;
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior);
    EdgeInsets verticalScrollIndicatorInsets, horizontalScrollIndicatorInsets;
    // Both indicator insets at once.
    void setScrollIndicatorInsets(const EdgeInsets& insets) {
        verticalScrollIndicatorInsets = horizontalScrollIndicatorInsets = insets;
    }

    // The smallest and largest offsets the content rests at.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    IndicatorStyle indicatorStyle = IndicatorStyle::defaultStyle;
    bool scrollsToTop = true;
    bool isDirectionalLockEnabled = false;
    bool delaysContentTouches = true;
    double decelerationRate = decelerationRateNormal;
    KeyboardDismissMode keyboardDismissMode = KeyboardDismissMode::none;

    // Zoom: the delegate's viewForZooming is scaled by a transform, its frame kept at the content's
    // origin, and the content size follows its scaled size. A pinch zooms about the point between the
    // fingers; it begins only while there is a view to zoom and the maximum exceeds the minimum. A
    // zoomable view leaves to the scroll view around it the drags it has no content for: all of them
    // while its content fits, and those going past its edge when zoomed.
    double minimumZoomScale = 1;
    double maximumZoomScale = 1;
    double zoomScale() const { return zoomScale_; }
    // About the middle of the visible area, within the limits.
    void setZoomScale(double scale, bool animated = false);
    // Scales so that `rect` (in the zoomed view's own coordinates) fills the visible area, within the
    // limits, and centres it.
    void zoomToRect(const CGRect& rect, bool animated);
    bool isZooming() const { return zooming_; }
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    // The delegate is held weakly.
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Listeners told of every delegate event after the delegate (reactive streams use these, so a
    // delegate set later does not cut them off). Returns a token for removeListener.
    int addListener(std::shared_ptr<ScrollViewDelegate> listener);
    void removeListener(int token);

    // Guides for content laid out by constraints. Constraints to the scroll view's own anchors pin
    // to its frame (the visible area); pinned to the content guide, views sit in the content and
    // scroll, and the content size follows the guide's solved size once a layout pass ran.
    const std::shared_ptr<LayoutGuide>& contentLayoutGuide();
    const std::shared_ptr<LayoutGuide>& frameLayoutGuide();

    void layoutSubviews() override;

    // A person tapping the status bar: scrolls to the top when allowed.
    bool scrollToTop();

    std::string className() const override { return "ScrollView"; }
    std::vector<std::string> outlineStates() const override;

protected:
    // Called for every change of offset (after the bounds moved), before didScroll is sent.
    virtual void contentOffsetDidChange() {}
    void safeAreaInsetsDidChange() override;
    // The offset a drag ending with `velocity` (points per second of content) comes to rest at,
    // before the delegate sees it.
    virtual CGPoint restingOffset(CGPoint velocity) const;
    // A drag a subclass takes for a part of its content that scrolls on its own (a sideways row of
    // a list): asked when a drag begins at `start` (this view's coordinates) with its first
    // `translation`; returning true gives it every move (translation from the start) and the end,
    // and this view's
    // offset stays. The end gets the finger's velocity in points per second.
    virtual bool beginsNestedDrag(CGPoint start, CGPoint translation) { return (void)start, (void)translation, false; }
    virtual void nestedDragMoved(CGPoint translation) { (void)translation; }
    virtual void nestedDragEnded(CGPoint velocity) { (void)velocity; }
    // Calls `event` on the delegate, then on each listener.
    void notify(const std::function<void(ScrollViewDelegate&)>& event);
    CGPoint clampedOffset(CGPoint offset) const;

private:
    void panned();
    void pinched();
    std::shared_ptr<View> zoomingView();
    bool isZoomable() const { return maximumZoomScale > minimumZoomScale; }
    // Whether a drag starting with `translation` has content to bring in.
    bool canScrollToward(CGPoint translation) const;
    // Scales `target` with its frame at the content's origin; the content size follows.
    void scaleZoomingView(View& target, double scale);
    // The offset that keeps `anchor` (this view's coordinates, taken before the change) over the same
    // point of `target` once it is at `scale`.
    CGPoint offsetKeeping(const View& target, CGPoint anchor, double scale) const;
    // Scale and offset together; an animated change reports its end once its time has passed.
    void zoom(const std::shared_ptr<View>& target, double scale, const std::function<CGPoint()>& offset, bool animated);
    void finishDrag(CGPoint velocity);
    void endDeceleration(unsigned generation);
    void updateAdjustedInset();
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    // Whether the content is larger than the frame less the content inset (the safe area left out).
    bool exceedsHorizontally() const;
    bool exceedsVertically() const;

    CGSize contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets adjusted_;
    ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::automatic;
    bool scrollEnabled_ = true;
    double zoomScale_ = 1;
    bool zooming_ = false;
    bool tracking_ = false, dragging_ = false, decelerating_ = false;
    bool nestedDrag_ = false;
    CGPoint dragStartOffset_;
    unsigned motion_ = 0;  // bumps when a new drag or scroll supersedes a pending end
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    double pinchStartScale_ = 1;
    std::shared_ptr<LayoutGuide> contentGuide_, frameGuide_;
    std::shared_ptr<LayoutConstraint> contentGuideLeft_, contentGuideTop_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::pair<int, std::shared_ptr<ScrollViewDelegate>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace ui
