#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/UI/View.hpp"

namespace ui {

class CollectionView;
class Control;
class GestureRecognizer;
class ScrollView;
class TableView;
class TextView;
class Window;

// What an action did: done, or why a person could not have done it.
struct InteractionResult {
    bool done = false;
    std::string reason;
    explicit operator bool() const { return done; }
    static InteractionResult ok() { return {true, {}}; }
    static InteractionResult refused(std::string why) { return {false, std::move(why)}; }
};

// Which views to find: every given field must match.
struct ViewQuery {
    std::optional<std::string> identifier;
    std::optional<std::string> label;   // accessibility label
    std::optional<std::string> text;    // visible text or value
    std::optional<std::string> type;    // class name
    std::function<bool(View&)> predicate;

    static ViewQuery byIdentifier(std::string id) { return {std::move(id), {}, {}, {}, {}}; }
    static ViewQuery byLabel(std::string label) { return {{}, std::move(label), {}, {}, {}}; }
    static ViewQuery byText(std::string text) { return {{}, {}, std::move(text), {}, {}}; }
    static ViewQuery byType(std::string type) { return {{}, {}, {}, std::move(type), {}}; }
};

// One finger on the screen, in window coordinates, delivered through hit-testing to the gesture
// recognizers and the control under it, as the event path does.
class Touch {
public:
    Touch(Touch&&) noexcept;
    Touch& operator=(Touch&&) noexcept;
    ~Touch();
    bool isActive() const;
    // Moves by a distance, in `steps` equal moves, `seconds` apart on the clock.
    void moveBy(CGFloat dx, CGFloat dy, int steps = 1, double seconds = 0.016);
    // Keeps the finger still while time passes on the clock.
    void hold(double seconds);
    void lift();
    // The system takes the touch away (an incoming call, a sheet): recognizers cancel.
    void cancel();
    CGPoint location() const;

private:
    friend class Interaction;
    struct State;
    explicit Touch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The interaction and inspection API tests (and the console) use the app through: find what is on
// screen, act as a person would (only on what a person could reach), and read the screen as an
// outline. Every action pumps the main loop until idle.
class Interaction {
public:
    // Visible views in on-screen windows, front window first, in tree order within each.
    static std::vector<std::shared_ptr<View>> findAll(const ViewQuery& query);
    static std::shared_ptr<View> find(const ViewQuery& query);
    static std::shared_ptr<View> find(const std::string& identifier) { return find(ViewQuery::byIdentifier(identifier)); }

    // On screen: in a visible window, no hidden or transparent ancestor, a non-empty area inside
    // the window and its clipping ancestors.
    static bool isVisible(const View& view);
    // Visible, interactive, enabled and not covered at its centre.
    static InteractionResult reachability(View& view);
    // What a finger on the view's visible centre would touch in its place: a view in front of it (in
    // a window above, or in its own); none when the touch reaches it (or, for a view that takes no
    // touches itself, what holds it) or the view is not on screen.
    static std::shared_ptr<View> coverOf(View& view);
    // A view as a person would name it: its class with identifier and text; a plain one by the
    // nearest element around it that says something, or by the screen it is on.
    static std::string describe(const View& view);

    static InteractionResult tap(View& view);
    // Taps at a point of the view given as fractions of its visible width and height (0.5, 0.5 is
    // the centre): a side of a page that tells its halves apart.
    static InteractionResult tap(View& view, CGPoint fraction);
    static InteractionResult tap(const std::string& identifier);
    static InteractionResult tapText(const std::string& text);
    // Taps the link shown as `linkText` in a text view.
    static InteractionResult tapLink(TextView& view, const std::string& linkText);
    // Holds for `seconds` (the clock advances), then lifts, or cancels when `cancelled`.
    static InteractionResult longPress(View& view, double seconds = 1.0, bool cancelled = false);
    // Two taps on the view's centre, 0.1 s apart on the clock.
    static InteractionResult doubleTap(View& view);
    // Two fingers on either side of the view's centre move apart (scale > 1) or together (< 1)
    // until their distance is `scale` times the first, in `steps` moves over `seconds`. Only pinch
    // recognizers see them; refused when none under the fingers took the pinch.
    static InteractionResult pinch(View& view, double scale, int steps = 4, double seconds = 0.2);
    // A quick straight swipe over the view's centre.
    static InteractionResult swipe(View& view, CGFloat dx, CGFloat dy);
    static InteractionResult pan(View& view, CGFloat dx, CGFloat dy, int steps = 5, double seconds = 0.1);
    // A finger down on the view's centre, to drive by hand.
    static std::optional<Touch> touchDown(View& view, CGPoint fraction = {0.5, 0.5});
    // Taps the text input and types into it (deletes with "\b").
    static InteractionResult typeText(View& input, const std::string& text);
    static InteractionResult toggleSwitch(View& control);
    // The edge swipe of the top navigation controller on the key window.
    static InteractionResult swipeBack();
    // Taps the action titled `title` of the front-most alert.
    static InteractionResult tapAlertAction(const std::string& title);
    // Swipes the front-most sheet down.
    static InteractionResult swipeSheetDown();

    // A slow drag of one finger from the view's centre by (dx, dy), held still before it lifts, so
    // nothing flings on (a row of a list scrolled sideways by hand).
    static InteractionResult drag(View& view, CGFloat dx, CGFloat dy);
    // Lists. A scroll is a slow drag (several when the distance is longer than the view) that
    // moves the content by about (dx, dy) and lets it come to rest; refused when nothing moved.
    static InteractionResult scroll(ScrollView& view, CGFloat dx, CGFloat dy);
    // Drags through the list (forwards, then from the start) until a view matching `query` is
    // on screen inside it; none when the list has none.
    static std::shared_ptr<View> scrollTo(ScrollView& view, const ViewQuery& query);
    // Scrolls the item into full view if needed and taps it.
    static InteractionResult selectItem(CollectionView& view, const foundation::IndexPath& indexPath);
    // Taps the item whose cell (or something in it) carries the accessibility label, scrolling
    // until it is on screen.
    static InteractionResult selectItem(CollectionView& view, const std::string& accessibilityLabel);
    static InteractionResult selectRow(TableView& view, const foundation::IndexPath& indexPath);
    static InteractionResult selectRow(TableView& view, const std::string& accessibilityLabel);

    // In-app messages: a tap on the dimming beside the message on screen, and a swipe that
    // pulls it off the screen edge it came from.
    static InteractionResult tapMessageDimming();
    static InteractionResult swipeMessageAway();

    // The front-most controller of the key window (presented ones, then the top of containers).
    static std::shared_ptr<class ViewController> topViewController();

    // Indented outline of what is on screen: windows, controllers, and every element with its
    // class, identifier, text or value, and states; frames in window coordinates when asked.
    static std::string outline(bool withFrames = false);

    // Pumps the main loop until nothing is left to run; on the manual clock however long that takes,
    // waiting for the work on other threads too; on the system clock without waiting for it.
    static void settle();
};

}  // namespace ui
