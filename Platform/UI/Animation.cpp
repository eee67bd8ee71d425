/*
 * Carries the timing, grouping and record keeping around layer animations, without interpolating
 * any value. Transactions sit on one process-wide stack: begin pushes a copy of the current
 * settings with a new Pending, and commit pops it. track hooks an animation's didStop to the
 * Pending on top, so a completion block waits for both the commit and the last stop. The log keeps
 * its records in order, along with the latest finite end time among them. Stack and log are shared
 * without a lock, so calls must not overlap across threads.
 */
#include "Platform/UI/Animation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Platform/Foundation/PassingTime.hpp"

namespace ui {

using foundation::shortDescription;

namespace {

// Shared by the stack entry and the didStop wrappers made in track, so it outlives the pop in
// commit for as long as a wrapper is left.
struct Pending {
    int count = 0;
    bool committed = false;
    std::function<void()> completion;
    void check() {
        if (!committed || count > 0 || !completion) return;
        // Taken out and cleared before the call, so a check reached from inside the block finds
        // nothing to run and the block runs once.
        auto run = std::move(completion);
        completion = nullptr;
        run();
    }
};

struct TransactionState {
    bool disableActions = false;
    double duration = 0.25;
    std::shared_ptr<Pending> pending;
};

std::vector<TransactionState>& transactions() {
    static std::vector<TransactionState> stack;
    return stack;
}

// With no transaction open this is one lasting state: settings changed there stay in force and are
// copied by the next outermost begin. A reference into the stack holds only until the next push or
// pop.
TransactionState& currentTransaction() {
    static TransactionState implicit;
    auto& stack = transactions();
    return stack.empty() ? implicit : stack.back();
}

}  // namespace

double currentMediaTime() { return foundation::Clock::current().monotonic(); }

std::string describe(const AnimationValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(double v) const { return shortDescription(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const CGPoint& p) const {
            return "(" + shortDescription(p.x) + ", " + shortDescription(p.y) + ")";
        }
        std::string operator()(const CGSize& s) const {
            return "(" + shortDescription(s.width) + " x " + shortDescription(s.height) + ")";
        }
        std::string operator()(const CGRect& r) const {
            return "(" + shortDescription(r.minX()) + ", " + shortDescription(r.minY()) + ", " +
                   shortDescription(r.width()) + ", " + shortDescription(r.height()) + ")";
        }
        std::string operator()(const Color& c) const { return c.name.empty() ? c.hexString() : c.name; }
        std::string operator()(const AffineTransform& t) const {
            return "[" + shortDescription(t.a) + " " + shortDescription(t.b) + " " + shortDescription(t.c) +
                   " " + shortDescription(t.d) + " " + shortDescription(t.tx) + " " + shortDescription(t.ty) +
                   "]";
        }
    };
    return std::visit(Visitor{}, value);
}

// Example: duration 0 counts as 0.25 s, so with autoreverses, repeatCount 3 and speed 2 the result
// is 0.25 * 2 * 3 / 2 = 0.75 s. A speed of 0 or less is taken as 1, which keeps the division
// defined.
double Animation::activeDuration() const {
    if (std::isinf(repeatCount)) return INFINITY;
    double cycles = repeatCount > 0 ? repeatCount : 1;
    double once = effectiveDuration() * (autoreverses ? 2 : 1);
    return once * cycles / (speed > 0 ? speed : 1);
}

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath) {
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

std::shared_ptr<TransitionAnimation> TransitionAnimation::make(std::string type) {
    auto animation = std::make_shared<TransitionAnimation>();
    animation->type = std::move(type);
    return animation;
}

void Transaction::begin() {
    TransactionState state = currentTransaction();
    // The copy still points to the outer Pending. A new one keeps the inner animations from
    // holding back the outer completion block.
    state.pending = std::make_shared<Pending>();
    transactions().push_back(state);
}

void Transaction::commit() {
    auto& stack = transactions();
    if (stack.empty()) return;
    auto pending = stack.back().pending;
    // Popped before the check, so a completion block that changes settings acts on the enclosing
    // transaction.
    stack.pop_back();
    pending->committed = true;
    pending->check();
}

void Transaction::track(Animation& animation) {
    auto& stack = transactions();
    if (stack.empty()) return;
    auto pending = stack.back().pending;
    ++pending->count;
    auto previous = std::move(animation.didStop);
    // The earlier handler runs first, so it is heard before the transaction's completion block.
    // Replacing didStop after this point would lose the wrapper, and the count would not come back
    // to 0.
    animation.didStop = [previous, pending](bool finished) {
        if (previous) previous(finished);
        --pending->count;
        pending->check();
    };
}

void Transaction::setDisableActions(bool disabled) { currentTransaction().disableActions = disabled; }
bool Transaction::disableActions() { return currentTransaction().disableActions; }
void Transaction::setAnimationDuration(double seconds) { currentTransaction().duration = seconds; }
double Transaction::animationDuration() { return currentTransaction().duration; }
void Transaction::setCompletionBlock(std::function<void()> completion) {
    auto& stack = transactions();
    if (stack.empty()) {
        // Outside an explicit transaction the block belongs to the current turn: it runs at once.
        if (completion) completion();
        return;
    }
    // Replaces a block set earlier in the same transaction. With no animation tracked, commit
    // itself runs it.
    stack.back().pending->completion = std::move(completion);
}

AnimationLog& AnimationLog::shared() {
    static AnimationLog log;
    return log;
}

void AnimationLog::append(AnimationRecord record, std::optional<double> activeDuration) {
    const double runs = activeDuration.value_or(record.duration);
    // The maximum is not lowered by later records, so one infinite run would put the latest end
    // out of reach until clear. A start at 10 running 0.75 s raises it to 10.75, unless a later
    // end is already held.
    if (std::isfinite(runs) && !foundation::PassingTime::isActive())
        latestEnd_ = std::max(latestEnd_, record.startTime + runs);
    records_.push_back(std::move(record));
}
std::vector<AnimationRecord> AnimationLog::records() const { return records_; }
std::vector<AnimationRecord> AnimationLog::records(const std::string& keyPath) const {
    std::vector<AnimationRecord> result;
    for (const auto& r : records_)
        if (r.keyPath == keyPath) result.push_back(r);
    return result;
}
void AnimationLog::clear() {
    records_.clear();
    latestEnd_ = 0;
}

}  // namespace ui
