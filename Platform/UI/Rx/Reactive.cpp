/*
 * Turns the callback hooks of controls, gesture recognizers, view controllers and text delegates
 * into Rx streams, and property setters into binders. Controls, recognizers and controllers go
 * through attached, which is given one callback that registers an observer and returns an int
 * token, and another that removes it by that token. Text views and search bars go through a
 * delegate proxy instead, whose streams are cut off by takeUntil when the view is destroyed.
 * Binders run the other way: each pairs a target with a function that writes a received value into
 * it.
 */
#include "Platform/UI/Rx/Reactive.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Attached.hpp"
#include "Platform/UI/Rx/DelegateProxy.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui::reactive {
namespace {

using Event = ViewController::LifeCycleEvent;

using detail::attached;

rx::Observable<bool> lifeCycle(const std::shared_ptr<ViewController>& controller, Event wanted) {
    return attached<ViewController, bool>(
        controller,
        [wanted](ViewController& c, rx::AnyObserver<bool> observer) {
            return c.addLifeCycleObserver([wanted, observer](Event event, bool animated) {
                // The callback receives whichever event the controller reports, so the choice is
                // made here: with wanted set to viewDidAppear, a viewWillAppear report emits
                // nothing.
                if (event == wanted) observer.onNext(animated);
            });
        },
        [](ViewController& c, int token) { c.removeLifeCycleObserver(token); });
}

// The current value, then the value after each of `events`.
template <class C, class T>
rx::Observable<T> property(const std::shared_ptr<C>& control, unsigned events, std::function<T(C&)> read) {
    return attached<C, T>(
        control,
        [events, read](C& c, rx::AnyObserver<T> observer) {
            // Emitted before the target is added, so the current value comes ahead of any event's
            // value: a slider at 0.2 that is moved to 0.5 gives 0.2, then 0.5.
            observer.onNext(read(c));
            // The cast is unchecked. It relies on the sender being the control the target was
            // added to, hence a C, and on C deriving from Control.
            return c.addTarget([observer, read](Control& sender) { observer.onNext(read(static_cast<C&>(sender))); }, events);
        },
        [](C& c, int token) { c.removeTarget(token); });
}

}  // namespace

// The events argument is a bit mask, so several kinds can share one stream. The element is an
// empty Unit and does not tell which of them fired.
rx::Observable<rx::Unit> controlEvent(const std::shared_ptr<Control>& control, unsigned events) {
    return attached<Control, rx::Unit>(
        control,
        [events](Control& c, rx::AnyObserver<rx::Unit> observer) {
            return c.addTarget([observer](Control&) { observer.onNext({}); }, events);
        },
        [](Control& c, int token) { c.removeTarget(token); });
}

rx::Observable<rx::Unit> tap(const std::shared_ptr<Button>& button) { return controlEvent(button, touchUpInside); }
// The ui:: prefix is needed: inside ui::reactive the plain name finds this function, not the event
// mask. The same holds for touchUpOutside and valueChanged below.
rx::Observable<rx::Unit> touchDown(const std::shared_ptr<Control>& control) { return controlEvent(control, ui::touchDown); }
rx::Observable<rx::Unit> touchUpOutside(const std::shared_ptr<Control>& control) {
    return controlEvent(control, ui::touchUpOutside);
}
rx::Observable<rx::Unit> valueChanged(const std::shared_ptr<Control>& control) {
    return controlEvent(control, ui::valueChanged);
}

rx::Observable<bool> isOn(const std::shared_ptr<Switch>& control) {
    // The template arguments are spelled out because the value type cannot be deduced from a
    // lambda passed where a std::function is expected.
    return property<Switch, bool>(control, ui::valueChanged, [](Switch& s) { return s.isOn(); });
}

rx::Observable<float> value(const std::shared_ptr<Slider>& slider) {
    return property<Slider, float>(slider, ui::valueChanged, [](Slider& s) { return s.value(); });
}

