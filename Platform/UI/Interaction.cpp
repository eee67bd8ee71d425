/*
 * Works the interface as a person would: it finds views on screen, checks that a finger could
 * reach them, sends touches and keys, and says why when something is refused. One-finger gestures
 * start in touchDown, which hit-tests the point and gathers the recognizers and the control under
 * it into a Touch; moving, holding and lifting then feed these and settle which of them wins.
 * Pinches and the back swipe drive their recognizers directly. Each gesture lets the main loop run
 * and lays the windows out through settle, so the next step sees the result of the last.
 */
#include "Platform/UI/Interaction.hpp"

#include <algorithm>
#include <functional>
#include <sstream>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UTF8.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Control.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/TextInput.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {

using foundation::shortDescription;

namespace {

// Starts from the whole bounds and cuts them by every ancestor that clips and by the topmost one,
// whether it clips or not. A row 40 high at y 90 in a clipping list that ends at y 100 keeps 10
// points. The result may be null when nothing is left.
CGRect visibleRect(const View& view) {
    CGRect rect = view.convertTo(view.bounds(), nullptr);
    for (const View* up = view.superview().get(); up; up = up->superview().get()) {
        if (up->clipsToBounds() || !up->superview()) rect = rect.intersection(up->convertTo(up->bounds(), nullptr));
        if (rect.isNull()) return rect;
    }
    return rect;
}

// The nearest control, counting the view itself, so a label inside a button leads to the button.
Control* controlOf(View* view) {
    for (View* v = view; v; v = v->superview().get())
        if (auto* c = dynamic_cast<Control*>(v)) return c;
    return nullptr;
}

// The keys of the keyboard while it is up: a picture that takes no taps but covers what lies under it.
class KeyboardKeys : public View {
public:
    KeyboardKeys() : View(Keyboard::frame()) {}
    std::string className() const override { return "Keyboard"; }
};

// The keyboard stands above the app's windows, below the system's prompts.
bool keyboardCovers(CGPoint pointOnScreen, const Window& window) {
    return Keyboard::isShown() && window.windowLevel < windowLevel::systemPrompt && Keyboard::frame().contains(pointOnScreen);
}

// A text view that cannot be edited is passed over and the walk goes on outwards.
TextView* editableTextViewOf(View* view) {
    for (View* v = view; v; v = v->superview().get())
        if (auto* text = dynamic_cast<TextView*>(v); text && text->isEditable) return text;
    return nullptr;
}

void wait(double seconds) {
    if (seconds <= 0) return;
    auto& clock = foundation::Clock::current();
    // A manual clock moves only when told to, so it is advanced at once. On any other clock the
    // main loop runs until the time is up, which lets timers and queued work go on meanwhile; the
    // extra five seconds are only the upper bound of that run.
    if (auto* manual = dynamic_cast<foundation::ManualClock*>(&clock)) {
        manual->advance(seconds);
    } else {
        double deadline = clock.monotonic() + seconds;
        foundation::RunLoop::main().runUntil([&] { return clock.monotonic() >= deadline; }, seconds + 5);
    }
}

}  // namespace

// What one finger is touching, from touchDown until it lifts or is cancelled. The shared pointers
// keep the window, the control and the recognizers alive even if the work run between two steps
// takes them off the screen.
struct Touch::State {
    std::shared_ptr<Window> window;
    CGPoint point;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    std::shared_ptr<Control> control;
    // An editable text view touched outside any control: a tap gives it the keyboard.
    std::shared_ptr<TextView> textView;
    bool active = true;
    // Once set, the control has had its cancellation and gets no further move, end or second
    // cancellation.
    bool controlCancelled = false;
    std::shared_ptr<GestureRecognizer> winner;

