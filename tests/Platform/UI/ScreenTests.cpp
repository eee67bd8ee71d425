#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/Window.hpp"

namespace {

using namespace ui;

class TraitRecorder : public View {
public:
    std::vector<UserInterfaceStyle> seen;
    void traitCollectionDidChange(const TraitCollection&) override { seen.push_back(traitCollection().userInterfaceStyle); }
};

TEST(Screen, followsTheDeviceSettingsAndTellsViewsOfANewStyle) {
    device::TestDevice::Options options;
    options.configure = [](device::DeviceSettings& s) {
        s.screen = {375, 667, 2};
        s.safeAreaInsets = {20, 0, 0, 0};
        s.keyboardHeight = 260;
    };
    device::TestDevice device(options);
    Screen& screen = Screen::main();
    screen.follow(device.shared());
    EXPECT_EQ(screen.bounds(), CGRect(0, 0, 375, 667));
    EXPECT_EQ(screen.scale(), 2);
    EXPECT_EQ(screen.safeAreaInsets(), (EdgeInsets{20, 0, 0, 0}));
    EXPECT_TRUE(screen.isNarrow());
    EXPECT_EQ(screen.keyboardHeight, 260);

    auto window = Window::make();
    auto view = std::make_shared<TraitRecorder>();
    window->addSubview(view);
    window->makeKeyAndVisible();
    device.device().update([](device::DeviceSettings& s) { s.interfaceStyle = device::InterfaceStyle::dark; });
    EXPECT_EQ(view->traitCollection().userInterfaceStyle, UserInterfaceStyle::dark);
    EXPECT_EQ(view->seen, (std::vector<UserInterfaceStyle>{UserInterfaceStyle::dark}));
    window->resignVisible();
    screen.reset();
}

}  // namespace
