#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/VectorAnimation.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

struct LoopMode {
    enum class Kind { playOnce, loop, autoReverse, repeat, repeatBackwards };
    Kind kind = Kind::playOnce;
    double count = 1;
    static LoopMode playOnce() { return {}; }
    static LoopMode loop() { return {Kind::loop, 0}; }
    static LoopMode autoReverse() { return {Kind::autoReverse, 0}; }
    static LoopMode repeat(double times) { return {Kind::repeat, times}; }
    // Forwards and back, `times` times.
    static LoopMode repeatBackwards(double times) { return {Kind::repeatBackwards, times}; }
    bool isFinite() const { return kind == Kind::playOnce || kind == Kind::repeat || kind == Kind::repeatBackwards; }
    bool operator==(const LoopMode&) const = default;
};

// What a playing animation does when the app goes to the background: stop (back to the start),
// pause, pause and carry on where it was once the app is back, or jump to its end.
enum class BackgroundBehavior { stop, pause, pauseAndRestore, forceFinish };

// Plays a vector animation on the foundation clock; the renderer draws its current frame. The current
// frame follows the clock, and a finite run calls its completion on main once its time has passed
// (true), or with false when it is paused, stopped or replaced first.
class AnimationView : public View {
public:
    using Completion = std::function<void(bool finished)>;

    explicit AnimationView(std::shared_ptr<VectorAnimation> animation = nullptr);
    ~AnimationView() override;
    static std::shared_ptr<AnimationView> make(std::shared_ptr<VectorAnimation> animation = nullptr) {
        return std::make_shared<AnimationView>(std::move(animation));
    }
    // The main bundle's animation of that name; an empty view when there is none.
    static std::shared_ptr<AnimationView> named(const std::string& name) { return make(VectorAnimation::named(name)); }

    std::shared_ptr<VectorAnimation> animation() const { return animation_; }
    void setAnimation(std::shared_ptr<VectorAnimation> animation);
    LoopMode loopMode = LoopMode::playOnce();
    BackgroundBehavior backgroundBehavior = BackgroundBehavior::pause;
    double animationSpeed() const { return speed_; }
    void setAnimationSpeed(double speed);

    // From the current frame (or the start, when the current frame is at either end) to the end.
    void play(Completion completion = {});
    void play(double fromProgress, double toProgress, std::optional<LoopMode> loopMode = std::nullopt,
              Completion completion = {});
    void playFrames(double fromFrame, double toFrame, std::optional<LoopMode> loopMode = std::nullopt,
                    Completion completion = {});
    void pause();
    // Back to the first frame.
    void stop();
    bool isAnimationPlaying() const { return playing_; }

    double currentFrame() const;
    void setCurrentFrame(double frame);
    double currentProgress() const;
    void setCurrentProgress(double progress);
    // Seconds into the timeline.
    double currentTime() const;

    CGSize intrinsicContentSize() const override;
    std::string className() const override { return "AnimationView"; }
    std::string outlineText() const override { return animation_ ? animation_->name() : std::string(); }
    std::vector<std::string> outlineStates() const override;

private:
    struct Run {
        double from = 0, to = 0;
        LoopMode loop;
        Completion completion;
        double startedAt = 0;   // clock seconds
        double elapsedAtStart = 0;  // frames into the run already played
    };
    double elapsed() const;
    double frameAt(const Run& run, double elapsedFrames) const;
    // Frames of the whole run; infinity for endless ones.
    double runLength(const Run& run) const;
    void start(Run run);
    void end(bool finished, bool toEnd);
    void scheduleEnd();
    void observeApplication();
    void enteredBackground();
    void enteringForeground();

    std::shared_ptr<VectorAnimation> animation_;
    double speed_ = 1;
    bool playing_ = false;
    bool parked_ = false;  // playing, but held at its start while the view is hidden
    Run run_;
    double frame_ = 0;  // while not playing
    unsigned generation_ = 0;
    bool observing_ = false;
    std::optional<Run> saved_;  // paused by the background, to restore
};

}  // namespace ui
