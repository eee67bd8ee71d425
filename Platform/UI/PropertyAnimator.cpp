/*
 * Drives an animation as a fraction from 0 to 1 that can be started, paused, set by hand, stopped
 * and finished. The animation blocks run once, with the animator in a shared slot where code they
 * call can find it through current(). Nothing ticks here: while running, the fraction is worked
 * out from the clock when asked, and one delayed task on the main queue ends the run. Raising
 * generation_ makes tasks already queued out of date.
 */
#include "Platform/UI/PropertyAnimator.hpp"

#include <algorithm>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
namespace {

// A plain pointer that owns nothing, set while an animator's blocks run and put back afterwards.
PropertyAnimator*& currentAnimatorSlot() {
    static PropertyAnimator* current = nullptr;
    return current;
}


}  // namespace

std::shared_ptr<PropertyAnimator> PropertyAnimator::make(double duration, Animations animations) {
    auto animator = std::shared_ptr<PropertyAnimator>(new PropertyAnimator());
    animator->duration_ = duration;
    if (animations) animator->animations_.push_back(std::move(animations));
    return animator;
}

PropertyAnimator::~PropertyAnimator() = default;

PropertyAnimator* PropertyAnimator::current() { return currentAnimatorSlot(); }

void PropertyAnimator::addAnimations(Animations animations) {
    // Once the blocks have run, runAnimations won't run again, so a late block is applied at once.
    // Restoring the previous animator lets one animator's block use another.
    if (ran_) {
        PropertyAnimator* previous = currentAnimatorSlot();
        currentAnimatorSlot() = this;
        View::performWithoutAnimation(animations);
        currentAnimatorSlot() = previous;
    }
    animations_.push_back(std::move(animations));
}

// Records each layer once, and weakly, so the animator doesn't keep it alive. startAnimation uses
// the list to see whether anything is visible.
void PropertyAnimator::animates(Layer& layer) {
    for (const auto& known : layers_)
        if (known.lock().get() == &layer) return;
    layers_.push_back(layer.weakAs<Layer>());
}

void PropertyAnimator::addCompletion(Completion completion) { completions_.push_back(std::move(completion)); }

void PropertyAnimator::runAnimations() {
    if (ran_) return;
    // Never cleared, so starting again after a pause doesn't apply the changes a second time.
    ran_ = true;
    PropertyAnimator* previous = currentAnimatorSlot();
    currentAnimatorSlot() = this;
    for (const auto& a : animations_) View::performWithoutAnimation(a);
    currentAnimatorSlot() = previous;
}

double PropertyAnimator::fractionComplete() const {
    if (!running_ || duration_ <= 0) return fraction_;
    // The stored fraction is where this run began. Resumed at 0.25 with a duration of 2, it reads
    // 0.75 after one second.
    return std::clamp(fraction_ + (foundation::monotonicNow() - startTime_) / duration_, 0.0, 1.0);
}

void PropertyAnimator::setFractionComplete(double fraction) {
    if (running_) return;  // a running animator's fraction follows time
    runAnimations();
    if (state_ == AnimatingState::inactive) state_ = AnimatingState::active;
    fraction_ = std::clamp(fraction, 0.0, 1.0);
}

void PropertyAnimator::startAnimation(double afterDelay) {
    foundation::assertOnMain("PropertyAnimator::startAnimation");
    // A stopped animator must go through finishAnimation before it can start again.
    if (state_ == AnimatingState::stopped || running_) return;
    runAnimations();
    state_ = AnimatingState::active;
    std::weak_ptr<PropertyAnimator> weak = weakAs<PropertyAnimator>();
    int generation = ++generation_;
    auto begin = [weak, generation] {
        auto self = weak.lock();
        // A pause, stop, finish or newer start during the delay has raised the number, so this
        // start is dropped.
        if (!self || self->generation_ != generation || self->running_) return;
        self->running_ = true;
        self->startTime_ = foundation::monotonicNow();
        self->scheduleEnd();
    };
    // What nobody can see waits for nobody: with every layer it animates hidden, the run (its time
    // and its completion) starts once one of them is shown.
    auto beginShown = [weak, begin] {
        auto self = weak.lock();
        if (!self) return;
        std::vector<std::shared_ptr<Layer>> layers;
        for (const auto& layer : self->layers_)
            if (auto live = layer.lock()) layers.push_back(std::move(live));
        // Checked after the delay, not when the start was requested. With no live layers recorded,
        // the run begins right away.
        const bool allHidden = !layers.empty() && std::all_of(layers.begin(), layers.end(), [](const auto& layer) {
            return layer->isHiddenOnTheWayUp();
        });
        if (!allHidden) return begin();
        // The first layer shown begins the run; another shown while it is running is turned away
        // by the running_ test.
        for (const auto& layer : layers) layer->startWhenShown(begin);
    };
    if (afterDelay > 0) foundation::DispatchQueue::main()->asyncAfter(afterDelay, beginShown);
    else beginShown();
}

void PropertyAnimator::scheduleEnd() {
    std::weak_ptr<PropertyAnimator> weak = weakAs<PropertyAnimator>();
    int generation = generation_;
    // Only what is left is waited for: a duration of 2 resumed at 0.25 ends after 1.5 seconds.
    double remaining = duration_ * (1 - fraction_);
    foundation::DispatchQueue::main()->asyncAfter(remaining, [weak, generation] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation || !self->running_) return;
        self->running_ = false;
        self->fraction_ = 1;
        // Leaves the animator active at 1 with its completions still waiting for a call to
        // finishAnimation.
        if (self->pausesOnCompletion) return;
        self->finishAnimation(AnimatingPosition::end);
    });
}

void PropertyAnimator::pauseAnimation() {
    if (state_ == AnimatingState::stopped) return;
    runAnimations();
    // Must be read before running_ is cleared, as fractionComplete then returns the stored value
    // and the elapsed time would be lost.
    fraction_ = fractionComplete();
    running_ = false;
    ++generation_;
    state_ = AnimatingState::active;
}

void PropertyAnimator::stopAnimation(bool withoutFinishing) {
    if (state_ != AnimatingState::active) return;
    fraction_ = fractionComplete();
    running_ = false;
    ++generation_;
    state_ = AnimatingState::stopped;
    // Without finishing, the completions are dropped and the animator is inactive again. Otherwise
    // it stays stopped, with its completions kept, until finishAnimation.
    if (withoutFinishing) {
        state_ = AnimatingState::inactive;
        completions_.clear();
    }
}

void PropertyAnimator::finishAnimation(AnimatingPosition at) {
    // A completion may release the last other owner, so this keeps the animator alive until the
    // loop ends.
    auto keep = shared_from_this();
    running_ = false;
    ++generation_;
    state_ = AnimatingState::inactive;
    fraction_ = at == AnimatingPosition::end ? 1 : at == AnimatingPosition::start ? 0 : fraction_;
    // Moved out first, so each completion runs once and one that adds another doesn't disturb the
    // loop.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& c : completions) c(at);
}

}  // namespace ui
