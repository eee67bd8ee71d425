/*
 * Keeps one shared set of screen figures in step with a device's settings. Following a device
 * applies its settings at once, then registers change handlers that apply them again. A change of
 * interface style is also passed on to the visible windows.
 */
#include "Platform/UI/Screen.hpp"

#include "Platform/Device/Device.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {

Screen& Screen::main() {
    static Screen* screen = [] {
        auto* s = new Screen();
        // Works on s directly, since calling main() here would re-enter its own initialization.
        if (auto device = device::Device::current()) s->follow(device);
        return s;
    }();
    return *screen;
}

void Screen::setUserInterfaceStyle(UserInterfaceStyle style) {
    if (style == style_) return;
    auto windows = Window::visibleWindows();
    std::vector<TraitCollection> before;
    // Old traits are collected before style_ changes, so each window can be given its own.
    for (const auto& window : windows) before.push_back(window->traitCollection());
    style_ = style;
    for (size_t i = 0; i < windows.size(); ++i) windows[i]->traitsChanged(before[i]);
}

void Screen::apply(const device::DeviceSettings& settings) {
    bounds_ = CGRect(0, 0, settings.screen.width, settings.screen.height);
    scale_ = settings.screen.scale;
    const auto& i = settings.safeAreaInsets;
    safeAreaInsets_ = {i.top, i.left, i.bottom, i.right};
    keyboardHeight = settings.keyboardHeight;
    brightness = settings.brightness;
    // Comes last, so windows told of a new style already see the new figures. Any style but dark
    // counts as light.
    setUserInterfaceStyle(settings.interfaceStyle == device::InterfaceStyle::dark ? UserInterfaceStyle::dark
                                                                                   : UserInterfaceStyle::light);
}

void Screen::follow(const std::shared_ptr<device::Device>& device) {
    if (auto old = followed_.lock())
        for (auto token : tokens_) old->removeChangeHandler(token);
    tokens_.clear();
    followed_ = device;
    // Null only detaches; the last figures stay.
    if (!device) return;
    apply(device->settings());
    for (const char* key : {"screen", "safeAreaInsets", "keyboardHeight", "brightness", "interfaceStyle"})
        tokens_.push_back(device->onChange(key, [](const device::DeviceSettings& s) { Screen::main().apply(s); }));
}

void Screen::reset() {
    // Detaching first keeps later device changes from overwriting the defaults.
    follow(nullptr);
    bounds_ = CGRect(0, 0, 390, 844);
    scale_ = 3;
    safeAreaInsets_ = {47, 0, 34, 0};
    style_ = UserInterfaceStyle::light;
    keyboardHeight = 336;
    brightness = 0.5;
}

}  // namespace ui
