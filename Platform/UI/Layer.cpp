/*
 * Stores a layer's geometry and looks and turns changes to them into logged, timed animations. An
 * animatable setter writes the model value at once, then passes old and new values to
 * propertyChanged(), which lets a view animation record the change or gives a stand-alone sublayer
 * an implicit animation. add() starts an animation, or holds it while the layer is hidden until
 * startAnimationsShown() releases it. start() logs the run and queues its callbacks on the main
 * queue; the hasStopped flag keeps finish(), removeAnimation() and the destructor from reporting
 * the same end twice. presentationValue() works back from the model value and the clock to what
 * shows now.
 */
#include "Platform/UI/Layer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/AnimationContext.hpp"
#include "Platform/UI/PropertyAnimator.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

// The constructors are protected, so std::make_shared cannot reach them and these factories call
// new themselves.
std::shared_ptr<Layer> Layer::make() { return std::shared_ptr<Layer>(new Layer()); }
std::shared_ptr<GradientLayer> GradientLayer::make() { return std::shared_ptr<GradientLayer>(new GradientLayer()); }
std::shared_ptr<ShapeLayer> ShapeLayer::make() { return std::shared_ptr<ShapeLayer>(new ShapeLayer()); }
std::shared_ptr<ReplicatorLayer> ReplicatorLayer::make() {
    return std::shared_ptr<ReplicatorLayer>(new ReplicatorLayer());
}

Layer::~Layer() {
    // Whoever waits on an animation of a destroyed layer learns it did not finish.
    for (auto& entry : animations_) {
        auto animation = entry.second;
        // A finished animation that was kept in the list has already reported its end and is
        // passed over.
        if (animation->hasStopped || !animation->didStop) continue;
        animation->hasStopped = true;
        // The block captures the animation, not the layer, which is gone by the time the queue
        // runs it.
        foundation::DispatchQueue::main()->async([animation] { animation->didStop(false); });
    }
}

CGRect Layer::frame() const {
    // The rectangle is laid out around the anchor point as origin, so the transform turns and
    // scales about the anchor. Bounds of 100x40 with anchor (0.5, 0.5) give (-50, -20, 100, 40);
    // position (60, 30) then moves that to a frame at (10, 10).
    CGRect local(-anchorPoint_.x * bounds_.width(), -anchorPoint_.y * bounds_.height(), bounds_.width(), bounds_.height());
    CGRect box = transform_.isIdentity() ? local : transform_.apply(local);
    return box.offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const CGRect& frame) {
    // Standardizing makes a negative width or height positive before the size goes into the
    // bounds. The steps undo frame() for an identity transform: (10, 10, 100, 40) with a centred
    // anchor gives position (60, 30). The bounds origin is kept, so a scrolled layer keeps its
    // offset.
    CGRect standard = frame.standardized();
    setBounds(CGRect(bounds_.origin, standard.size));
    setPosition({standard.minX() + anchorPoint_.x * standard.width(), standard.minY() + anchorPoint_.y * standard.height()});
}

void Layer::setBounds(const CGRect& bounds) {
    // Without this check, assigning equal bounds would add an animation and notify the owning view
    // for nothing.
    if (bounds == bounds_) return;
    CGRect old = bounds_;
    bounds_ = bounds;
    propertyChanged("bounds", old, bounds);
    // Comes last, so the view is told with the new bounds already in place and gets the old ones
    // as the argument.
    if (owner_) owner_->boundsDidChange(old);
}

void Layer::setPosition(CGPoint position) {
    if (position == position_) return;
    CGPoint old = position_;
    position_ = position;
    propertyChanged("position", old, position);
}

// The position stays put, so the frame shifts: going from (0.5, 0.5) to (0, 0) on an untransformed
// 100x40 layer moves it 50 right and 20 down. No animation is made for it.
void Layer::setAnchorPoint(CGPoint anchorPoint) { anchorPoint_ = anchorPoint; }

