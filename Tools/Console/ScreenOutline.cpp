#include "Tools/Console/ScreenOutline.hpp"

#include <algorithm>
#include <sstream>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/PromptAlert.hpp"
#include "Platform/Foundation/UTF8.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/PromptScreenController.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/TextInput.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"

namespace console {
namespace {

std::string inQuotes(const std::string& text) { return console::quoted(text); }

bool isAlert(const ui::View& view) {
    auto* controller = view.viewController();
    return controller && controller->className() == "AlertController";
}

// Containers that say nothing by themselves; their contents are listed one level up.
bool isPlainContainer(const ui::View& view, const std::string& text, const std::vector<std::string>& states) {
    const std::string type = view.className();
    return (type == "View" || type == "StackView") && view.accessibilityIdentifier.empty() && text.empty() &&
           states.empty() && !view.accessibilityLabel && !view.accessibilityValue;
}

double visibleArea(const ui::View& view) {
    auto frame = view.convertTo(view.bounds(), nullptr);
    return frame.width() * frame.height();
}

// Texts are matched with every kind of space read as a plain one: formatters write no-break and
// narrow spaces ("3:01 PM") that a person types as spaces.
std::string plainSpaces(const std::string& text) {
    static const std::string spaces[] = {"\u00A0", "\u2007", "\u2009", "\u202F"};
    std::string out = text;
    for (const auto& space : spaces)
        for (size_t at = out.find(space); at != std::string::npos; at = out.find(space, at + 1)) out.replace(at, space.size(), " ");
    return out;
}

// Text, accessibility label and value: what a target matches.
std::vector<std::string> targetTexts(const ui::View& view, const std::string& text) {
    std::vector<std::string> texts;
    if (!text.empty()) texts.push_back(text);
    if (view.accessibilityLabel && *view.accessibilityLabel != text) texts.push_back(*view.accessibilityLabel);
    if (view.accessibilityValue && *view.accessibilityValue != text) texts.push_back(*view.accessibilityValue);
    return texts;
}

// In a scroll view on screen, with an area of its own, but outside what the scroll view shows.
bool scrolledAway(const ui::View& view) {
    if (view.bounds().width() <= 0 || view.bounds().height() <= 0) return false;
    for (auto up = view.superview(); up; up = up->superview())
        if (dynamic_cast<const ui::ScrollView*>(up.get())) return ui::Interaction::isVisible(*up);
    return false;
}

template <typename T>
std::shared_ptr<T> shared(T& object) {
    return std::static_pointer_cast<T>(object.shared_from_this());
}

}  // namespace

struct ScreenOutlineWalker {
    ScreenOutline& screen;
    std::vector<std::shared_ptr<ui::View>> alerts;
    // Titles of the prompts the UI shows as screens of their own (a list to pick from).
    std::vector<std::string> promptScreens;

    void walk(ui::View& view, int depth, bool alertRoot = false) {
        if (view.isHidden() || view.alpha() < 0.01 || view.accessibilityElementsHidden) return;
        if (!alertRoot && isAlert(view)) {
            alerts.push_back(shared(view));  // listed after everything else
            return;
        }
        const bool visible = ui::Interaction::isVisible(view);
        if (auto* controller = view.viewController()) {
            const std::string& title = controller->title();
            if (dynamic_cast<ui::PromptScreenController*>(controller)) promptScreens.push_back(title);
            screen.elements_.push_back(
                {nullptr, depth, controller->className() + (title.empty() ? "" : " " + inQuotes(title)), {}, {}});
            ++depth;
        }
        if (visible) {
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(&view)) screen.scrollViews_.push_back(shared(*scroll));
            if (dynamic_cast<ui::TextInput*>(&view)) screen.textInputs_.push_back(shared(view));
        }
        const std::string text = view.outlineText();
        auto states = view.outlineStates();
        if (dynamic_cast<ui::TextInput*>(&view) && view.isFirstResponder()) states.push_back("focused");
        int childDepth = depth;
        if (!visible && !isPlainContainer(view, text, states) && scrolledAway(view)) {
            // Not on screen, but there to scroll to: named when a target asks for it.
            OutlineElement element;
            element.view = shared(view);
            element.identifier = view.accessibilityIdentifier;
            element.texts = targetTexts(view, text);
            screen.scrolledAway_.push_back(std::move(element));
        }
        if (visible && !isPlainContainer(view, text, states)) {
            OutlineElement element;
            element.view = shared(view);
            element.depth = depth;
            element.identifier = view.accessibilityIdentifier;
            element.line = view.className();
            if (!element.identifier.empty()) element.line += " " + foundation::utf8::markedIdentifier(element.identifier);
            if (!text.empty()) element.line += " " + inQuotes(text);
            if (view.accessibilityLabel && *view.accessibilityLabel != text)
                element.line += " label=" + inQuotes(*view.accessibilityLabel);
            if (view.accessibilityValue && *view.accessibilityValue != text)
                element.line += " value=" + inQuotes(*view.accessibilityValue);
            element.texts = targetTexts(view, text);
            for (const auto& state : states) element.line += " [" + state + "]";
            screen.elements_.push_back(std::move(element));
            childDepth = depth + 1;
        }
        // An element is read as one: what is inside it is its own business.
        if (visible && view.isAccessibilityElement.value_or(view.isAccessibilityElementByDefault())) return;
        for (const auto& sub : view.subviews()) walk(*sub, childDepth);
    }