rx::Observable<std::string> text(const std::shared_ptr<TextField>& field) {
    // Both events read the text and nothing here drops repeats. Typing "a" into an empty field and
    // then leaving it gives "", "a", "a".
    return property<TextField, std::string>(field, editingChanged | editingDidEnd, [](TextField& f) { return f.text(); });
}

rx::Observable<std::string> text(const std::shared_ptr<TextView>& view) {
    // The proxy is fetched when text() is called, not on subscription, and view is dereferenced
    // below, so it must not be null.
    auto proxy = TextViewDelegateProxy::proxyFor(view);
    std::weak_ptr<TextView> weak = view;
    auto current = rx::Observable<rx::Unit>::deferred([] { return rx::Observable<rx::Unit>::just({}); });
    // The first source contributes one Unit so that a subscriber gets the present text without
    // waiting for an edit. Both sources carry only a signal; the text itself is read in the map
    // step.
    return rx::merge(current, proxy->didChange.asObservable())
        .takeUntil(rx::deallocated(*view))
        .map([weak](const rx::Unit&) {
            // The weak pointer keeps the stream from owning the view. If the view is already gone,
            // the element is an empty string.
            auto v = weak.lock();
            return v ? v->text() : std::string();
        });
}

rx::Observable<rx::Unit> didBeginEditing(const std::shared_ptr<TextView>& view) {
    return TextViewDelegateProxy::proxyFor(view)->didBeginEditing.asObservable().takeUntil(rx::deallocated(*view));
}

rx::Observable<rx::Unit> didEndEditing(const std::shared_ptr<TextView>& view) {
    return TextViewDelegateProxy::proxyFor(view)->didEndEditing.asObservable().takeUntil(rx::deallocated(*view));
}

rx::Observable<std::string> text(const std::shared_ptr<SearchBar>& bar) {
    auto proxy = SearchBarDelegateProxy::proxyFor(bar);
    std::weak_ptr<SearchBar> weak = bar;
    // Deferred so that the text is read at each subscription. A plain just would freeze the text
    // as it was when this function was called.
    auto current = rx::Observable<std::string>::deferred([weak] {
        auto b = weak.lock();
        return rx::Observable<std::string>::just(b ? b->text() : std::string());
    });
    // Unlike the text view's signal, textChanges already carries the new string, so no map step is
    // needed.
    return rx::merge(current, proxy->textChanges.asObservable()).takeUntil(rx::deallocated(*bar));
}

rx::Observable<rx::Unit> searchButtonClicked(const std::shared_ptr<SearchBar>& bar) {
    return SearchBarDelegateProxy::proxyFor(bar)->searchClicks.asObservable().takeUntil(rx::deallocated(*bar));
}

rx::Observable<rx::Unit> cancelButtonClicked(const std::shared_ptr<SearchBar>& bar) {
    return SearchBarDelegateProxy::proxyFor(bar)->cancelClicks.asObservable().takeUntil(rx::deallocated(*bar));
}

rx::Observable<std::shared_ptr<GestureRecognizer>> event(const std::shared_ptr<GestureRecognizer>& recognizer) {
    using R = std::shared_ptr<GestureRecognizer>;
    return attached<GestureRecognizer, R>(
        recognizer,
        [](GestureRecognizer& g, rx::AnyObserver<R> observer) {
            return g.addTarget([observer](GestureRecognizer& sender) {
                // The cast restores the recognizer type on the pointer from shared_from_this,
                // which requires the recognizer to be owned by a shared_ptr. The element is a
                // strong reference, so a subscriber that stores it keeps the recognizer alive.
                observer.onNext(std::static_pointer_cast<GestureRecognizer>(sender.shared_from_this()));
            });
        },
        [](GestureRecognizer& g, int token) { g.removeTarget(token); });
}

