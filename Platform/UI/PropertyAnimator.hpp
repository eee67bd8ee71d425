#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/Object.hpp"

namespace ui {

enum class AnimatingPosition { end, start, current };
enum class AnimatingState { inactive, active, stopped };

// Animations that can be started, paused at a fraction and finished. Headless: the animations
// run (model values change) when the animator first starts or pauses; the fraction is then what
// views it drives show, and while running it follows the clock.
class Layer;

class PropertyAnimator : public foundation::Object {
public:
    using Animations = std::function<void()>;
    using Completion = std::function<void(AnimatingPosition)>;

    static std::shared_ptr<PropertyAnimator> make(double duration, Animations animations = {});
    ~PropertyAnimator() override;

    void addAnimations(Animations animations);
    void addCompletion(Completion completion);
    void startAnimation(double afterDelay = 0);
    void pauseAnimation();
    void stopAnimation(bool withoutFinishing);
    void finishAnimation(AnimatingPosition at);

    double duration() const { return duration_; }
    AnimatingState state() const { return state_; }
    bool isRunning() const { return running_; }
    double fractionComplete() const;
    void setFractionComplete(double fraction);
    bool pausesOnCompletion = false;
    bool isReversed = false;

    // The animator whose animations are being run right now (views register with it).
    static PropertyAnimator* current();
    // A layer its animations change. While every such layer is hidden (or its view is, or sits
    // under a hidden view), a start waits until one is shown, as a hidden view's animations do.
    void animates(Layer& layer);

private:
    PropertyAnimator() = default;
    void runAnimations();
    void scheduleEnd();
    double duration_ = 0;
    std::vector<Animations> animations_;
    std::vector<Completion> completions_;
    AnimatingState state_ = AnimatingState::inactive;
    bool running_ = false;
    bool ran_ = false;
    double fraction_ = 0;
    double startTime_ = 0;
    int generation_ = 0;
    std::vector<std::weak_ptr<Layer>> layers_;
};

}  // namespace ui