    // Recognizers are exclusive: the first to recognize makes the others fail, unless a delegate
    // lets the two recognize together.
    void arbitrate() {
        // A winner stays for the rest of the touch. If several have recognized, the first in the
        // list wins; touchDown fills the list from the hit view outwards, so that is the
        // innermost.
        if (!winner)
            for (const auto& r : recognizers)
                if (r->hasRecognized()) {
                    winner = r;
                    break;
                }
        if (!winner) return;
        for (const auto& r : recognizers) {
            if (r == winner) continue;
            auto together = [&](const std::shared_ptr<GestureRecognizer>& a, const std::shared_ptr<GestureRecognizer>& b) {
                auto d = a->delegate.lock();
                return d && d->shouldRecognizeSimultaneously(*a, *b);
            };
            // It is enough that the delegate of one of the two allows it.
            if (together(r, winner) || together(winner, r)) continue;
            if (r->isTracking() || r->hasRecognized()) r->yield();
        }
    }

    // Needs a control; callers test for one first.
    CGPoint controlPoint() const { return control->convertFrom(point, nullptr); }
    // True once a recognizer that cancels touches in its view has begun, changed or ended. One
    // with cancelsTouchesInView off leaves the control working beside it.
    bool recognizerTookOver() const {
        for (const auto& r : recognizers) {
            auto s = r->state();
            bool recognized = s == GestureState::began || s == GestureState::changed || s == GestureState::ended;
            if (recognized && r->cancelsTouchesInView) return true;
        }
        return false;
    }
    void cancelControlIfTaken() {
        if (control && !controlCancelled && recognizerTookOver()) {
            controlCancelled = true;
            control->touchCancelled();
        }
    }
};