void Layer::setTransform(const AffineTransform& transform) {
    AffineTransform old = transform_;
    transform_ = transform;
    propertyChanged("transform", old, transform);
}

void Layer::setOpacity(double opacity) {
    double old = opacity_;
    opacity_ = opacity;
    propertyChanged("opacity", old, opacity);
}

void Layer::setHidden(bool hidden) { hidden_ = hidden; }

void Layer::setBackgroundColor(std::optional<Color> color) {
    // No colour is passed on as an empty AnimationValue, since the value types have no optional
    // colour.
    AnimationValue old = backgroundColor_ ? AnimationValue(*backgroundColor_) : AnimationValue();
    backgroundColor_ = std::move(color);
    propertyChanged("backgroundColor", old, backgroundColor_ ? AnimationValue(*backgroundColor_) : AnimationValue());
}

void Layer::setCornerRadius(double radius) {
    double old = cornerRadius_;
    cornerRadius_ = radius;
    propertyChanged("cornerRadius", old, radius);
}

void ShapeLayer::setStrokeStart(double value) {
    double old = strokeStart();
    strokeStart_ = value;
    propertyChanged("strokeStart", old, value);
}

void ShapeLayer::setStrokeEnd(double value) {
    double old = strokeEnd();
    strokeEnd_ = value;
    propertyChanged("strokeEnd", old, value);
}

// The index is the size before any removal; insertSublayer() clamps it again afterwards.
void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    // The argument may refer to an element of the very list the removal erases from, so a copy
    // keeps the layer alive and the reference usable.
    auto keep = layer;
    keep->removeFromSuperlayer();
    // Clamped after the removal, which may have shortened this same list: moving A to index 3 in
    // [A, B, C] leaves two layers, so A goes in at 2 and the result is [B, C, A].
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<long>(index), keep);
    keep->superlayer_ = weakAs<Layer>();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    if (!parent) return;
    auto& list = parent->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
    superlayer_.reset();
}

void Layer::propertyChanged(const std::string& keyPath, const AnimationValue& from, const AnimationValue& to) {
    // A property animator's blocks say which layers it animates: what it waits for while they are hidden.
    if (auto* animator = PropertyAnimator::current()) animator->animates(*this);
    // A true result means the view animation has taken the change, so no implicit animation is
    // added on top of it.
    if (recordViewAnimation(*this, keyPath, from, to)) return;
    // Views turn their layers' implicit actions off; stand-alone layers animate unless told not to.
    if (owner_ || Transaction::disableActions() || !superlayer_.lock()) return;
    // The key path doubles as the key, so a second change to the same property replaces the
    // running implicit animation instead of piling up beside it.
    auto implicit = BasicAnimation::make(keyPath);
    implicit->fromValue = from;
    implicit->toValue = to;
    implicit->duration = Transaction::animationDuration();
    implicit->origin = "implicit";
    add(implicit, keyPath);
}

namespace {
// Layers holding animations back until their view is shown: most of the time none.
std::vector<std::weak_ptr<Layer>>& layersHolding() {
    // Weak references, so waiting here does not keep a discarded layer alive.
    static std::vector<std::weak_ptr<Layer>> layers;
    return layers;
}
}  // namespace

bool Layer::isHiddenOnTheWayUp() const {
    // Owns the superlayer that the raw loop pointer refers to, so it cannot be destroyed while it
    // is looked at.
    std::shared_ptr<const Layer> above;
    for (const Layer* layer = this; layer; layer = above.get()) {
        // From a view's layer on, the view answers for itself and what is above it; the layer's
        // own hidden_ is not read here.
        if (layer->owner_) return layer->owner_->isHiddenOnTheWayUp();
        if (layer->hidden_) return true;
        above = layer->superlayer_.lock();
    }
    return false;
}

