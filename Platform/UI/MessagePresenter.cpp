/*
 * Runs in-app messages through a queue, with at most one on screen. show() appends an entry,
 * showNext() takes the front one and builds its views, beginHide() starts the way out, and
 * finishHide() takes the views down and calls showNext() again. The message on screen lives in
 * shown_, which stays set until hiding has finished and so holds back the queue. Animation
 * completions and timers can fire late, so they carry the generation_ value they were made under
 * and do nothing once it has moved on.
 */
#include "Platform/UI/MessagePresenter.hpp"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/OverlayWindow.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/VisualEffectView.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {
namespace {

using Style = MessageConfig::PresentationStyle;

// Wraps a message: it takes the swipes and the show/hide animations.
class MessageContainer : public View {
public:
    std::string className() const override { return "MessageContainer"; }
};

class Dimming : public View {
public:
    std::string className() const override { return "MessageDimming"; }
};

// Swiping further than this share of the message's height (or flicking) in the hiding direction
// hides it.
constexpr double swipeShare = 0.25;
constexpr double flickSpeed = 500;

// Returns an empty id for a view that is not an IdentifiableMessage; isDuplicate() takes that as
// having no identity, so such views can be queued repeatedly.
std::string messageId(const View& view) {
    if (auto* identifiable = dynamic_cast<const IdentifiableMessage*>(&view)) return identifiable->id();
    return {};
}

}  // namespace

const char* describe(MessageEvent event) {
    switch (event) {
    case MessageEvent::willShow: return "willShow";
    case MessageEvent::didShow: return "didShow";
    case MessageEvent::willHide: return "willHide";
    case MessageEvent::didHide: return "didHide";
    }
    return "";
}

// The address keeps two unnamed message views apart, while the same view shown twice still has one
// id and counts as a duplicate.
std::string MessageView::id() const {
    if (!accessibilityIdentifier.empty()) return accessibilityIdentifier;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("MessageView:") + address;
}

// All that belongs to the message on screen. Destroying it also removes the life-cycle observer,
// so a dropped message leaves no callback behind on its controller.
struct MessagePresenter::Shown {
    Entry entry;
    std::shared_ptr<Window> window;        // own window, if any
    std::shared_ptr<View> host;            // where the message lives
    std::shared_ptr<View> dimming;
    std::shared_ptr<MessageContainer> container;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    bool hiding = false;
    bool shownFully = false;
    // The controller whose view holds the message, and its life-cycle observer's token.
    std::weak_ptr<ViewController> hostController;
    int hostObserver = 0;

    ~Shown() { stopObservingHost(); }
    // A token of 0 means no observer. It is set back to 0 here, so the explicit call in
    // finishHide() or reset() and the later one in the destructor remove it only once.
    void stopObservingHost() {
        if (hostObserver == 0) return;
        if (auto controller = hostController.lock()) controller->removeLifeCycleObserver(hostObserver);
        hostObserver = 0;
    }

    void tell(MessageEvent event) const {
        // The loop walks a copy, because a listener may call back into the presenter, and reset()
        // would destroy this object along with its own list.
        auto listeners = entry.config.eventListeners;
        for (const auto& listener : listeners)
            if (listener) listener(event);
    }
};

MessagePresenter& MessagePresenter::shared() {
    static MessagePresenter presenter;
    return presenter;
}

MessagePresenter::MessagePresenter() = default;
MessagePresenter::~MessagePresenter() = default;

std::vector<MessagePresenter::Entry> MessagePresenter::messages() const {
    std::vector<Entry> result;
    if (shown_) result.push_back(shown_->entry);
    for (const auto& queued : queue_) result.push_back(queued);
    return result;
}

std::shared_ptr<View> MessagePresenter::current() const { return shown_ ? shown_->entry.view : nullptr; }
bool MessagePresenter::isShowing() const { return shown_ != nullptr; }
bool MessagePresenter::isHiding() const { return shown_ && shown_->hiding; }
std::shared_ptr<View> MessagePresenter::dimmingView() const { return shown_ ? shown_->dimming : nullptr; }
std::shared_ptr<View> MessagePresenter::containerView() const { return shown_ ? shown_->container : nullptr; }