Touch::Touch(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here rather than in the class, because moving or destroying the unique_ptr needs
// Touch::State to be complete.
Touch::Touch(Touch&&) noexcept = default;
Touch& Touch::operator=(Touch&&) noexcept = default;
// A touch that goes out of scope without being lifted counts as cancelled, so no recognizer or
// control is left waiting for its end. One that was moved from has no state and does nothing.
Touch::~Touch() {
    if (state_ && state_->active) cancel();
}

bool Touch::isActive() const { return state_ && state_->active; }
CGPoint Touch::location() const { return state_ ? state_->point : CGPoint{}; }

// The distance is the total and the time is per step: 90 points in 3 steps of 0.1 seconds move 30
// points at a time and take 0.3 seconds.
void Touch::moveBy(CGFloat dx, CGFloat dy, int steps, double seconds) {
    if (!isActive()) return;
    steps = std::max(1, steps);
    for (int i = 0; i < steps; ++i) {
        wait(seconds);
        state_->point = {state_->point.x + dx / steps, state_->point.y + dy / steps};
        for (const auto& r : state_->recognizers)
            if (r->isTracking() || r->state() == GestureState::began || r->state() == GestureState::changed)
                r->touchesMoved(state_->point);
        // The order matters: first a winner is picked, then the control is cancelled if that
        // winner took the touch, and only a control still in play hears of the move.
        state_->arbitrate();
        state_->cancelControlIfTaken();
        if (state_->control && !state_->controlCancelled) state_->control->touchMoved(state_->controlPoint());
        Interaction::settle();
    }
}

void Touch::hold(double seconds) {
    if (!isActive()) return;
    wait(seconds);
    // Nothing moved, but time did: a recognizer that waits for a long press may have recognized
    // during the wait, and has to be weighed against the others and the control now.
    state_->arbitrate();
    state_->cancelControlIfTaken();
    Interaction::settle();
}

void Touch::lift() {
    if (!isActive()) return;
    // Cleared before the events go out, so that neither the destructor nor a later call ends the
    // same touch twice.
    state_->active = false;
    for (const auto& r : state_->recognizers) {
        // Once there is a winner, those that have neither recognized nor are still tracking are
        // out and get no end.
        if (state_->winner && r != state_->winner && !r->isTracking() && !r->hasRecognized()) continue;
        r->touchesEnded(state_->point);
        // Done after each recognizer rather than after all: a tap is recognized only on lifting,
        // and the first to do so must make the others yield before their own end reaches them.
        state_->arbitrate();
    }
    state_->cancelControlIfTaken();
    if (state_->control && !state_->controlCancelled) state_->control->touchEnded(state_->controlPoint());
    // Only a plain tap brings up the keyboard. If a recognizer won, for instance by a drag that
    // began on the text, the focus stays where it is.
    if (state_->textView && !state_->winner && !state_->textView->isFirstResponder()) state_->textView->becomeFirstResponder();
    Interaction::settle();
}

void Touch::cancel() {
    if (!isActive()) return;
    state_->active = false;
    // Only recognizers in the middle of a gesture are told; the others have nothing to take back.
    for (const auto& r : state_->recognizers)
        if (r->isTracking() || r->state() == GestureState::began || r->state() == GestureState::changed)
            r->touchesCancelled();
    if (state_->control && !state_->controlCancelled) state_->control->touchCancelled();
    Interaction::settle();
}

namespace {

// What a person sees is laid out: the screen is drawn after every turn of the main loop.
void layOutScreen() {
    for (const auto& window : Window::visibleWindows()) window->layoutIfNeeded();
}

}  // namespace

void Interaction::settle() {
    // On the manual clock the interaction's follow-up work is waited for however long it takes: a
    // bounded pump would hand back a screen that a slow machine had not finished yet. On the system
    // clock main's work runs and the work on other threads goes on: how long to wait for that is the
    // caller's to say (the console's settling), not every touch's.
    auto pump = [] {
        if (foundation::Clock::current().isManual())
            foundation::RunLoop::main().runUntilSettled();
        else
            foundation::RunLoop::main().runUntilIdle(0);
    };
    pump();
    layOutScreen();
    // The layout may itself have queued work on main, which the second run takes care of.
    pump();
}

// The view's window has to be among the visible ones, no view on the way up may be hidden or
// nearly transparent, and some area must be left after clipping. Each alpha is tested by itself
// and they are not multiplied. Something lying on top does not count here; coverOf looks for that.
bool Interaction::isVisible(const View& view) {
    Window* window = view.window();
    if (!window) return false;
    auto windows = Window::visibleWindows();
    if (std::none_of(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == window; })) return false;
    for (const View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    CGRect rect = visibleRect(view);
    return !rect.isNull() && rect.width() > 0 && rect.height() > 0;
}

std::vector<std::shared_ptr<View>> Interaction::findAll(const ViewQuery& query) {
    layOutScreen();
    std::vector<std::shared_ptr<View>> found;
    // Conditions that are set must all hold, and those left out match anything. The label falls
    // back to the outline text, and the text may match either the outline text or the
    // accessibility value.
    auto matches = [&](View& v) {
        if (query.identifier && v.accessibilityIdentifier != *query.identifier) return false;
        if (query.label && v.accessibilityLabel.value_or(v.outlineText()) != *query.label) return false;
        if (query.text && v.outlineText() != *query.text && v.accessibilityValue.value_or("") != *query.text) return false;
        if (query.type && v.className() != *query.type) return false;
        if (query.predicate && !query.predicate(v)) return false;
        return true;
    };
    std::function<void(View&)> walk = [&](View& v) {
        // A hidden view ends the walk for everything inside it. One that is merely clipped away
        // does not, since its subviews may still show.
        if (v.isHidden() || v.alpha() < 0.01) return;
        if (matches(v) && isVisible(v)) found.push_back(std::static_pointer_cast<View>(v.shared_from_this()));
        for (const auto& sub : v.subviews()) walk(*sub);
    };
    auto windows = Window::visibleWindows();
    // Windows are walked from front to back and each view before its subviews. find takes the
    // first match, so a prompt's button comes before one with the same text in the window behind.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) walk(**it);
    return found;
}

std::shared_ptr<View> Interaction::find(const ViewQuery& query) {
    auto all = findAll(query);
    // Several matches are not an error: the first in findAll's order is used.
    return all.empty() ? nullptr : all.front();
}

std::string Interaction::describe(const View& view) {
    auto named = [](const View& v) {
        std::string text = v.className();
        if (!v.accessibilityIdentifier.empty()) text += " " + foundation::utf8::markedIdentifier(v.accessibilityIdentifier);
        // Texts may come from anyone (a sender's name): quoted as the screen prints them.
        if (auto shown = v.outlineText(); !shown.empty()) text += " " + foundation::utf8::quoted(shown);
        else if (v.accessibilityLabel) text += " " + foundation::utf8::quoted(*v.accessibilityLabel);
        return text;
    };
    auto shows = [](const View& v) { return !v.outlineText().empty() || v.accessibilityLabel; };
    if (shows(view) || !view.accessibilityIdentifier.empty()) return named(view);
    // A plain view is known by the nearest element around it that shows a text, else by its screen's
    // title, else by the nearest identifier or the screen's kind.
    const View* identified = nullptr;
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v != &view && shows(*v)) return view.className() + " in " + named(*v);
        // The walk ends at the first view that belongs to a controller. A title is used if there
        // is one; without it an identifier found on the way is preferred, and only when that is
        // missing too does the controller's class name stand alone.
        if (auto* controller = v->viewController()) {
            const std::string& title = controller->title();
            if (!title.empty() || !identified)
                return view.className() + " of " + controller->className() +
                       (title.empty() ? "" : " " + foundation::utf8::quoted(title));
            break;
        }
        if (v != &view && !identified && !v->accessibilityIdentifier.empty()) identified = v;
    }
    return identified ? view.className() + " in " + named(*identified) : view.className();
}