void Layer::add(const std::shared_ptr<Animation>& animation, const std::string& key) {
    foundation::assertOnMain("Layer::add");
    if (!animation) return;
    // Unnamed animations get "#1", "#2" and so on, so they do not replace one another.
    std::string k = key.empty() ? "#" + std::to_string(++anonymousKeys_) : key;
    removeAnimation(k);
    Transaction::track(*animation);
    animations_.emplace_back(k, animation);
    double now = currentMediaTime();
    // beginTime is a moment on the media clock, turned here into a wait: 12 at time 10 gives 2
    // seconds, and a moment already past gives 0.
    double delay = animation->beginTime > 0 ? std::max(0.0, animation->beginTime - now) : 0;
    // What nobody can see waits for nobody: a hidden view's animation running on would keep its
    // completion (and whatever follows it) due on the clock for ever.
    if (isHiddenOnTheWayUp()) {
        // The layer registers just when it holds nothing yet, which keeps it from being listed
        // twice. This must be tested before the push below.
        if (held_.empty() && heldStarts_.empty()) layersHolding().push_back(weakAs<Layer>());
        // The animation stays in animations_, so it can be found and removed by key, but has no
        // begun_ entry yet. Its delay counts from the moment it is released.
        held_.push_back({k, animation, delay});
        return;
    }
    start(k, animation, delay);
}

void Layer::startWhenShown(std::function<void()> begin) {
    foundation::assertOnMain("Layer::startWhenShown");
    if (!isHiddenOnTheWayUp()) return begin();
    if (held_.empty() && heldStarts_.empty()) layersHolding().push_back(weakAs<Layer>());
    heldStarts_.push_back(std::move(begin));
}

void Layer::start(const std::string& k, const std::shared_ptr<Animation>& animation, double delay) {
    double now = currentMediaTime();
    AnimationRecord record;
    record.target = description();
    record.keyPath = animation->keyPathOrType();
    record.kind = animation->origin.empty() ? animation->kind() : animation->origin;
    if (auto* basic = dynamic_cast<BasicAnimation*>(animation.get())) {
        record.from = basic->fromValue;
        record.to = basic->toValue;
    } else if (auto* keyframe = dynamic_cast<KeyframeAnimation*>(animation.get())) {
        // front() and back() are undefined on an empty list; the record then keeps its default
        // values.
        if (!keyframe->values.empty()) {
            record.from = keyframe->values.front();
            record.to = keyframe->values.back();
        }
    }
    record.duration = animation->effectiveDuration();
    record.delay = delay;
    record.startTime = now + delay;
    // Keyed by address, so the entry has to go whenever the animation leaves animations_;
    // otherwise a later animation at the same address could inherit this start time.
    begun_[animation.get()] = now + delay;
    record.options = animation->viewOptions;
    AnimationLog::shared().append(std::move(record), animation->activeDuration());
    std::weak_ptr<Layer> weak = weakAs<Layer>();
    auto main = foundation::DispatchQueue::main();
    if (animation->didStart) {
        // By the time the delay is over the layer may be gone, or the key may hold another
        // animation; neither may report a start.
        main->asyncAfter(delay, [weak, animation, k] {
            auto layer = weak.lock();
            if (layer && layer->animation(k) == animation && !animation->hasStopped) animation->didStart();
        });
    }
    double active = animation->activeDuration();
    // An endless animation gets no finish block and ends by being removed or with its layer.
    if (std::isfinite(active)) {
        // Delay and run are added: a delay of 0.5 and an active time of 2 fall due after 2.5
        // seconds.
        main->asyncAfter(delay + active, [weak, animation, k] {
            if (auto layer = weak.lock()) layer->finish(k, animation, true);
        });
    }
}

void Layer::startAnimationsShown() {
    auto& layers = layersHolding();
    if (layers.empty()) return;
    // The list is emptied before the loop because layers still hidden go back into it, and the
    // begin blocks may register more while the loop runs.
    auto holding = std::move(layers);
    layers.clear();
    for (auto& weak : holding) {
        auto layer = weak.lock();
        // Skips layers that were destroyed or whose held animations were removed in the meantime.
        if (!layer || (layer->held_.empty() && layer->heldStarts_.empty())) continue;
        if (layer->isHiddenOnTheWayUp()) {
            layers.push_back(std::move(weak));
            continue;
        }
        // Taking the lists out first lets code run from here hold new work without disturbing the
        // loop.
        for (auto& held : std::exchange(layer->held_, {})) layer->start(held.key, held.animation, held.delay);
        for (auto& begin : std::exchange(layer->heldStarts_, {})) begin();
    }
}

