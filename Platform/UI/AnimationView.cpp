/*
 * Plays a vector animation by working out its frame from the clock on request, with no tick per
 * frame. A play call builds a Run, start parks it until the layer is shown, and scheduleEnd then
 * queues the end of a finite run on the main queue. Progress is counted in frames played, loops
 * included, and frameAt folds that count back into the segment. Starting, rescheduling and ending
 * raise generation_, so callbacks queued earlier no longer match and do nothing.
 */
#include "Platform/UI/AnimationView.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"

namespace ui {
AnimationView::AnimationView(std::shared_ptr<VectorAnimation> animation) : animation_(std::move(animation)) {
    if (animation_) frame_ = animation_->startFrame();
}

AnimationView::~AnimationView() {
    if (observing_) foundation::NotificationCenter::defaultCenter()->removeObserver(this);
}

void AnimationView::setAnimation(std::shared_ptr<VectorAnimation> animation) {
    // Done while the old animation is still set, because the frame to stop at is worked out with
    // its frame rate.
    if (playing_) end(false, false);
    // A run saved for the foreground counts in the old animation's frames, so it must not resume
    // on the new one.
    saved_.reset();
    animation_ = std::move(animation);
    frame_ = animation_ ? animation_->startFrame() : 0;
    invalidateIntrinsicContentSize();
}

void AnimationView::setAnimationSpeed(double speed) {
    if (playing_ && !parked_) {
        // Carry on from where the run is, at the new speed.
        run_.elapsedAtStart = elapsed();
        // The frames above were taken with the old start time and speed, so both may change only
        // now. One second at speed 1 and 30 frames a second is kept as 30 frames.
        run_.startedAt = foundation::monotonicNow();
        speed_ = speed;
        scheduleEnd();
        return;
    }
    speed_ = speed;
}

void AnimationView::play(Completion completion) {
    if (!animation_) return;
    playFrames(animation_->startFrame(), animation_->endFrame(), std::nullopt, std::move(completion));
}

void AnimationView::play(double fromProgress, double toProgress, std::optional<LoopMode> mode, Completion completion) {
    if (!animation_) return;
    playFrames(animation_->frame(fromProgress), animation_->frame(toProgress), mode, std::move(completion));
}

void AnimationView::playFrames(double fromFrame, double toFrame, std::optional<LoopMode> mode, Completion completion) {
    foundation::assertOnMain("AnimationView::play");
    if (!animation_) return;
    // Read before the old run ends and is replaced, since this position decides where the new one
    // picks up.
    double current = currentFrame();
    if (playing_) end(false, false);
    saved_.reset();
    Run run;
    run.from = fromFrame;
    run.to = toFrame;
    run.loop = mode.value_or(loopMode);
    run.completion = std::move(completion);
    // A frame strictly inside the segment is where the run picks up.
    double low = std::min(fromFrame, toFrame), high = std::max(fromFrame, toFrame);
    // At frame 20, a run from 0 to 60 starts 20 frames in, while one from 60 to 0 starts 40 frames
    // in. At or beyond either end it starts from fromFrame.
    if (current > low && current < high) run.elapsedAtStart = std::fabs(current - fromFrame);
    start(std::move(run));
}

void AnimationView::start(Run run) {
    observeApplication();
    run_ = std::move(run);
    playing_ = true;
    // As a hidden view's layer animations do, a run started while nobody can see it waits: its time
    // (and its completion) starts once the view is shown.
    parked_ = true;
    const unsigned generation = ++generation_;
    // The weak pointer lets the view go away while it waits to be shown, and the generation drops
    // the callback if the run was ended or replaced meanwhile.
    std::weak_ptr<AnimationView> weak = weakAs<AnimationView>();
    layer()->startWhenShown([weak, generation] {
        auto self = weak.lock();
        if (!self || !self->playing_ || self->generation_ != generation) return;
        self->parked_ = false;
        self->run_.startedAt = foundation::monotonicNow();
        self->scheduleEnd();
    });
}

double AnimationView::elapsed() const {
    if (!playing_ || !animation_) return 0;
    if (parked_) return run_.elapsedAtStart;
    // Half a second at speed 2 and 30 frames a second adds 30 frames. The sum can pass the run's
    // length before the queued end arrives; frameAt holds it at the final frame.
    return run_.elapsedAtStart + (foundation::monotonicNow() - run_.startedAt) * speed_ * animation_->frameRate();
}

// For a segment of 60 frames, repeat with count 2 gives 120 and repeatBackwards with count 2 gives
// 240, as each pass goes there and back.
double AnimationView::runLength(const Run& run) const {
    double segment = std::fabs(run.to - run.from);
    switch (run.loop.kind) {
    case LoopMode::Kind::playOnce: return segment;
    case LoopMode::Kind::repeat: return segment * run.loop.count;
    case LoopMode::Kind::repeatBackwards: return 2 * segment * run.loop.count;
    default: return std::numeric_limits<double>::infinity();
    }
}

double AnimationView::frameAt(const Run& run, double e) const {
    double segment = std::fabs(run.to - run.from);
    double direction = run.to >= run.from ? 1 : -1;
    // An empty segment would otherwise reach fmod with a divisor of 0.
    if (segment <= 0) return run.from;
    double into = 0;
    bool reverses = run.loop.kind == LoopMode::Kind::autoReverse || run.loop.kind == LoopMode::Kind::repeatBackwards;
    double length = runLength(run);
    if (e >= length) {
        // Settled apart from the modulo below, which would turn the end of a repeat run back into
        // its first frame.
        into = reverses ? 0 : segment;
    } else if (reverses) {
        // With a segment of 60, 80 frames played lie past the turn and give 120 - 80 = 40, on the
        // way back.
        double cycle = std::fmod(e, 2 * segment);
        into = cycle <= segment ? cycle : 2 * segment - cycle;
    } else if (run.loop.kind == LoopMode::Kind::playOnce) {
        into = e;
    } else {
        into = std::fmod(e, segment);
    }
    return run.from + direction * into;
}

void AnimationView::scheduleEnd() {
    unsigned generation = ++generation_;
    double length = runLength(run_);
    // With no end to wait for nothing is queued, but the new generation has already cancelled an
    // end queued before.
    if (!std::isfinite(length) || !animation_ || speed_ <= 0) return;
    // With 120 frames in all, 30 played, speed 2 and 30 frames a second, 90 / 60 = 1.5 s remain.
    // The lower bound covers a run already past its length.
    double seconds = std::max(0.0, (length - run_.elapsedAtStart) / (speed_ * animation_->frameRate()));
    std::weak_ptr<AnimationView> weak = weakAs<AnimationView>();
    foundation::DispatchQueue::main()->asyncAfter(seconds, [weak, generation] {
        auto self = weak.lock();
        if (self && self->playing_ && self->generation_ == generation) self->end(true, true);
    });
}

void AnimationView::end(bool finished, bool toEnd) {
    double frame = currentFrame();
    // The queued call may come late, so the final frame is taken from the length, not the clock.
    // An endless run forced to finish has infinite length and lands on its last frame, or its
    // first if it reverses.
    if (toEnd) frame = frameAt(run_, runLength(run_));
    frame_ = frame;
    playing_ = false;
    parked_ = false;
    ++generation_;
    // Called last, with the view already stopped, so a completion that starts a new run does not
    // have it overwritten here.
    auto completion = std::move(run_.completion);
    run_.completion = nullptr;
    if (completion) completion(finished);
}

void AnimationView::pause() {
    if (!playing_) return;
    end(false, false);
}

void AnimationView::stop() {
    saved_.reset();
    if (playing_) end(false, false);
    // Set after end, which stores the frame the run had reached.
    frame_ = animation_ ? animation_->startFrame() : 0;
}

double AnimationView::currentFrame() const { return playing_ ? frameAt(run_, elapsed()) : frame_; }

void AnimationView::setCurrentFrame(double frame) {
    if (playing_) end(false, false);
    frame_ = frame;
}

double AnimationView::currentProgress() const { return animation_ ? animation_->progress(currentFrame()) : 0; }

void AnimationView::setCurrentProgress(double progress) {
    if (animation_) setCurrentFrame(animation_->frame(progress));
}

double AnimationView::currentTime() const {
    return animation_ ? (currentFrame() - animation_->startFrame()) / animation_->frameRate() : 0;
}

CGSize AnimationView::intrinsicContentSize() const {
    if (!animation_) return {noIntrinsicMetric, noIntrinsicMetric};
    return animation_->size();
}

std::vector<std::string> AnimationView::outlineStates() const {
    if (!animation_) return {"empty"};
    return {playing_ ? "playing" : "paused"};
}

// The application's background and foreground ----------------------------------------------------------

void AnimationView::observeApplication() {
    // Registered at the first start and kept until the destructor, so later runs do not add the
    // observers again.
    if (observing_) return;
    observing_ = true;
    auto center = foundation::NotificationCenter::defaultCenter();
    auto self = sharedAs<AnimationView>();
    center->addObserver(self, &AnimationView::enteredBackground, foundation::UIApplicationDidEnterBackgroundNotification);
    center->addObserver(self, &AnimationView::enteringForeground, foundation::UIApplicationWillEnterForegroundNotification);
}

void AnimationView::enteredBackground() {
    if (!playing_) return;
    switch (backgroundBehavior) {
    case BackgroundBehavior::stop: stop(); break;
    case BackgroundBehavior::pause: pause(); break;
    case BackgroundBehavior::forceFinish: end(true, true); break;
    case BackgroundBehavior::pauseAndRestore: {
        // Keep the run (and its completion) to carry on with later.
        Run saved = run_;
        // Both the frames played and the current frame are read while playing_ is still true;
        // afterwards they would no longer follow the run.
        saved.elapsedAtStart = elapsed();
        frame_ = currentFrame();
        playing_ = false;
        parked_ = false;
        // Cancels the queued end. end() is not used here because it would report false to the
        // completion, which the saved run still carries.
        ++generation_;
        run_.completion = nullptr;
        saved_ = std::move(saved);
        break;
    }
    }
}

void AnimationView::enteringForeground() {
    if (!saved_) return;
    // Playing, stopping or changing the animation in the meantime clears saved_. The resumed run
    // parks again until shown and continues from its saved frame count.
    Run run = std::move(*saved_);
    saved_.reset();
    start(std::move(run));
}

}  // namespace ui