// Tells what a finger on the middle of the view's visible part would meet instead of the view, or
// null when it is free. Only that one point is tested, so a view covered just at its edges counts
// as free. Null also comes back for a view that is not visible, so reachability tests for that
// first.
std::shared_ptr<View> Interaction::coverOf(View& view) {
    layOutScreen();
    if (!isVisible(view)) return nullptr;
    CGRect rect = visibleRect(view);
    CGPoint center{rect.midX(), rect.midY()};
    Window* window = view.window();
    auto windows = Window::visibleWindows();
    const CGPoint onScreen = window->convertTo(center, nullptr);
    for (auto it = windows.rbegin(); it != windows.rend() && it->get() != window; ++it) {
        // The keyboard stands between the system prompts and the app's windows, so it is tested as
        // soon as the walk from the front gets below the prompts, before that window's own views.
        if ((*it)->windowLevel < windowLevel::systemPrompt && keyboardCovers(onScreen, *window))
            return std::make_shared<KeyboardKeys>();
        if (auto hit = (*it)->hitTest((*it)->convertFrom(center, window))) return hit;
    }
    if (keyboardCovers(onScreen, *window)) return std::make_shared<KeyboardKeys>();
    auto hit = window->hitTest(center);
    // Hitting something inside the view counts as hitting the view. Hitting nothing is no cover
    // either; reachability reports that case separately.
    if (!hit || hit->isDescendant(&view)) return nullptr;
    // A view that takes no touches itself is reached through what holds it.
    if (!view.isUserInteractionEnabled() && view.isDescendant(hit.get())) return nullptr;
    return hit;
}

// The checks run from the plainest reason to the most particular, so that a view which is off
// screen is not reported as covered. Each needs the ones before it: coverOf and the final hit test
// rely on the view being visible in a window.
InteractionResult Interaction::reachability(View& view) {
    layOutScreen();
    if (!isVisible(view)) return InteractionResult::refused(describe(view) + " is not on screen");
    // Starts at the superview: a view that takes no touches itself, such as a label, can still be
    // reached through what holds it, but one inside a closed-off container cannot.
    for (View* v = view.superview().get(); v; v = v->superview().get())
        if (!v->isUserInteractionEnabled()) return InteractionResult::refused(describe(view) + " is inside a view that takes no touches");
    if (Control* control = controlOf(&view); control && !control->isEnabled())
        return InteractionResult::refused(describe(view) + " is disabled");
    if (auto cover = coverOf(view)) return InteractionResult::refused(describe(view) + " is covered by " + describe(*cover));
    CGRect rect = visibleRect(view);
    if (!view.window()->hitTest({rect.midX(), rect.midY()})) return InteractionResult::refused("nothing takes touches at " + describe(view));
    return InteractionResult::ok();
}

