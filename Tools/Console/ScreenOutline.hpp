#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tools/Console/Command.hpp"

namespace ui {
class ScrollView;
class View;
}  // namespace ui

namespace console {

// One line of the screen: an element a person can see (a view), or a line of a system prompt the
// device shows without an alert on screen (no view).
struct OutlineElement {
    std::shared_ptr<ui::View> view;
    int depth = 0;
    std::string line;                 // without the indentation
    std::string identifier;
    std::vector<std::string> texts;   // text, accessibility label and value: what a target matches
    bool isPromptButton = false;
    uint64_t promptIdentifier = 0;
};

// What is on screen at one moment, read as a person would: the visible elements of every window on
// screen (back to front, in tree order), then the open alerts, then the system prompts waiting to be
// answered. What is hidden, transparent, clipped away or off screen is left out.
class ScreenOutline {
public:
    static ScreenOutline capture();

    const std::vector<OutlineElement>& elements() const { return elements_; }
    // Indented, one element a line.
    std::string text() const;
    // Elements that `target` names, in screen order (its index not applied).
    std::vector<const OutlineElement*> matches(const Target& target) const;
    // Elements that `target` names in the lists on screen, but scrolled out of view (not printed).
    std::vector<const OutlineElement*> scrolledAwayMatches(const Target& target) const;
    // Every visible scroll view, largest first.
    const std::vector<std::shared_ptr<ui::ScrollView>>& scrollViews() const { return scrollViews_; }
    // Visible text inputs, the focused one first.
    const std::vector<std::shared_ptr<ui::View>>& textInputs() const { return textInputs_; }
    // The lines of the controls on screen a screen reader could name only by their image's name (or
    // not at all): a control with neither a label nor a text but its image's name; a switch or a
    // slider (their text is their value) without a label.
    std::vector<std::string> unlabelledControls() const;

private:
    friend struct ScreenOutlineWalker;
    std::vector<OutlineElement> elements_;
    std::vector<OutlineElement> scrolledAway_;
    std::vector<std::shared_ptr<ui::ScrollView>> scrollViews_;
    std::vector<std::shared_ptr<ui::View>> textInputs_;
};

}  // namespace console