    // A prompt the device shows without an alert of its own on screen.
    void addPrompt(const device::PromptRecord& prompt, const device::PromptAlert& alert) {
        std::string heading = "SystemPrompt " + std::string(device::name(prompt.kind));
        if (!alert.title.empty()) heading += " " + inQuotes(alert.title);
        OutlineElement head{nullptr, 0, heading, {}, {}};
        if (!alert.title.empty()) head.texts.push_back(alert.title);
        screen.elements_.push_back(std::move(head));
        if (!alert.message.empty()) screen.elements_.push_back({nullptr, 1, "Label " + inQuotes(alert.message), {}, {alert.message}});
        for (const auto& action : alert.actions) {
            OutlineElement button{nullptr, 1, "Button " + inQuotes(action.title), {}, {action.title}};
            button.isPromptButton = true;
            button.promptIdentifier = prompt.identifier;
            screen.elements_.push_back(std::move(button));
        }
    }
};

ScreenOutline ScreenOutline::capture() {
    ScreenOutline screen;
    ScreenOutlineWalker walker{screen, {}};
    for (const auto& window : ui::Window::visibleWindows()) {
        if (window->isHidden()) continue;  // the app's, while a system app is in front
        window->layoutIfNeeded();  // looking lays the screen out, as drawing would
        for (const auto& sub : window->subviews()) walker.walk(*sub, 0);
    }
    std::vector<std::string> alertTitles = walker.promptScreens;
    for (const auto& alert : walker.alerts) {
        alertTitles.push_back(alert->viewController()->title());
        walker.walk(*alert, 0, true);
    }
    if (auto device = device::Device::current()) {
        for (const auto& prompt : device->pendingPrompts()) {
            auto alert = device::promptAlert(prompt);
            // Once the UI shows the prompt as an alert, it is listed as that alert.
            if (std::find(alertTitles.begin(), alertTitles.end(), alert.title) != alertTitles.end()) continue;
            walker.addPrompt(prompt, alert);
        }
    }
    std::stable_sort(screen.scrollViews_.begin(), screen.scrollViews_.end(),
                     [](const auto& a, const auto& b) { return visibleArea(*a) > visibleArea(*b); });
    std::stable_partition(screen.textInputs_.begin(), screen.textInputs_.end(),
                          [](const auto& input) { return input->isFirstResponder(); });
    return screen;
}

std::string ScreenOutline::text() const {
    std::ostringstream out;
    for (const auto& element : elements_) out << std::string(static_cast<size_t>(element.depth) * 2, ' ') << element.line << "\n";
    return out.str();
}

namespace {
std::vector<const OutlineElement*> matching(const std::vector<OutlineElement>& elements, const Target& target) {
    std::vector<const OutlineElement*> found;
    const std::string wanted = plainSpaces(target.text);
    for (const auto& element : elements) {
        bool hit = target.isIdentifier ? element.identifier == target.text
                                       : std::any_of(element.texts.begin(), element.texts.end(),
                                                     [&](const std::string& text) { return plainSpaces(text) == wanted; });
        if (hit) found.push_back(&element);
    }
    return found;
}
}  // namespace

std::vector<const OutlineElement*> ScreenOutline::matches(const Target& target) const { return matching(elements_, target); }

std::vector<const OutlineElement*> ScreenOutline::scrolledAwayMatches(const Target& target) const {
    return matching(scrolledAway_, target);
}

std::vector<std::string> ScreenOutline::unlabelledControls() const {
    std::vector<std::string> lines;
    for (const auto& element : elements_) {
        auto* control = dynamic_cast<const ui::Control*>(element.view.get());
        if (!control || dynamic_cast<const ui::TextInput*>(control)) continue;
        if (control->accessibilityLabel && !control->accessibilityLabel->empty()) continue;
        // A button reads out its text unless that is its image's name; a switch's or a slider's text
        // is its value ("on"), which names nothing; another control reads out its text ("page 2 of 3").
        auto* button = dynamic_cast<const ui::Button*>(control);
        const bool valueOnly = dynamic_cast<const ui::Switch*>(control) || dynamic_cast<const ui::Slider*>(control);
        const std::string text = valueOnly ? "" : control->outlineText();
        const auto image = button ? button->currentImage() : nullptr;
        const bool named = !text.empty() && !(image && text == image->description());
        if (!named) lines.push_back(element.line);
    }
    return lines;
}

}  // namespace console