rx::Observable<rx::Unit> viewDidLoad(const std::shared_ptr<ViewController>& controller) {
    // Loading has no animation to report, so the flag is dropped.
    return lifeCycle(controller, Event::viewDidLoad).map([](bool) { return rx::Unit{}; });
}
rx::Observable<bool> viewWillAppear(const std::shared_ptr<ViewController>& c) { return lifeCycle(c, Event::viewWillAppear); }
rx::Observable<bool> viewDidAppear(const std::shared_ptr<ViewController>& c) { return lifeCycle(c, Event::viewDidAppear); }
rx::Observable<bool> viewWillDisappear(const std::shared_ptr<ViewController>& c) {
    return lifeCycle(c, Event::viewWillDisappear);
}
rx::Observable<bool> viewDidDisappear(const std::shared_ptr<ViewController>& c) {
    return lifeCycle(c, Event::viewDidDisappear);
}

rx::Observable<rx::Unit> deallocated(foundation::Object& object) { return rx::deallocated(object); }

Binder<bool> isHidden(const std::shared_ptr<View>& view) {
    // Binder's template argument names only the value type; the target type, here View, appears in
    // the std::function signature. The other binders follow the same pattern.
    return Binder<bool>(view, std::function<void(View&, const bool&)>([](View& v, const bool& hidden) { v.setHidden(hidden); }));
}
Binder<double> alpha(const std::shared_ptr<View>& view) {
    return Binder<double>(view, std::function<void(View&, const double&)>([](View& v, const double& a) { v.setAlpha(a); }));
}
Binder<bool> isEnabled(const std::shared_ptr<Control>& control) {
    return Binder<bool>(control, std::function<void(Control&, const bool&)>([](Control& c, const bool& on) { c.setEnabled(on); }));
}
Binder<bool> isSelected(const std::shared_ptr<Control>& control) {
    return Binder<bool>(control,
                        std::function<void(Control&, const bool&)>([](Control& c, const bool& on) { c.setSelected(on); }));
}
// An empty optional is passed on to setText as it is, not turned into an empty string.
Binder<std::optional<std::string>> text(const std::shared_ptr<Label>& label) {
    return Binder<std::optional<std::string>>(
        label, std::function<void(Label&, const std::optional<std::string>&)>(
                   [](Label& l, const std::optional<std::string>& t) { l.setText(t); }));
}
Binder<std::optional<AttributedString>> attributedText(const std::shared_ptr<Label>& label) {
    return Binder<std::optional<AttributedString>>(
        label, std::function<void(Label&, const std::optional<AttributedString>&)>(
                   [](Label& l, const std::optional<AttributedString>& t) { l.setAttributedText(t); }));
}
Binder<std::optional<std::string>> title(const std::shared_ptr<Button>& button, unsigned state) {
    // The state is captured when the binder is made, so one binder writes the title for that state
    // alone; a second state needs its own binder.
    return Binder<std::optional<std::string>>(
        button, std::function<void(Button&, const std::optional<std::string>&)>(
                    [state](Button& b, const std::optional<std::string>& t) { b.setTitle(t, state); }));
}
Binder<std::shared_ptr<Image>> image(const std::shared_ptr<Button>& button, unsigned state) {
    // A null image is handed to setImage unchanged, and the state is fixed at creation as for
    // title.
    return Binder<std::shared_ptr<Image>>(
        button, std::function<void(Button&, const std::shared_ptr<Image>&)>(
                    [state](Button& b, const std::shared_ptr<Image>& i) { b.setImage(i, state); }));
}
Binder<bool> isAnimating(const std::shared_ptr<ActivityIndicatorView>& indicator) {
    return Binder<bool>(indicator, std::function<void(ActivityIndicatorView&, const bool&)>(
                                       [](ActivityIndicatorView& a, const bool& on) {
                                           // Maps a level onto two calls. Repeated equal values
                                           // are not filtered, so true, true calls startAnimating
                                           // twice.
                                           if (on) a.startAnimating();
                                           else a.stopAnimating();
                                       }));
}

}  // namespace ui::reactive