bool MessagePresenter::isDuplicate(const View& view) const {
    std::string id = messageId(view);
    if (id.empty()) return false;
    // A message already on its way out does not count, so the same id can be queued again during
    // its hide animation.
    if (shown_ && !shown_->hiding && messageId(*shown_->entry.view) == id) return true;
    return std::any_of(queue_.begin(), queue_.end(), [&](const Entry& e) { return messageId(*e.view) == id; });
}

// A null view or a duplicate is dropped without an event. While another message is shown or still
// hiding, the new one only waits; finishHide() brings it up later.
void MessagePresenter::show(const MessageConfig& config, std::shared_ptr<View> view) {
    foundation::assertOnMain("MessagePresenter::show");
    if (!view) return;
    if (isDuplicate(*view)) return;
    queue_.push_back({std::move(view), config, currentMediaTime(), false});
    if (!shown_) showNext();
}

void MessagePresenter::showNext() {
    if (shown_ || queue_.empty()) return;
    auto shown = std::make_unique<Shown>();
    shown->entry = queue_.front();
    queue_.erase(queue_.begin());
    // Set on the copy held in shown_, so messages() reports this entry as on screen and the queued
    // ones as waiting.
    shown->entry.onScreen = true;
    const MessageConfig& config = shown->entry.config;

    // Where it goes: a window of its own, a given controller's view, or the top-most controller's.
    using Kind = MessageConfig::PresentationContext::Kind;
    std::shared_ptr<ViewController> controller;
    if (config.presentationContext.kind == Kind::viewController) controller = config.presentationContext.controller.lock();
    if (config.presentationContext.kind == Kind::topViewController) controller = Application::topMostViewController();
    // If the given controller has gone, or there is no top-most one, the message falls back to a
    // window of its own.
    if (controller) {
        shown->host = controller->view();
        shown->hostController = controller;
    } else {
        auto window = std::make_shared<OverlayWindow>(Window::make()->frame(), "MessageWindow");
        window->windowLevel = config.presentationContext.windowLevel;
        shown->window = window;
        shown->host = window;
    }
    auto& host = *shown->host;

    if (config.dimMode.kind != MessageConfig::DimMode::Kind::none) {
        std::shared_ptr<View> dim;
        if (config.dimMode.kind == MessageConfig::DimMode::Kind::blur) {
            auto blur = VisualEffectView::make(BlurEffect{BlurEffect::Style::dark});
            blur->setAlpha(config.dimMode.blurAlpha);
            dim = blur;
        } else {
            dim = std::make_shared<Dimming>();
            dim->setBackgroundColor(config.dimMode.color);
        }
        dim->accessibilityIdentifier = "MessageDimming";
        dim->setFrame(host.bounds());
        dim->autoresizingMask = flexibleWidth | flexibleHeight;
        if (config.dimMode.interactive)
            dim->addGestureRecognizer(TapGestureRecognizer::make([this, alive = alive()](GestureRecognizer& r) {
                if (!alive.expired() && r.state() == GestureState::ended) hide();
            }));
        // Added before the container, so the message stands in front of its dimming.
        host.addSubview(dim);
        shown->dimming = dim;
    }

    auto container = std::make_shared<MessageContainer>();
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto& view = shown->entry.view;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(view);
    host.addSubview(container);
    // The container hugs the message on all four sides and spans the host's width. Its height is
    // left to the message's own constraints, and the switch below adds the one vertical position.
    shown->constraints = {
        view->topAnchor().equalTo(container->topAnchor()), view->bottomAnchor().equalTo(container->bottomAnchor()),
        view->leadingAnchor().equalTo(container->leadingAnchor()), view->trailingAnchor().equalTo(container->trailingAnchor()),
        container->leadingAnchor().equalTo(host.leadingAnchor()), container->trailingAnchor().equalTo(host.trailingAnchor())};
    switch (config.presentationStyle) {
    case Style::top: shown->constraints.push_back(container->topAnchor().equalTo(host.topAnchor())); break;
    case Style::bottom: shown->constraints.push_back(container->bottomAnchor().equalTo(host.bottomAnchor())); break;
    case Style::center: shown->constraints.push_back(container->centerYAnchor().equalTo(host.centerYAnchor())); break;
    }
    LayoutConstraint::activate(shown->constraints);
    if (config.interactiveHide) {
        auto style = config.presentationStyle;
        container->addGestureRecognizer(PanGestureRecognizer::make([this, style, alive = alive()](GestureRecognizer& r) {
            if (alive.expired() || r.state() != GestureState::ended || !shown_) return;
            auto& pan = static_cast<PanGestureRecognizer&>(r);
            // Movement is turned so that positive means the hiding direction: up for a top
            // message, down for the others. For a top message 100 high, a translation of -30 gives
            // 30, which passes the limit of 25 and hides it. A slower or shorter drag leaves it in
            // place, but a speed of 500 is enough at any distance.
            double along = style == Style::top ? -pan.translation(nullptr).y : pan.translation(nullptr).y;
            double speed = style == Style::top ? -pan.velocity(nullptr).y : pan.velocity(nullptr).y;
            double height = shown_->container->bounds().height();
            if (along >= height * swipeShare || speed >= flickSpeed) hide();
        }));
    }
    shown->container = container;
    // Only the pointer moves; the Shown object stays where it is, so the references to its config
    // and host taken above remain valid.
    shown_ = std::move(shown);
    // Each message shown and each hide begun gets a new number, which makes callbacks from an
    // earlier stage recognisable as stale.
    unsigned generation = ++generation_;
    // A message inside a screen ends with the screen: once the screen has left (popped, dismissed,
    // gone), it is hidden at once, so it neither hangs on in a detached view nor holds the queue.
    if (controller) {
        std::weak_ptr<ViewController> host = controller;
        shown_->hostObserver = controller->addLifeCycleObserver([this, host, generation, alive = alive()](ViewController::LifeCycleEvent event, bool) {
            if (alive.expired() || event != ViewController::LifeCycleEvent::viewDidDisappear) return;
            // The check runs later on the main queue, after the controller's notification has
            // returned. By then the message may be hiding or replaced, so its state is tested
            // again.
            foundation::DispatchQueue::main()->async([this, host, generation, alive] {
                if (alive.expired() || !shown_ || generation != generation_ || shown_->hiding) return;
                // Still part of the app's screens: its outermost container is on screen or presented
                // (a screen only covered by another, or in a tab not shown, keeps its message).
                auto top = host.lock();
                while (top && top->parentShared()) top = top->parentShared();
                // A controller that has been destroyed leaves top null, which also leads to the
                // hide. It is not animated, as the screen that held the message is gone.
                if (top && (top->presentingViewController() || (top->isViewLoaded() && top->view()->window()))) return;
                hide(false);
            });
        });
    }

    shown_->tell(MessageEvent::willShow);
    if (shown_->window) shown_->window->makeVisible();
    // Layout must come before placeTapArea(), which reads the container's resolved bounds to find
    // the free part of the dimming.
    host.layoutIfNeeded();
    placeTapArea(*shown_);
    container->setAlpha(0);
    View::animate(animationDuration, [&] { container->setAlpha(1); }, [this, generation, alive = alive()](bool) {
        // If hiding began during the show animation, the generation has changed: didShow is not
        // sent and no timer is started.
        if (alive.expired() || !shown_ || generation != generation_ || shown_->hiding) return;
        shown_->shownFully = true;
        shown_->tell(MessageEvent::didShow);
        const auto& duration = shown_->entry.config.duration;
        if (duration.kind == MessageConfig::Duration::Kind::forever) return;
        double seconds = duration.kind == MessageConfig::Duration::Kind::automatic ? MessageConfig::automaticDuration
                                                                                   : duration.seconds;
        // The time counts from didShow, so an automatic message begins to hide about 0.3 + 2 = 2.3
        // seconds after it started to appear. The timer is not cancelled by an earlier hide; the
        // generation test makes it do nothing for a later message.
        foundation::DispatchQueue::main()->asyncAfter(seconds, [this, generation, alive] {
            if (!alive.expired() && shown_ && generation == generation_ && !shown_->hiding) hide();
        });
    });
}

