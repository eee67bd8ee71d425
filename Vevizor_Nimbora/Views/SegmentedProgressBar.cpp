/*
 * Draws a row of tracks, each holding a fill view whose width is the progress, and widens the
 * current fill from the clock. Layout reads the data source once and fixes the tracks. Afterwards
 * a repeating timer calls animationTimerMethod, which hands over to advanceProgress unless paused.
 * Both share currentIndex_, lastTick_ and the fill views with the navigation methods. Those set
 * widths and the index first, then either tick at once or start the timer. The delegate hears of a
 * segment when a tick fills it, not when the owner skips it.
 */
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"

#include <algorithm>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Timer.hpp"

namespace vevizor {

using foundation::CGFloat;
using foundation::CGRect;

namespace {
const ui::Color systemRed(1, 59.0 / 255, 48.0 / 255);
}

std::shared_ptr<SegmentedProgressBar> SegmentedProgressBar::make(const CGRect& frame,
                                                                 std::weak_ptr<SegmentedProgressBarDelegate> delegate,
                                                                 std::weak_ptr<SegmentedProgressBarDataSource> dataSource) {
    return std::make_shared<SegmentedProgressBar>(frame, std::move(delegate), std::move(dataSource));
}

// Layout runs inside the constructor, where a virtual call still reaches this class's own
// sourceValues() and not an override. That is why dataSource must be set in the initializer list
// first, and why a variant uses the other constructor.
SegmentedProgressBar::SegmentedProgressBar(const CGRect& frame, std::weak_ptr<SegmentedProgressBarDelegate> delegate,
                                           std::weak_ptr<SegmentedProgressBarDataSource> dataSource)
    : View(frame), delegate(std::move(delegate)), dataSource(std::move(dataSource)) {
    layoutSegments();
}

// Leaves the bar without segments and with empty delegate and dataSource. Until the variant calls
// layoutSegments(), ticks and navigation find nothing to move.
SegmentedProgressBar::SegmentedProgressBar(const CGRect& frame, LaidOutLater) : View(frame) {}

SegmentedProgressBar::~SegmentedProgressBar() = default;

// Asks the source anew on each call, so a changed duration takes effect at the next tick, while
// count, gap, colours and corners shape the views only at layout.
std::optional<SegmentedProgressBar::Values> SegmentedProgressBar::sourceValues() const {
    auto source = dataSource.lock();
    if (!source) return std::nullopt;
    return Values{source->numberOfSegments(), source->segmentDuration(), source->paddingBetweenSegments(),
                  source->trackColor(), source->progressColor(), source->roundCornerType()};
}

void SegmentedProgressBar::tellSegmentFilled(int64_t index, bool isLast) {
    if (auto listener = delegate.lock()) listener->segmentedProgressBarFinished(index, isLast);
}

// Gives -1 without a source. No segment then counts as the last, and the bar stops after the one
// it is filling.
int64_t SegmentedProgressBar::lastIndex() const {
    auto values = sourceValues();
    return values ? values->count - 1 : -1;
}

// Appends to segments_ and to the subviews without clearing either, so it must run once per bar.
void SegmentedProgressBar::layoutSegments() {
    const auto values = sourceValues();
    const CGFloat width = frame().size.width, height = frame().size.height;
    const CGFloat padding = values ? values->gap : 5;
    const int64_t count = values ? values->count : 0;
    // No segments: nothing to divide among.
    if (!values || count <= 0) return;
    // The gaps lie between segments, one fewer than the segments. A width of 320 with 4 segments
    // and a gap of 5 gives (320 - 15) / 4 = 76.25, and the second track starts at 81.25.
    segmentMaxWidth_ = (width - padding * static_cast<CGFloat>(count - 1)) / static_cast<CGFloat>(count);
    const ui::Color track = values->track, fill = values->fill;
    const SGCornerType corners = values->corners;
    for (int64_t i = 0; i < count; ++i) {
        auto trackView = ui::View::make(CGRect(static_cast<CGFloat>(i) * (segmentMaxWidth_ + padding), 0, segmentMaxWidth_, height));
        trackView->setClipsToBounds(true);
        trackView->setUserInteractionEnabled(false);
        trackView->setBackgroundColor(track);
        if (corners.kind != SGCornerType::Kind::none) {
            trackView->setClipsToBounds(true);
            trackView->layer()->setCornerRadius(corners.cornerRadius);
            trackView->layer()->borderWidth = 0;
            trackView->layer()->borderColor.reset();
        }
        addSubview(trackView);
        // The fill sits inside the track at zero width, so the track's clipping also cuts it to
        // the rounded corners.
        auto fillView = ui::View::make(CGRect(0, 0, 0, height));
        fillView->setClipsToBounds(true);
        fillView->setUserInteractionEnabled(false);
        fillView->setBackgroundColor(fill);
        trackView->addSubview(fillView);
        segments_.push_back(fillView);
    }
}

// Replaces timer_ without invalidating an earlier one, so callers first make sure that none is
// running.
void SegmentedProgressBar::startTimer() {
    lastTick_ = foundation::monotonicNow();
    timer_ = foundation::Timer::scheduledTimer(0.01, sharedAs<SegmentedProgressBar>(),
                                               &SegmentedProgressBar::animationTimerMethod, true);
}

double SegmentedProgressBar::takeElapsed() {
    const double now = foundation::monotonicNow();
    // A clock that has not moved on gives 0, so a fill can't shrink.
    const double elapsed = now > lastTick_ ? now - lastTick_ : 0;
    lastTick_ = now;
    return elapsed;
}

void SegmentedProgressBar::resume() {
    // Only a real pause moves the mark. Doing it on a running bar would lose the time since the
    // last tick.
    if (isPaused_) lastTick_ = foundation::monotonicNow();
    isPaused_ = false;
}

void SegmentedProgressBar::stopTimer() {
    if (timer_) timer_->invalidate();
    // Clearing the pointer is what makes isRunning() false and lets start() create a new timer.
    timer_ = nullptr;
}

void SegmentedProgressBar::start() {
    if (!timer_) startTimer();
}

void SegmentedProgressBar::animationTimerMethod() {
    if (isPaused_) {
        // The result is dropped on purpose: moving lastTick_ along keeps paused time out of the
        // next step.
        takeElapsed();
        return;
    }
    advanceProgress();
}

// The index is not checked here, so callers must pass one that lies within segments_.
void SegmentedProgressBar::setWidth(int64_t index, CGFloat width) {
    auto& fill = segments_[static_cast<size_t>(index)];
    CGRect frame = fill->frame();
    frame.size.width = width;
    fill->setFrame(frame);
}

// One tick: widens the current fill, and once it is full reports it, then waits, moves on or
// stops. Without a source it goes on with a duration of 5 seconds.
void SegmentedProgressBar::advanceProgress() {
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int64_t>(segments_.size())) return;
    const auto values = sourceValues();
    const double duration = values ? values->duration : 5;
    const double elapsed = takeElapsed();
    // A duration that is not positive fills the segment on this tick rather than dividing by it.
    const CGFloat step = duration > 0 ? segmentMaxWidth_ * elapsed / duration : segmentMaxWidth_;
    // With a full width of 100 and a duration of 5 s, a tick after 0.01 s adds 0.2. If a late tick
    // reaches 102, the width stops at 100 and the overshoot is 2 / 100 * 5 = 0.1 s.
    const CGFloat reached = segments_[static_cast<size_t>(currentIndex_)]->frame().size.width + step;
    const CGFloat width = std::min(reached, segmentMaxWidth_);
    // The time of a late tick beyond the full segment belongs to the next one.
    const double overshoot = duration > 0 && segmentMaxWidth_ > 0 && reached > segmentMaxWidth_
                                 ? (reached - segmentMaxWidth_) / segmentMaxWidth_ * duration
                                 : 0;
    setWidth(currentIndex_, width);
    // The sum of the clock's steps may fall short of the duration by a rounding error.
    if (width < segmentMaxWidth_ * (1 - 1e-9)) return;
    setWidth(currentIndex_, segmentMaxWidth_);
    const int64_t finished = currentIndex_;
    // The delegate is told before the index moves, so currentIndex() still answers the finished
    // segment during the call.
    tellSegmentFilled(finished, finished == lastIndex());
    if (waitsAfterEachSegment()) {
        stopTimer();
        return;
    }
    if (currentIndex_ < lastIndex() && currentIndex_ + 1 < static_cast<int64_t>(segments_.size())) {
        ++currentIndex_;
        // The next segment may still hold an old fill, for example after setProgressManually()
        // went back to an earlier one.
        setWidth(currentIndex_, 0);
        // Moving the mark back makes the next tick count the overshoot for the new segment.
        lastTick_ -= overshoot;
    } else {
        stopTimer();
    }
}