void Layer::finish(const std::string& key, const std::shared_ptr<Animation>& animation, bool finished) {
    // Key and animation must both match, so the late block of an animation since replaced under
    // the same key finds nothing and does no harm.
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& e) { return e.first == key && e.second == animation; });
    if (it == animations_.end()) return;
    if (!finished || animation->isRemovedOnCompletion) {
        animations_.erase(it);
        // The erase above dropped the list's reference; the caller's own reference keeps the
        // pointer valid here.
        begun_.erase(animation.get());
    }
    if (animation->hasStopped) return;
    // Set before the callback, so a didStop that removes this animation does not cause a second
    // report.
    animation->hasStopped = true;
    if (animation->didStop) animation->didStop(finished);
}

std::shared_ptr<Animation> Layer::animation(const std::string& key) const {
    for (const auto& entry : animations_)
        if (entry.first == key) return entry.second;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : animations_) keys.push_back(entry.first);
    return keys;
}

void Layer::removeAnimation(const std::string& key) {
    // This copy keeps the animation alive after its entry is erased.
    auto existing = animation(key);
    if (!existing) return;
    // Stopped animations hear about it on a later turn, as on the platform.
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& e) { return e.first == key; });
    animations_.erase(it);
    begun_.erase(existing.get());
    // Otherwise a removed animation would still start once the layer is shown.
    std::erase_if(held_, [&](const Held& held) { return held.animation == existing; });
    if (existing->hasStopped) return;
    existing->hasStopped = true;
    if (existing->didStop) foundation::DispatchQueue::main()->async([existing] { existing->didStop(false); });
}

void Layer::removeAllAnimations() {
    // animationKeys() returns a copy, so removing entries does not upset the loop.
    for (const auto& key : animationKeys()) removeAnimation(key);
}

namespace {

// The share of the change a timing curve has made at `t` of its time (0...1): the cubic Bézier
// curves of the platform's named functions; a spring is taken as easing out.
double presentedShare(TimingFunction function, double t) {
    // These are the control points of easing in and out; the cases below change what differs from
    // them.
    double x1 = 0.42, y1 = 0, x2 = 0.58, y2 = 1;
    switch (function) {
        case TimingFunction::linear: return t;
        case TimingFunction::easeIn: x2 = 1, y2 = 1; break;
        case TimingFunction::easeOut:
        case TimingFunction::spring: x1 = 0, y1 = 0; break;
        case TimingFunction::easeInEaseOut: break;
        case TimingFunction::default_: x1 = 0.25, y1 = 0.1, x2 = 0.25, y2 = 1; break;
    }
    // One coordinate of a cubic Bézier running from 0 to 1, with a and b the coordinates of its
    // two control points. Easing in and out at u = 0.5 gives x = 0.5 and y = 0.5.
    auto bezier = [](double a, double b, double u) { return 3 * a * u * (1 - u) * (1 - u) + 3 * b * u * u * (1 - u) + u * u * u; };
    // x grows with u on these curves: halve the interval to the u whose x is t.
    double low = 0, high = 1;
    // Forty halvings narrow the interval to below 1e-12.
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (bezier(x1, x2, mid) < t ? low : high) = mid;
    }
    return bezier(y1, y2, (low + high) / 2);
}