// The fraction is of the visible part, not of the whole view: in a visible rectangle of 100 by 40
// at (10, 20), a fraction of (0.25, 0.5) touches (35, 40).
std::optional<Touch> Interaction::touchDown(View& view, CGPoint fraction) {
    if (!reachability(view)) return std::nullopt;
    CGRect rect = visibleRect(view);
    auto state = std::make_unique<Touch::State>();
    state->window = std::static_pointer_cast<Window>(view.window()->shared_from_this());
    state->point = {rect.minX() + rect.width() * fraction.x, rect.minY() + rect.height() * fraction.y};
    // Tested again at the exact point, as reachability looked only at the middle; with another
    // fraction a subview may receive the touch.
    auto hit = state->window->hitTest(state->point);
    Control* control = controlOf(hit.get());
    // A disabled control gets no events, yet it still counts as the control further down and keeps
    // taps from the views around it.
    if (control && control->isEnabled()) state->control = std::static_pointer_cast<Control>(control->shared_from_this());
    TextView* textView = control ? nullptr : editableTextViewOf(hit.get());
    if (textView) state->textView = std::static_pointer_cast<TextView>(textView->shared_from_this());
    bool aboveControl = false;
    // Goes from the hit view outwards, and the list keeps this order; arbitrate relies on it to
    // favour the inner recognizer.
    for (View* v = hit.get(); v; v = v->superview().get()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            // A control keeps its taps from the tap recognizers of the views around it.
            if (aboveControl && dynamic_cast<TapGestureRecognizer*>(r.get())) continue;
            if (auto d = r->delegate.lock())
                if (!d->shouldReceiveTouch(*r, r->location(nullptr))) continue;
            state->recognizers.push_back(r);
        }
        // A text view, like a control, keeps its taps: a row around it is not selected.
        if (v == control || v == textView) aboveControl = true;
    }
    // The recognizers hear of the touch before the control does, which is also the order in moveBy
    // and lift.
    for (const auto& r : state->recognizers) r->touchesBegan(state->point);
    if (state->control) state->control->touchBegan(state->controlPoint());
    settle();
    return Touch(std::move(state));
}

InteractionResult Interaction::tap(View& view) {
    // Asked here for the reason alone: touchDown makes the same check but gives back only an empty
    // optional.
    auto reach = reachability(view);
    if (!reach) return reach;
    auto touch = touchDown(view);
    touch->lift();
    return InteractionResult::ok();
}

InteractionResult Interaction::tap(View& view, CGPoint fraction) {
    // The edges themselves are allowed, so 0 and 1 are valid on both axes.
    if (fraction.x < 0 || fraction.x > 1 || fraction.y < 0 || fraction.y > 1)
        return InteractionResult::refused("a point outside the view");
    auto reach = reachability(view);
    if (!reach) return reach;
    auto touch = touchDown(view, fraction);
    if (!touch) return InteractionResult::refused("nothing to touch there");
    touch->lift();
    return InteractionResult::ok();
}

InteractionResult Interaction::tap(const std::string& identifier) {
    auto view = find(identifier);
    if (!view) return InteractionResult::refused("no view #" + identifier + " on screen");
    return tap(*view);
}

InteractionResult Interaction::tapText(const std::string& text) {
    auto view = find(ViewQuery::byText(text));
    if (!view) return InteractionResult::refused("no \"" + text + "\" on screen");
    return tap(*view);
}

// No finger is sent: after the reachability check the text view is told directly which link was
// tapped. The link's own position is not tested, only the view's.
InteractionResult Interaction::tapLink(TextView& view, const std::string& linkText) {
    auto reach = reachability(view);
    if (!reach) return reach;
    bool shown = false;
    const std::string text = view.text();
    for (const auto& [range, url] : view.links()) {
        // The pair is used as a start and a length in bytes, which is what compare takes. A range
        // that has no bounds in the text is passed over.
        auto bytes = range.utf8Bounds(text);
        if (bytes && text.compare(bytes->first, bytes->second, linkText) == 0) shown = true;
    }
    if (!shown) return InteractionResult::refused("no link \"" + linkText + "\" in the text view");
    view.tapLink(linkText);
    settle();
    return InteractionResult::ok();
}

