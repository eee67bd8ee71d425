#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Control.hpp"
#include "Platform/UI/Rx/Binder.hpp"

namespace ui {
class ActivityIndicatorView;
class AttributedString;
class Button;
class GestureRecognizer;
class Image;
class Label;
class SearchBar;
class Slider;
class Switch;
class TextField;
class TextView;
class View;
class ViewController;
}  // namespace ui

// Streams of UI events and binders of UI properties. Streams hold their control weakly and complete
// when it is destroyed; subscribing and disposing happen on main.
namespace ui::reactive {

// Control events.
rx::Observable<rx::Unit> controlEvent(const std::shared_ptr<Control>& control, unsigned events);
rx::Observable<rx::Unit> tap(const std::shared_ptr<Button>& button);
rx::Observable<rx::Unit> touchDown(const std::shared_ptr<Control>& control);
rx::Observable<rx::Unit> touchUpOutside(const std::shared_ptr<Control>& control);
rx::Observable<rx::Unit> valueChanged(const std::shared_ptr<Control>& control);

// Control properties: the current value first, then the value after each change a person makes.
rx::Observable<bool> isOn(const std::shared_ptr<Switch>& control);
rx::Observable<float> value(const std::shared_ptr<Slider>& slider);
rx::Observable<std::string> text(const std::shared_ptr<TextField>& field);
rx::Observable<std::string> text(const std::shared_ptr<TextView>& view);
rx::Observable<rx::Unit> didBeginEditing(const std::shared_ptr<TextView>& view);
rx::Observable<rx::Unit> didEndEditing(const std::shared_ptr<TextView>& view);
rx::Observable<std::string> text(const std::shared_ptr<SearchBar>& bar);
rx::Observable<rx::Unit> searchButtonClicked(const std::shared_ptr<SearchBar>& bar);
rx::Observable<rx::Unit> cancelButtonClicked(const std::shared_ptr<SearchBar>& bar);

// The recognizer each time it calls its targets.
rx::Observable<std::shared_ptr<GestureRecognizer>> event(const std::shared_ptr<GestureRecognizer>& recognizer);

// Controller life cycle; the flag is `animated`.
rx::Observable<rx::Unit> viewDidLoad(const std::shared_ptr<ViewController>& controller);
rx::Observable<bool> viewWillAppear(const std::shared_ptr<ViewController>& controller);
rx::Observable<bool> viewDidAppear(const std::shared_ptr<ViewController>& controller);
rx::Observable<bool> viewWillDisappear(const std::shared_ptr<ViewController>& controller);
rx::Observable<bool> viewDidDisappear(const std::shared_ptr<ViewController>& controller);

// One element, then the completion, when the object is destroyed.
rx::Observable<rx::Unit> deallocated(foundation::Object& object);

// Binders.
Binder<bool> isHidden(const std::shared_ptr<View>& view);
Binder<double> alpha(const std::shared_ptr<View>& view);
Binder<bool> isEnabled(const std::shared_ptr<Control>& control);
Binder<bool> isSelected(const std::shared_ptr<Control>& control);
Binder<std::optional<std::string>> text(const std::shared_ptr<Label>& label);
Binder<std::optional<AttributedString>> attributedText(const std::shared_ptr<Label>& label);
Binder<std::optional<std::string>> title(const std::shared_ptr<Button>& button, unsigned state = stateNormal);
Binder<std::shared_ptr<Image>> image(const std::shared_ptr<Button>& button, unsigned state = stateNormal);
Binder<bool> isAnimating(const std::shared_ptr<ActivityIndicatorView>& indicator);

}  // namespace ui::reactive
