#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

class ViewController;

// A message that says who it is: the presenter shows no second message with the same id while
// one is on screen or waiting.
class IdentifiableMessage {
public:
    virtual ~IdentifiableMessage() = default;
    virtual std::string id() const = 0;
};

// The presenter's standard message view: a plain view with an id (its identifier, else its
// address) for app message views to build on.
class MessageView : public View, public IdentifiableMessage {
public:
    explicit MessageView(const CGRect& frame = CGRect()) : View(frame) {}
    std::string id() const override;
    std::string className() const override { return "MessageView"; }
};

enum class MessageEvent { willShow, didShow, willHide, didHide };
const char* describe(MessageEvent event);

// How one message is shown. Defaults: at the top, its own window at the normal level, for the
// automatic duration, no dimming, swipe to hide on.
struct MessageConfig {
    enum class PresentationStyle { top, bottom, center };
    PresentationStyle presentationStyle = PresentationStyle::top;

    struct PresentationContext {
        enum class Kind { window, viewController, topViewController };
        Kind kind = Kind::window;
        double windowLevel = 0;
        std::weak_ptr<ViewController> controller;
        static PresentationContext window(double level) { return {Kind::window, level, {}}; }
        static PresentationContext viewController(const std::shared_ptr<ViewController>& controller) {
            return {Kind::viewController, 0, controller};
        }
        // Inside the top-most controller of the key window at the time it is shown.
        static PresentationContext automatic() { return {Kind::topViewController, 0, {}}; }
    };
    PresentationContext presentationContext;

    struct Duration {
        enum class Kind { automatic, seconds, forever };
        Kind kind = Kind::automatic;
        double seconds = 0;
        static Duration automatic() { return {}; }
        static Duration after(double seconds) { return {Kind::seconds, seconds}; }
        static Duration forever() { return {Kind::forever, 0}; }
    };
    Duration duration;
    // What "automatic" means, in seconds after the message is fully shown.
    static constexpr double automaticDuration = 2;

    struct DimMode {
        enum class Kind { none, color, blur };
        Kind kind = Kind::none;
        Color color = Color::clear();
        double blurAlpha = 1;
        bool interactive = false;  // a tap on the dimming hides the message
        static DimMode none() { return {}; }
        static DimMode colored(const Color& color, bool interactive) { return {Kind::color, color, 1, interactive}; }
        static DimMode gray(bool interactive) { return colored(Color(0.5, 0.5, 0.5, 0.5), interactive); }
        static DimMode blur(double alpha, bool interactive) { return {Kind::blur, Color::black(), alpha, interactive}; }
    };
    DimMode dimMode;

    // A person may swipe the message away (up from the top, down from the bottom or centre).
    bool interactiveHide = true;
    std::vector<std::function<void(MessageEvent)>> eventListeners;
};

// Shows in-app messages one at a time; later ones wait in order. Each goes through will show,
// did show (once the show animation's time passed on the clock), then, when hidden by code, by
// its duration, a tap on the dimming or a swipe, will hide and did hide (after the hide
// animation); only then does the next one show. Main thread only.
class MessagePresenter {
public:
    static MessagePresenter& shared();
    static constexpr double animationDuration = 0.3;

    void show(const MessageConfig& config, std::shared_ptr<View> view);
    void show(std::shared_ptr<View> view) { show(MessageConfig{}, std::move(view)); }
    // Hides the message on screen (the next waiting one follows).
    void hide(bool animated = true);
    // Hides the message with that id, on screen or waiting.
    void hide(const std::string& id);
    void hide(const char* id) { hide(std::string(id)); }
    // Hides the message on screen and drops every waiting one.
    void hideAll();

    // Inspection: the message on screen first, then the waiting ones.
    struct Entry {
        std::shared_ptr<View> view;
        MessageConfig config;
        double queuedAt = 0;  // media time
        bool onScreen = false;
    };
    std::vector<Entry> messages() const;
    std::shared_ptr<View> current() const;
    bool isShowing() const;
    // True from will hide to did hide.
    bool isHiding() const;
    // The view that dims the screen behind the current message, if any.
    std::shared_ptr<View> dimmingView() const;
    // What wraps the current message (it takes the swipes).
    std::shared_ptr<View> containerView() const;

    // Drops everything at once, with no events (between tests).
    void reset();

    MessagePresenter();
    ~MessagePresenter();
    MessagePresenter(const MessagePresenter&) = delete;
    MessagePresenter& operator=(const MessagePresenter&) = delete;

private:
    struct Shown;
    void showNext();
    void placeTapArea(Shown& shown);
    void beginHide(bool animated);
    void finishHide(unsigned generation);
    bool isDuplicate(const View& view) const;

    std::vector<Entry> queue_;
    std::unique_ptr<Shown> shown_;
    unsigned generation_ = 0;
    // Gone with the presenter: animations, timers and gestures it started check it before they reach
    // back into a presenter its owner may already have released.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::weak_ptr<int> alive() const { return alive_; }
};

}  // namespace ui
