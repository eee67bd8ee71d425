#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/AffineTransform.hpp"
#include "Platform/UI/Color.hpp"

namespace ui {

class Layer;

// What an animated property holds.
using AnimationValue = std::variant<std::monostate, double, CGPoint, CGSize, CGRect, Color, AffineTransform, bool>;
std::string describe(const AnimationValue& value);

enum class TimingFunction { default_, linear, easeIn, easeOut, easeInEaseOut, spring };
enum class FillMode { removed, forwards, backwards, both };

// Seconds of media time: the monotonic time of the foundation clock.
double currentMediaTime();

// A layer animation. Headless: the model value is already the end value; the animation only says
// when it ends. It ends `beginTime` (or when added) + its active duration later on the clock,
// unless it repeats forever or is removed first.
class Animation : public foundation::Object {
public:
    double duration = 0;       // 0 means the default 0.25 s
    double beginTime = 0;      // media time; 0 means when added
    double speed = 1;
    double repeatCount = 0;    // INFINITY repeats forever
    bool autoreverses = false;
    FillMode fillMode = FillMode::removed;
    bool isRemovedOnCompletion = true;
    TimingFunction timingFunction = TimingFunction::default_;
    // Called on main: once when the animation starts, and with `finished` when it stops (false when
    // it was removed or replaced before its end).
    std::function<void()> didStart;
    std::function<void(bool finished)> didStop;

    // What started it, for the record: empty for animations added directly, otherwise "view",
    // "spring", "keyframe", "transition" or "implicit"; and the view options it was started with.
    std::string origin;
    unsigned viewOptions = 0;
    // True once didStop was delivered (an animation kept after completion stops only once).
    bool hasStopped = false;

    double effectiveDuration() const { return duration > 0 ? duration : 0.25; }
    // Seconds from start to end, INFINITY for endless ones.
    double activeDuration() const;
    virtual std::string kind() const { return "animation"; }
    virtual std::string keyPathOrType() const { return {}; }
};

class PropertyAnimation : public Animation {
public:
    std::string keyPath;
    bool isAdditive = false;
    std::string keyPathOrType() const override { return keyPath; }
};

class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> make(std::string keyPath);
    AnimationValue fromValue, toValue, byValue;
    // Spring parameters (used when timingFunction is spring).
    double damping = 0, initialVelocity = 0;
    std::string kind() const override { return "basic"; }
};

class KeyframeAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath);
    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    std::string kind() const override { return "keyframe"; }
};

class TransitionAnimation : public Animation {
public:
    static std::shared_ptr<TransitionAnimation> make(std::string type);  // "fade", "push", "moveIn", "reveal"
    std::string type = "fade";
    std::string subtype;
    std::string kind() const override { return "transition"; }
    std::string keyPathOrType() const override { return type; }
};

class AnimationGroup : public Animation {
public:
    std::vector<std::shared_ptr<Animation>> animations;
    std::string kind() const override { return "group"; }
};

// Implicit actions of stand-alone layers are gathered per transaction; disabling actions makes
// property changes take effect without an animation.
class Transaction {
public:
    static void begin();
    static void commit();
    static void setDisableActions(bool disabled);
    static bool disableActions();
    static void setAnimationDuration(double seconds);
    static double animationDuration();
    // Runs once the transaction is committed and every animation added inside it has stopped.
    static void setCompletionBlock(std::function<void()> completion);
    // Called by layers for each animation they add: one added inside a transaction holds back its
    // completion block.
    static void track(Animation& animation);
};

// The ordered record of every animation started: what tests and the console read.
struct AnimationRecord {
    std::string target;    // description of the layer's view or the layer
    std::string keyPath;   // or transition type
    std::string kind;      // basic, keyframe, transition, spring, view, implicit
    AnimationValue from, to;
    double duration = 0;
    double delay = 0;
    double startTime = 0;  // media time
    unsigned options = 0;
    bool operator==(const AnimationRecord&) const = default;
};

class AnimationLog {
public:
    static AnimationLog& shared();
    // `activeDuration` is how long it runs from its start, repeats included (INFINITY for one that
    // repeats for ever); the record's own duration when not given.
    void append(AnimationRecord record, std::optional<double> activeDuration = std::nullopt);
    std::vector<AnimationRecord> records() const;
    // Records whose key path (or type) is `keyPath`.
    std::vector<AnimationRecord> records(const std::string& keyPath) const;
    void clear();
    // The latest end on the clock of the animations recorded, leaving out those that repeat for ever
    // (a spinner, a shimmer) and those started as time passing (under a foundation::PassingTime: a
    // loop made of steps, each starting the next): until then one is under way. 0 when none was.
    double latestEnd() const { return latestEnd_; }

private:
    std::vector<AnimationRecord> records_;
    double latestEnd_ = 0;
};

}  // namespace ui