void SegmentedProgressBar::continueFilling() {
    if (timer_)
        advanceProgress();
    else
        startTimer();
}

// Does nothing on the last segment or on an empty bar. Otherwise the current segment jumps to full
// without a report of its own, and a paused bar runs again.
void SegmentedProgressBar::nextSegment() {
    if (currentIndex_ >= static_cast<int64_t>(segments_.size()) - 1) return;
    isPaused_ = true;
    setWidth(currentIndex_, segmentMaxWidth_);
    ++currentIndex_;
    isPaused_ = false;
    continueAfterNextSegment();
}

// Empties both the segment it leaves and the one it returns to, so the earlier one plays from its
// beginning. On the first segment it does nothing.
void SegmentedProgressBar::previousSegment() {
    if (currentIndex_ < 1) return;
    isPaused_ = true;
    setWidth(currentIndex_, 0);
    --currentIndex_;
    setWidth(currentIndex_, 0);
    isPaused_ = false;
    continueFilling();
}

void SegmentedProgressBar::restartCurrentSegment() {
    // setWidth() would index an empty vector without this check.
    if (segments_.empty()) return;
    isPaused_ = true;
    setWidth(currentIndex_, 0);
    isPaused_ = false;
    continueFilling();
}

void SegmentedProgressBar::reset() {
    isPaused_ = true;
    stopTimer();
    // The source's count may have changed since layout, so the smaller number keeps the loop
    // inside segments_.
    const int64_t counted = std::min(lastIndex() + 1, static_cast<int64_t>(segments_.size()));
    for (int64_t i = 0; i < counted; ++i) setWidth(i, 0);
    currentIndex_ = 0;
    isPaused_ = false;
}

void SegmentedProgressBar::restart() {
    // reset() has dropped the old timer, so starting here can't leave two of them ticking.
    reset();
    startTimer();
}

void SegmentedProgressBar::setProgressManually(int64_t index, double progressPercentage) {
    // A bad index is ignored before the timer is touched, so a running bar keeps running.
    if (index < 0 || index >= static_cast<int64_t>(segments_.size())) return;
    stopTimer();
    currentIndex_ = index;
    // For example, 50 with a full width of 76.25 gives 38.125. Other segments keep their fill, and
    // a later start() goes on from this width.
    setWidth(index, std::min(progressPercentage, 100.0) * segmentMaxWidth_ / 100);
}

}  // namespace vevizor
