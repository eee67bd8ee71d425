#pragma once

#include <string>

#include "Platform/UI/Window.hpp"

namespace ui {

// A window over the app's for pop-ups and overlays: touches that reach nothing of its content pass
// on to the windows below, and it never takes the key status.
class OverlayWindow : public Window {
public:
    explicit OverlayWindow(const CGRect& frame, std::string name) : Window(frame), name_(std::move(name)) {}
    std::shared_ptr<View> hitTest(CGPoint point) override {
        auto hit = Window::hitTest(point);
        return hit.get() == this ? nullptr : hit;
    }
    std::string className() const override { return name_; }

private:
    std::string name_;
};

}  // namespace ui