InteractionResult Interaction::longPress(View& view, double seconds, bool cancelled) {
    auto reach = reachability(view);
    if (!reach) return reach;
    auto touch = touchDown(view);
    touch->hold(seconds);
    // Cancelling ends the press as an interruption would, so the recognizers and the control get a
    // cancellation instead of an end.
    if (cancelled) touch->cancel();
    else touch->lift();
    return InteractionResult::ok();
}

InteractionResult Interaction::doubleTap(View& view) {
    auto reach = reachability(view);
    if (!reach) return reach;
    touchDown(view)->lift();
    // Goes through wait, so a manual clock moves on by the same tenth of a second between the two
    // taps.
    wait(0.1);
    auto second = touchDown(view);
    // The first tap may have closed the screen or covered the view, so the second touch is tested
    // afresh. The refusal does not undo what the first tap did.
    if (!second) return InteractionResult::refused(view.description() + " went away after the first tap");
    second->lift();
    return InteractionResult::ok();
}

InteractionResult Interaction::pinch(View& view, double scale, int steps, double seconds) {
    auto reach = reachability(view);
    if (!reach) return reach;
    // Written as a negation so that a scale that is not a number is refused as well.
    if (!(scale > 0)) return InteractionResult::refused("a pinch needs a positive scale");
    CGRect rect = visibleRect(view);
    CGPoint middle{rect.midX(), rect.midY()};
    auto hit = view.window()->hitTest(middle);
    std::vector<std::shared_ptr<PinchGestureRecognizer>> recognizers;
    // Two fingers go only to enabled pinch recognizers from the hit view outwards; controls and
    // other recognizers get nothing.
    for (View* v = hit.get(); v; v = v->superview().get())
        for (const auto& r : v->gestureRecognizers())
            if (auto pinch = std::dynamic_pointer_cast<PinchGestureRecognizer>(r); pinch && pinch->isEnabled())
                recognizers.push_back(pinch);
    // The fingers sit on a horizontal line through the middle, `apart` points from each other.
    const double start = 100;
    auto fingers = [&](double apart) {
        return std::pair{CGPoint{middle.x - apart / 2, middle.y}, CGPoint{middle.x + apart / 2, middle.y}};
    };
    for (const auto& r : recognizers) r->pinchBegan(fingers(start).first, fingers(start).second);
    settle();
    // As with one finger, the first to recognize wins and the others give up.
    std::shared_ptr<PinchGestureRecognizer> winner;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        wait(seconds / steps);
        // The distance changes evenly from 100 points to 100 times the scale: a scale of 2 in 4
        // steps gives 125, 150, 175 and 200, and a scale of 0.5 in 2 steps gives 75 and 50.
        auto [first, second] = fingers(start * (1 + (scale - 1) * i / steps));
        for (const auto& r : recognizers)
            if (r->isTracking()) r->pinchMoved(first, second);
        for (const auto& r : recognizers)
            if (!winner && r->hasRecognized()) winner = r;
        for (const auto& r : recognizers)
            if (winner && r != winner && r->isTracking()) r->yield();
        settle();
    }
    for (const auto& r : recognizers) r->pinchEnded();
    settle();
    // Judged only at the end: the fingers have moved by now, but no recognizer took them for a
    // pinch.
    if (!winner) return InteractionResult::refused("nothing under the fingers zooms at " + view.description());
    return InteractionResult::ok();
}

InteractionResult Interaction::swipe(View& view, CGFloat dx, CGFloat dy) {
    auto reach = reachability(view);
    if (!reach) return reach;
    auto touch = touchDown(view);
    // The distance is spread over three steps of 16 milliseconds, quick enough to differ from a
    // slow pan: 48 milliseconds in all.
    touch->moveBy(dx, dy, 3, 0.016);
    touch->lift();
    return InteractionResult::ok();
}

InteractionResult Interaction::pan(View& view, CGFloat dx, CGFloat dy, int steps, double seconds) {
    auto reach = reachability(view);
    if (!reach) return reach;
    auto touch = touchDown(view);
    // Here the time is for the whole movement, while moveBy takes it per step: one second in 10
    // steps waits 0.1 each. The lower bound of 1 avoids a division by zero and matches the one in
    // moveBy.
    touch->moveBy(dx, dy, steps, seconds / std::max(1, steps));
    touch->lift();
    return InteractionResult::ok();
}

