#include "Platform/UI/Screen.hpp"

#include "Platform/UI/Window.hpp"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::setUserInterfaceStyle(UserInterfaceStyle style) {
    if (style == style_) return;
    auto windows = Window::visibleWindows();
    std::vector<TraitCollection> before;
    for (const auto& window : windows) before.push_back(window->traitCollection());
    style_ = style;
    for (size_t i = 0; i < windows.size(); ++i) windows[i]->traitsChanged(before[i]);
}

ScreenClass Screen::screenClass() const {
    double height = bounds_.height();
    if (height <= 667) return ScreenClass::small;
    if (height <= 812) return ScreenClass::smallPlus;
    if (height <= 852) return ScreenClass::medium;
    if (height <= 874) return ScreenClass::mediumPlus;
    if (height <= 896) return ScreenClass::large;
    return ScreenClass::extraLarge;
}

void Screen::reset() { *this = Screen(); }

}  // namespace ui