void MessagePresenter::placeTapArea(Shown& shown) {
    // The part of the dimming the message leaves free, as a view of its own, so a tap there is a
    // tap on the dimming a person could make.
    if (!shown.dimming) return;
    CGRect dim = shown.dimming->bounds();
    CGRect message = shown.container->convertTo(shown.container->bounds(), shown.dimming.get());
    // With a 400 by 800 dimming, a top message 100 high leaves the area from y 100 to 800. For
    // bottom and centre messages the part above is used: a centred one from 300 to 500 gives the
    // area from 0 to 300.
    CGRect free = shown.entry.config.presentationStyle == Style::top
                      ? CGRect(dim.minX(), message.maxY(), dim.width(), dim.maxY() - message.maxY())
                      : CGRect(dim.minX(), dim.minY(), dim.width(), message.minY() - dim.minY());
    // A message as high as the dimming gets no area, and tapMessageDimming() then refuses.
    if (free.height() <= 0) return;
    auto area = View::make(free);
    area->accessibilityIdentifier = "MessageDimmingArea";
    shown.dimming->addSubview(area);
}

void MessagePresenter::hide(bool animated) {
    foundation::assertOnMain("MessagePresenter::hide");
    // Hiding twice has no effect, so willHide is sent once per message even if a timer, a tap and
    // a swipe come together.
    if (!shown_ || shown_->hiding) return;
    beginHide(animated);
}

