/*
 * Tracks which windows are shown, in what order, and which one is key. Two function-local statics
 * hold that state as weak references, so a window lives only as long as its owners keep it.
 * Showing a window puts it at the end of the list and starts its root controller's appearance;
 * resigning undoes both. Metrics come from the screen, and so does the interface style unless the
 * bundle declares one.
 */
#include "Platform/UI/Window.hpp"

#include <algorithm>
#include <mutex>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {
namespace {

std::vector<std::weak_ptr<Window>>& windows() {
    static std::vector<std::weak_ptr<Window>> list;
    return list;
}
std::weak_ptr<Window>& keySlot() {
    static std::weak_ptr<Window> key;
    return key;
}

}  // namespace

Window::Window(const CGRect& frame) : View(frame) { setHidden(true); }

Window::~Window() = default;

std::shared_ptr<Window> Window::make() { return std::make_shared<Window>(Screen::main().bounds()); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    auto old = root_;
    if (old) {
        // The old controller is told that it disappears while its view is still in place and root_
        // still names it.
        if (visible_) old->setAppearance(false, false, 0);
        // The view may have been moved elsewhere since, so it is taken out only if this window
        // still holds it.
        if (old->isViewLoaded() && old->view()->superview().get() == this) old->view()->removeFromSuperview();
    }
    root_ = std::move(controller);
    if (!root_) return;
    const auto& view = root_->view();
    view->setFrame(bounds());
    view->autoresizingMask = flexibleWidth | flexibleHeight;
    addSubview(view);
    if (visible_) {
        // For a window not yet shown this is left to makeVisible, so the appearance is reported
        // once.
        root_->setAppearance(true, false, 0);
        layoutIfNeeded();
    }
}

void Window::makeKeyAndVisible() {
    keySlot() = std::static_pointer_cast<Window>(shared_from_this());
    makeVisible();
}

void Window::makeVisible() {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto& list = windows();
    // Taking itself out before being added again keeps one entry per window and raises a window
    // already shown above others of its level.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.expired() || w.lock() == self; }),
               list.end());
    list.push_back(self);
    setHidden(false);
    if (!visible_) {
        visible_ = true;
        if (root_) root_->setAppearance(true, false, 0);
    }
    layoutIfNeeded();
}

void Window::makeKey() { keySlot() = std::static_pointer_cast<Window>(shared_from_this()); }

bool Window::isKeyWindow() const { return keySlot().lock().get() == this; }

void Window::resignVisible() {
    if (!visible_) return;
    // Cleared before the calls below, so a nested call to this method returns at once.
    visible_ = false;
    endEditing(true);
    setHidden(true);
    if (isKeyWindow()) keySlot().reset();
    auto& list = windows();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.expired() || w.lock().get() == this; }),
               list.end());
    if (root_) root_->setAppearance(false, false, 0);
}

EdgeInsets Window::screenSafeAreaInsets() const { return Screen::main().safeAreaInsets(); }
// An app that draws one style only says so in its bundle ("userInterfaceStyle": "dark" or "light"), as a
// phone app's manifest does; its windows then resolve system colours in that style whatever the
// phone's setting.
UserInterfaceStyle Window::systemInterfaceStyle() const {
    struct Declared {
        std::mutex mutex;
        uint64_t generation = 0;
        bool read = false;
        UserInterfaceStyle style = UserInterfaceStyle::unspecified;
    };
    static Declared declared;
    UserInterfaceStyle style;
    {
        std::lock_guard lock(declared.mutex);
        const uint64_t generation = foundation::environmentGeneration();
        // The bundle is read again only when the environment's generation has moved. A missing or
        // unknown value is remembered as unspecified, which falls through to the screen's style
        // below.
        if (!declared.read || declared.generation != generation) {
            declared.style = UserInterfaceStyle::unspecified;
            if (auto bundle = foundation::Bundle::main()) {
                auto value = bundle->object("userInterfaceStyle");
                if (value == "dark") declared.style = UserInterfaceStyle::dark;
                else if (value == "light") declared.style = UserInterfaceStyle::light;
            }
            declared.generation = generation;
            declared.read = true;
        }
        style = declared.style;
    }
    return style == UserInterfaceStyle::unspecified ? Screen::main().userInterfaceStyle() : style;
}
double Window::screenScale() const { return Screen::main().scale(); }

std::vector<std::shared_ptr<Window>> Window::visibleWindows() {
    std::vector<std::shared_ptr<Window>> result;
    for (const auto& weak : windows())
        if (auto window = weak.lock()) result.push_back(window);
    // Equal levels keep the list's order: for windows shown with levels 0, 1000, 0, the two at
    // level 0 come first, the later in front of the earlier, and the 1000 ends up frontmost.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a->windowLevel < b->windowLevel; });
    return result;
}

std::shared_ptr<Window> Window::keyWindow() { return keySlot().lock(); }

void Window::traitsChanged(const TraitCollection& previous) {
    if (traitCollection() == previous) return;
    propagateTraits(previous);
}

}  // namespace ui
