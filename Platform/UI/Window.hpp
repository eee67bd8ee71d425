#pragma once

#include <memory>

#include "Platform/UI/View.hpp"

namespace ui {

class ViewController;

namespace windowLevel {
inline constexpr double normal = 0;
inline constexpr double statusBar = 1000;
inline constexpr double alert = 2000;
// The system's own prompts: above every window of the app and the keyboard, as on the phone.
inline constexpr double systemPrompt = 3000;
}  // namespace windowLevel

// A window: the root of a view tree shown on the screen, with a root controller. Its safe area and
// traits come from the screen.
class Window : public View {
public:
    explicit Window(const CGRect& frame = CGRect());
    ~Window() override;
    static std::shared_ptr<Window> make();  // screen-sized

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    double windowLevel = windowLevel::normal;
    void makeKeyAndVisible();
    // Shows the window above those of lower levels without taking the key status (overlays).
    void makeVisible();
    void makeKey();
    bool isKeyWindow() const;
    // Hides the window and stops it being key; its root controller disappears.
    void resignVisible();

    EdgeInsets screenSafeAreaInsets() const;
    UserInterfaceStyle systemInterfaceStyle() const;
    double screenScale() const;

    // Windows on screen, back to front by level.
    static std::vector<std::shared_ptr<Window>> visibleWindows();
    static std::shared_ptr<Window> keyWindow();

    std::string className() const override { return "Window"; }
    // The screen's traits changed: tell the views and controllers.
    void traitsChanged(const TraitCollection& previous);

private:
    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
};

}  // namespace ui