void MessagePresenter::hide(const std::string& id) {
    // Waiting messages with this id leave without any event, since they were never shown; only the
    // one on screen goes through willHide and didHide.
    std::erase_if(queue_, [&](const Entry& e) { return messageId(*e.view) == id; });
    if (shown_ && !shown_->hiding && messageId(*shown_->entry.view) == id) hide();
}

void MessagePresenter::hideAll() {
    foundation::assertOnMain("MessagePresenter::hideAll");
    // The queue is emptied before hiding, so that finishHide() finds nothing to show next.
    queue_.clear();
    hide();
}

// Needs a message in shown_ that is not yet hiding; hide() checks both.
void MessagePresenter::beginHide(bool animated) {
    shown_->hiding = true;
    // Makes the pending show completion and duration timer stale, and gives finishHide() the
    // number it must match.
    unsigned generation = ++generation_;
    shown_->tell(MessageEvent::willHide);
    auto container = shown_->container;
    auto finish = [this, generation, alive = alive()](bool) {
        if (!alive.expired()) finishHide(generation);
    };
    // Without animation finish runs right here, so didHide is sent and the next message may
    // already be set up when hide(false) returns.
    if (animated) View::animate(animationDuration, [&] { container->setAlpha(0); }, finish);
    else finish(true);
}

void MessagePresenter::finishHide(unsigned generation) {
    // A reset() during the hide animation has emptied shown_ or moved the generation on, so the
    // late completion stops here.
    if (!shown_ || generation != generation_) return;
    // shown_ is emptied before didHide is sent. A listener that calls show() then finds the
    // presenter free and starts the next message itself, and the showNext() below returns at once.
    auto shown = std::move(shown_);
    shown->stopObservingHost();
    LayoutConstraint::deactivate(shown->constraints);
    shown->container->removeFromSuperview();
    // The message view is also taken out of its container, so a caller who kept it gets it back
    // without a superview.
    shown->entry.view->removeFromSuperview();
    if (shown->dimming) shown->dimming->removeFromSuperview();
    if (shown->window) shown->window->resignVisible();
    shown->tell(MessageEvent::didHide);
    showNext();
}

void MessagePresenter::reset() {
    queue_.clear();
    if (!shown_) return;
    auto shown = std::move(shown_);
    // Callbacks still pending from the dropped message no longer match and do nothing, even if a
    // new message is shown straight away.
    ++generation_;
    shown->stopObservingHost();
    LayoutConstraint::deactivate(shown->constraints);
    shown->container->removeFromSuperview();
    if (shown->dimming) shown->dimming->removeFromSuperview();
    if (shown->window) shown->window->resignVisible();
}

}  // namespace ui