// `value` moved by `weight` of (from - to), component by component; none when the kinds differ.
std::optional<AnimationValue> movedBack(const AnimationValue& value, const AnimationValue& from, const AnimationValue& to,
                                       double weight) {
    // The weight is the share still to go: a value of 100 animated from 0 to 100 with 0.25 left
    // shows 75.
    auto number = [weight](double v, double f, double t) { return v + (f - t) * weight; };
    // Checking the kinds of all three values first keeps std::get from throwing on a mismatch.
    if (auto* v = std::get_if<double>(&value); v && std::holds_alternative<double>(from) && std::holds_alternative<double>(to))
        return AnimationValue(number(*v, std::get<double>(from), std::get<double>(to)));
    if (auto* v = std::get_if<CGPoint>(&value); v && std::holds_alternative<CGPoint>(from) && std::holds_alternative<CGPoint>(to)) {
        const auto &f = std::get<CGPoint>(from), &t = std::get<CGPoint>(to);
        return AnimationValue(CGPoint{number(v->x, f.x, t.x), number(v->y, f.y, t.y)});
    }
    if (auto* v = std::get_if<CGSize>(&value); v && std::holds_alternative<CGSize>(from) && std::holds_alternative<CGSize>(to)) {
        const auto &f = std::get<CGSize>(from), &t = std::get<CGSize>(to);
        return AnimationValue(CGSize{number(v->width, f.width, t.width), number(v->height, f.height, t.height)});
    }
    if (auto* v = std::get_if<CGRect>(&value); v && std::holds_alternative<CGRect>(from) && std::holds_alternative<CGRect>(to)) {
        const auto &f = std::get<CGRect>(from), &t = std::get<CGRect>(to);
        return AnimationValue(CGRect(number(v->minX(), f.minX(), t.minX()), number(v->minY(), f.minY(), t.minY()),
                                     number(v->width(), f.width(), t.width()), number(v->height(), f.height(), t.height())));
    }
    return std::nullopt;
}

}  // namespace

AnimationValue Layer::presentationValue(const std::string& keyPath) const {
    AnimationValue value;
    if (keyPath == "bounds") value = bounds_;
    else if (keyPath == "position") value = position_;
    else if (keyPath == "opacity") value = opacity_;
    else if (keyPath == "cornerRadius") value = cornerRadius_;
    else return value;
    const double now = currentMediaTime();
    // Each match takes its remaining distance off the running value. With a model value of 200,
    // one animation from 0 to 100 with a quarter left and one from 100 to 200 with half left show
    // 200 - 25 - 50 = 125.
    for (const auto& [key, animation] : animations_) {
        auto* basic = dynamic_cast<const BasicAnimation*>(animation.get());
        auto begun = begun_.find(animation.get());
        // A held-back animation has no start time and so does not affect the value.
        if (!basic || basic->keyPath != keyPath || begun == begun_.end()) continue;
        // A view block's delayed change shows where it starts from until it begins, as its fill backwards gives.
        const bool fillsBackwards = basic->fillMode == FillMode::backwards || basic->fillMode == FillMode::both ||
                                    (!basic->origin.empty() && basic->origin != "implicit");
        if ((now < begun->second && !fillsBackwards) || now - begun->second >= basic->activeDuration()) continue;
        // Before the start, elapsed time is pinned to 0, which shows the starting value. A speed
        // of zero or less counts as 1.
        const double elapsed = std::max(0.0, now - begun->second) * (basic->speed > 0 ? basic->speed : 1);
        const double once = basic->effectiveDuration();
        // Folds repeats into one pass, and with autoreverse a there-and-back cycle: for a 2-second
        // pass, 3 seconds elapsed gives 1.5, which the next line mirrors to 0.5 on the way back.
        double part = std::fmod(elapsed, once * (basic->autoreverses ? 2 : 1)) / once;
        if (part > 1) part = 2 - part;
        // Without a toValue the animation heads for the value worked out so far.
        const auto to = std::holds_alternative<std::monostate>(basic->toValue) ? value : basic->toValue;
        if (auto moved = movedBack(value, basic->fromValue, to, 1 - presentedShare(basic->timingFunction, part))) value = *moved;
    }
    return value;
}

std::string Layer::description() const {
    // A view's layer goes by its view's description, so the log records name the view.
    if (owner_) return owner_->description();
    return name.empty() ? className() : className() + " \"" + name + "\"";
}

}  // namespace ui

