/*
 * Turns property changes made inside an animation closure into layer animations and reports back
 * when they have stopped. The public entry points describe the request as a block, which stays on
 * a process-wide stack while the closure runs. During that time recordViewAnimation reads the top
 * block for the timing of a changed property and adds an animation to the layer. Blocks share a
 * group that counts running animations and fires the completion. The stack and the enabled flag
 * have no lock, so this code belongs on the main thread.
 */
#include <memory>
#include <vector>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/AnimationContext.hpp"
#include "Platform/UI/View.hpp"

namespace ui {
namespace {

// The completion of one animation block: runs once every animation it started has stopped.
struct Group {
    int pending = 0;
    // Set once the closure has returned. Until then a count of zero proves nothing, since the
    // closure may still start more animations.
    bool closed = false;
    // One animation stopped early makes this false for good, and the completion then gets false.
    bool allFinished = true;
    bool done = false;
    View::Completion completion;

    static void stopped(const std::shared_ptr<Group>& group, bool finished) {
        --group->pending;
        group->allFinished = group->allFinished && finished;
        finish(group);
    }
    static void finish(const std::shared_ptr<Group>& group) {
        if (group->done || !group->closed || group->pending > 0) return;
        group->done = true;
        if (group->completion) group->completion(group->allFinished);
    }
};

struct Block {
    bool disabled = false;
    std::string kind = "view";
    double duration = 0, delay = 0;
    unsigned options = 0;
    double damping = 0, velocity = 0;
    // Fractions of the whole duration. The defaults 0 and 1 let a change made outside addKeyframe
    // span the entire block.
    double relativeStart = 0, relativeDuration = 1;
    std::shared_ptr<Group> group;
};

std::vector<Block>& blocks() {
    static std::vector<Block> stack;
    return stack;
}

bool& animationsEnabled() {
    static bool enabled = true;
    return enabled;
}

TimingFunction timing(unsigned options) {
    // The curve is a two-bit number, not separate flags: curveLinear (3) has the bits of both
    // curveEaseIn (1) and curveEaseOut (2), so the field is masked and compared whole. Zero,
    // curveEaseInOut, lands in the default.
    switch (options & (3u << 16)) {
    case curveEaseIn: return TimingFunction::easeIn;
    case curveEaseOut: return TimingFunction::easeOut;
    case curveLinear: return TimingFunction::linear;
    default: return TimingFunction::easeInEaseOut;
    }
}

// Keeps pushes and pops paired, even when a closure throws, so an outer block is on top again
// after a nested one.
struct Scope {
    explicit Scope(Block block) { blocks().push_back(std::move(block)); }
    ~Scope() { blocks().pop_back(); }
};

void runBlock(Block block, const View::Animations& animations, View::Completion completion) {
    foundation::assertOnMain("View::animate");
    if (!animationsEnabled() || block.duration <= 0) {
        {
            // The disabled block hides any outer one: animate with duration 0 inside a one-second
            // block changes its properties without animating them.
            Scope scope(Block{true});
            if (animations) animations();
        }
        if (!completion) return;
        // Only the completion honours the delay here. With duration 0 and delay 0.5 the changes
        // apply now and the completion runs half a second later; with animations off it runs at
        // once.
        if (animationsEnabled() && block.delay > 0)
            foundation::DispatchQueue::main()->asyncAfter(block.delay, [completion] { completion(true); });
        else completion(true);
        return;
    }
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    block.group = group;
    {
        Scope scope(block);
        if (animations) animations();
    }
    group->closed = true;
    if (group->pending == 0) {
        // Nothing changed: the block still ends after its time.
        foundation::DispatchQueue::main()->asyncAfter(block.delay + block.duration, [group] { Group::finish(group); });
    }
}

}  // namespace

// Returns false only when no block is open. True does not promise an animation: a disabled block
// or a layer without an owning view adds none.
bool recordViewAnimation(Layer& layer, const std::string& keyPath, const AnimationValue& from, const AnimationValue& to) {
    auto& stack = blocks();
    if (stack.empty()) return false;
    const Block& block = stack.back();
    // Must come before the group is used, because disabled blocks carry a null group.
    if (block.disabled || !layer.owningView()) return true;
    auto animation = BasicAnimation::make(keyPath);
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = block.duration * block.relativeDuration;
    double start = block.delay + block.duration * block.relativeStart;
    if (start > 0) animation->beginTime = currentMediaTime() + start;
    animation->timingFunction = block.kind == "spring" ? TimingFunction::spring : timing(block.options);
    animation->damping = block.damping;
    animation->initialVelocity = block.velocity;
    if (block.options & repeat) animation->repeatCount = INFINITY;
    animation->autoreverses = block.options & autoreverse;
    animation->origin = block.kind;
    animation->viewOptions = block.options;
    auto group = block.group;
    // Counted before the layer receives the animation, so a stop reported during add still finds a
    // matching count. The callback's copy of the pointer keeps the group alive after runBlock
    // returns.
    ++group->pending;
    animation->didStop = [group](bool finished) { Group::stopped(group, finished); };
    // Animations of one property add up rather than replace each other, so an earlier block
    // still ends on time and finished.
    std::string key = keyPath;
    // Takes the first free key: "opacity", then "opacity-2", then "opacity-3".
    for (int n = 2; layer.animation(key); ++n) key = keyPath + "-" + std::to_string(n);
    layer.add(animation, key);
    return true;
}

void View::animate(double duration, Animations animations, Completion completion) {
    animate(duration, 0, animationNone, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, Animations animations, Completion completion) {
    Block block;
    block.duration = duration;
    block.delay = delay;
    block.options = options;
    runBlock(std::move(block), animations, std::move(completion));
}

void View::animateSpring(double duration, double delay, double damping, double initialVelocity, unsigned options,
                         Animations animations, Completion completion) {
    Block block;
    block.kind = "spring";
    block.duration = duration;
    block.delay = delay;
    block.options = options;
    block.damping = damping;
    block.velocity = initialVelocity;
    runBlock(std::move(block), animations, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, unsigned options, Animations animations,
                            Completion completion) {
    Block block;
    block.kind = "keyframe";
    block.duration = duration;
    block.delay = delay;
    block.options = options;
    runBlock(std::move(block), animations, std::move(completion));
}

void View::addKeyframe(double relativeStartTime, double relativeDuration, Animations animations) {
    auto& stack = blocks();
    if (stack.empty()) {
        if (animations) animations();
        return;
    }
    // A copy, so the enclosing block keeps its own timing for later steps. It shares the group, so
    // the step's animations also hold back the block's completion, and it stays disabled if the
    // parent is.
    Block step = stack.back();
    // Steps nest, so the start is scaled by the parent's fraction before that fraction is
    // overwritten. In a 2 s block, a step (0.25, 0.5) starts at 0.5 s and lasts 1 s; a step (0.5,
    // 0.5) inside it gets start 0.5 and length 0.25, so it starts at 1 s and lasts 0.5 s.
    step.relativeStart = step.relativeStart + relativeStartTime * step.relativeDuration;
    step.relativeDuration = relativeDuration * step.relativeDuration;
    Scope scope(step);
    if (animations) animations();
}

void View::transition(const std::shared_ptr<View>& view, double duration, unsigned options, Animations animations,
                      Completion completion) {
    foundation::assertOnMain("View::transition");
    // Without a view the closure still runs and the completion still gets true, before this call
    // returns.
    if (!view || !animationsEnabled() || duration <= 0) {
        {
            Scope scope(Block{true});
            if (animations) animations();
        }
        if (completion) completion(true);
        return;
    }
    // A three-bit number, compared whole like the curve: transitionCurlUp (3) contains the bits of
    // both flips from the sides.
    unsigned kind = options & (7u << 20);
    std::string type = kind == transitionCrossDissolve ? "fade"
                       : kind == transitionFlipFromLeft || kind == transitionFlipFromRight ? "flip"
                       : kind == transitionCurlUp || kind == transitionCurlDown ? "curl"
                                                                                : "fade";
    auto animation = TransitionAnimation::make(type);
    animation->duration = duration;
    animation->origin = "transition";
    animation->viewOptions = options;
    if (completion) animation->didStop = [completion](bool finished) { completion(finished); };
    {
        // Property changes in the closure apply without animations of their own, since the
        // transition covers the view. An animate call nested in it pushes its own block and still
        // animates.
        Scope scope(Block{true});
        if (animations) animations();
    }
    view->layer()->add(animation, "transition");
}

// Affects blocks started afterwards. One already on the stack goes on recording, because
// recordViewAnimation does not look at this flag.
void View::setAnimationsEnabled(bool enabled) { animationsEnabled() = enabled; }
bool View::areAnimationsEnabled() { return animationsEnabled(); }

void View::performWithoutAnimation(const Animations& actions) {
    // Animation blocks started inside apply at once and complete at once, as with animations off;
    // the previous setting comes back afterwards, even when the actions throw.
    struct Restore {
        bool enabled = animationsEnabled();
        ~Restore() { animationsEnabled() = enabled; }
    } restore;
    animationsEnabled() = false;
    // Both switches are needed: the flag makes nested animate calls apply at once, while the
    // disabled block stops direct changes from joining an animation block that surrounds this
    // call.
    Scope scope(Block{true});
    if (actions) actions();
}

}  // namespace ui