InteractionResult Interaction::typeText(View& input, const std::string& text) {
    auto* target = dynamic_cast<TextInput*>(&input);
    if (!target) return InteractionResult::refused(input.description() + " takes no text");
    // An input that already has the keyboard is typed into without a touch, so it need not be
    // reachable. Otherwise it is tapped, and asked directly if the tap did not give it the focus.
    if (!input.isFirstResponder()) {
        auto reach = tap(input);
        if (!reach) return reach;
        if (!input.isFirstResponder() && !input.becomeFirstResponder())
            return InteractionResult::refused(input.description() + " does not take the keyboard");
    }
    // One key press per character, as a person types.
    for (const auto& key : graphemes(text)) {
        // A backspace in the text deletes instead of being inserted: "ab\bc" leaves "ac" in a
        // field that was empty.
        if (key == "\b") target->deleteBackward();
        else target->insertText(key);
    }
    settle();
    return InteractionResult::ok();
}

InteractionResult Interaction::toggleSwitch(View& control) {
    if (!dynamic_cast<Switch*>(&control)) return InteractionResult::refused(control.description() + " is not a switch");
    // A tap that arrives is reported as done; whether the switch changed its value is for the
    // caller to look at.
    return tap(control);
}

std::shared_ptr<ViewController> Interaction::topViewController() {
    // A system prompt stands in front of the app in a window of its own, never the key window.
    auto windows = Window::visibleWindows();
    // Looks from the front and stops at the first window below the prompt level, so it relies on
    // the visible windows being in order of level. A prompt window without a root controller is
    // passed over.
    for (auto it = windows.rbegin(); it != windows.rend() && (*it)->windowLevel >= windowLevel::systemPrompt; ++it)
        if (auto root = (*it)->rootViewController(); root && !(*it)->isHidden()) return Application::topMostViewController(root);
    return Application::topMostViewController();
}

// Drives the navigation controller's own recognizer with made-up points instead of going through
// touchDown, so whatever touchDown would check has to be checked here: that it is enabled, that
// its delegate agrees and that nothing covers the edge.
InteractionResult Interaction::swipeBack() {
    auto top = topViewController();
    NavigationController* nav = top ? top->navigationController() : nullptr;
    if (!nav) return InteractionResult::refused("no navigation controller on top");
    if (nav->viewControllers().size() <= 1) return InteractionResult::refused("nothing to go back to");
    const auto& gesture = nav->interactivePopGestureRecognizer();
    if (!gesture->isEnabled()) return InteractionResult::refused("the back swipe is off");
    if (auto d = gesture->delegate.lock())
        if (!d->gestureRecognizerShouldBegin(*gesture)) return InteractionResult::refused("the back swipe was refused");
    const auto& navView = nav->view();
    CGRect frame = navView->convertTo(navView->bounds(), nullptr);
    // Starts 4 points in from the left edge and travels half the width: in a frame 400 wide at x 0
    // it goes from 4 to 204.
    CGPoint start{frame.minX() + 4, frame.midY()};
    // The finger lands on whatever is on top at the edge: an overlay there (a message's window, a
    // sheet of its own) takes the swipe, and the screen under it stays.
    Window* window = navView->window();
    auto windows = Window::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend() && it->get() != window; ++it)
        if (auto hit = (*it)->hitTest((*it)->convertFrom(start, window)))
            return InteractionResult::refused("the back swipe is covered by " + hit->description());
    gesture->touchesBegan(start);
    gesture->touchesMoved({start.x + frame.width() / 2, start.y});
    gesture->touchesEnded({start.x + frame.width() / 2, start.y});
    settle();
    // The recognizer's final state decides, since it may have failed on the way without any other
    // sign.
    return gesture->state() == GestureState::ended ? InteractionResult::ok()
                                                     : InteractionResult::refused("the back swipe did not take");
}

