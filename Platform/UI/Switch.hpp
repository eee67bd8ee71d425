/*
 * Declares two controls that take touches, a toggle and a slider, and two plain views that code
 * drives, a progress bar and a spinner. Each keeps its state in private fields behind setters and
 * reports it as short text through outlineText or outlineStates. Limits and colours are public
 * fields, so writing them runs no code here.
 */
#pragma once

#include "Platform/UI/Control.hpp"
// The page dots come with the other small controls.
#include "Platform/UI/PageControl.hpp"

namespace ui {

// On or off. Only a person's toggle sends value-changed; setting it in code sends nothing.
class Switch : public Control {
public:
    Switch();
    static std::shared_ptr<Switch> make() { return std::make_shared<Switch>(); }
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor, thumbTintColor;
    void touchEnded(CGPoint point) override;
    CGSize intrinsicContentSize() const override { return {51, 31}; }
    std::string className() const override { return "Switch"; }
    std::string outlineText() const override { return on_ ? "on" : "off"; }

private:
    bool on_ = false;
};

// A value between a minimum and a maximum, dragged by its thumb.
class Slider : public Control {
public:
    Slider();
    static std::shared_ptr<Slider> make() { return std::make_shared<Slider>(); }
    float value() const { return value_; }
    void setValue(float value, bool animated = false);
    // Read again on every set and drag; the minimum must not exceed the maximum.
    float minimumValue = 0, maximumValue = 1;
    // When false, a drag still updates value() as it moves, but valueChanged waits for the
    // release.
    bool isContinuous = true;
    std::optional<Color> minimumTrackTintColor, maximumTrackTintColor, thumbTintColor;
    void touchBegan(CGPoint point) override;
    void touchMoved(CGPoint point) override;
    void touchEnded(CGPoint point) override;
    CGSize intrinsicContentSize() const override { return {noIntrinsicMetric, 31}; }
    std::string className() const override { return "Slider"; }
    std::string outlineText() const override;

private:
    // Maps a touch's x to a value and stores it; `last` marks the release, the one moment a
    // non-continuous slider reports.
    void track(CGPoint point, bool last);
    float value_ = 0;
};

// Shows a fraction clamped to 0 to 1, so setting 1.4 stores 1. It takes no touches.
class ProgressView : public View {
public:
    ProgressView();
    static std::shared_ptr<ProgressView> make() { return std::make_shared<ProgressView>(); }
    float progress() const { return progress_; }
    void setProgress(float progress, bool animated = false);
    std::optional<Color> progressTintColor, trackTintColor;
    CGSize intrinsicContentSize() const override { return {noIntrinsicMetric, 4}; }
    std::string className() const override { return "ProgressView"; }
    std::string outlineText() const override;

private:
    float progress_ = 0;
};

// Starts out stopped and hidden. While hidesWhenStopped is set, starting and stopping also show
// and hide the view, overriding a visibility set by hand.
class ActivityIndicatorView : public View {
public:
    enum class Style { medium, large };
    explicit ActivityIndicatorView(Style style = Style::medium);
    static std::shared_ptr<ActivityIndicatorView> make(Style style = Style::medium) {
        return std::make_shared<ActivityIndicatorView>(style);
    }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    std::optional<Color> color;
    Style style;
    CGSize intrinsicContentSize() const override;
    // Where the spinner is drawn: its style's size, centred, whatever room the view is given.
    virtual CGRect animationRect() const;
    std::string className() const override { return "ActivityIndicatorView"; }
    std::vector<std::string> outlineStates() const override;

private:
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace ui