InteractionResult Interaction::tapAlertAction(const std::string& title) {
    auto top = topViewController();
    if (!top || top->className() != "AlertController") return InteractionResult::refused("no alert on screen");
    std::shared_ptr<View> button;
    std::function<void(View&)> walk = [&](View& v) {
        // The first control with this title is kept. The walk goes on, but later matches do not
        // replace it.
        if (!button && dynamic_cast<Control*>(&v) && v.outlineText() == title)
            button = std::static_pointer_cast<View>(v.shared_from_this());
        for (const auto& sub : v.subviews()) walk(*sub);
    };
    walk(*top->view());
    if (!button) return InteractionResult::refused("the alert has no action \"" + title + "\"");
    // Sent as an ordinary tap, so an action that is disabled or covered is refused with its
    // reason.
    return tap(*button);
}

InteractionResult Interaction::swipeSheetDown() {
    auto window = Window::keyWindow();
    if (!window || !window->rootViewController()) return InteractionResult::refused("no window");
    // Follows the presentations to the last one, since only the sheet in front can be pulled down.
    // If nothing presented that controller, it is the root and there is no sheet.
    auto top = window->rootViewController();
    while (top->presentedViewController()) top = top->presentedViewController();
    if (!top->presentingViewController()) return InteractionResult::refused("no sheet on screen");
    // The controller is asked directly, without touches, and may refuse; the answer is kept until
    // the screen has settled.
    bool dismissed = top->swipeToDismiss();
    settle();
    return dismissed ? InteractionResult::ok() : InteractionResult::refused("the sheet stayed");
}

// Prints the windows from back to front, each view indented by two spaces per level. Hidden,
// nearly transparent and accessibility-hidden views are left out with all they contain.
std::string Interaction::outline(bool withFrames) {
    layOutScreen();
    std::ostringstream out;
    auto line = [&](int depth, const std::string& text) { out << std::string(static_cast<size_t>(depth) * 2, ' ') << text << "\n"; };
    std::function<void(View&, int)> walk = [&](View& v, int depth) {
        if (v.isHidden() || v.alpha() < 0.01 || v.accessibilityElementsHidden) return;
        int childDepth = depth;
        // A view that belongs to a controller gets a line for the controller first, and then
        // stands one level deeper itself.
        if (auto* controller = v.viewController()) {
            line(depth, controller->description());
            ++childDepth;
            depth = childDepth;
        }
        std::string text = v.outlineText();
        auto states = v.outlineStates();
        // A bare container that says nothing gets no line, and its subviews stay at its level, so
        // the indentation shows only what is printed.
        bool plain = v.className() == "View" && v.accessibilityIdentifier.empty() && text.empty() && states.empty() &&
                     !v.accessibilityLabel;
        // Windows are left out here because the loop below has already written their line.
        if (!plain && dynamic_cast<Window*>(&v) == nullptr) {
            std::string entry = v.className();
            if (!v.accessibilityIdentifier.empty()) entry += " #" + v.accessibilityIdentifier;
            if (!text.empty()) entry += " \"" + text + "\"";
            if (v.accessibilityLabel && *v.accessibilityLabel != text) entry += " label=\"" + *v.accessibilityLabel + "\"";
            for (const auto& s : states) entry += " [" + s + "]";
            if (withFrames) {
                CGRect f = v.convertTo(v.bounds(), nullptr);
                entry += " (" + shortDescription(f.minX()) + ", " + shortDescription(f.minY()) + ", " +
                         shortDescription(f.width()) + ", " + shortDescription(f.height()) + ")";
            }
            line(depth, entry);
            childDepth = depth + 1;
        }
        // An element is read as one: what is inside it is its own business.
        if (v.isAccessibilityElement.value_or(v.isAccessibilityElementByDefault())) return;
        for (const auto& sub : v.subviews()) walk(*sub, childDepth);
    };
    for (const auto& window : Window::visibleWindows()) {
        line(0, window->className() + (window->isKeyWindow() ? " [key]" : ""));
        walk(*window, 1);
    }
    return out.str();
}

}  // namespace ui
