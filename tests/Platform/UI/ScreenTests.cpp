/*
 * Checks that the shared main screen takes its size, scale, insets and colour style from a test
 * device, and that views in a window learn of a style change. Each test makes the screen follow a
 * device, shows a window and reads the traits back through a view. The screen outlives each test,
 * so the window is taken down and the screen reset while the device still exists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/Window.hpp"

namespace {

using namespace ui;

// Records the style the view itself reports during the callback, not the argument, so the list
// shows what a view would read at that moment.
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
    // Exactly one entry is expected, so a call made merely for joining the window would fail here
    // too.
    EXPECT_EQ(view->seen, (std::vector<UserInterfaceStyle>{UserInterfaceStyle::dark}));
    window->resignVisible();
    screen.reset();
}

// A dark-only app declares its style in its bundle: its views resolve system colours dark whatever the
// phone's setting, and a bundle that declares nothing follows the phone.
TEST(Screen, anAppThatDeclaresItsStyleKeepsItWhateverThePhonesSetting) {
    for (const char* declared : {"dark", ""}) {
        SCOPED_TRACE(declared);
        auto resources = std::filesystem::temp_directory_path() / ("screen-style-" + std::to_string(::getpid()));
        std::filesystem::create_directories(resources);
        std::string info = std::string("{\"bundleIdentifier\": \"test.style\"") +
                           (*declared ? std::string(", \"userInterfaceStyle\": \"") + declared + "\"" : "") + "}";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a device is built on the directory.
        std::ofstream(resources / "Info.json") << info;
        {
            device::TestDevice device({.resourcesDirectory = resources});
            Screen::main().follow(device.shared());
            auto window = Window::make();
            auto view = std::make_shared<View>();
            window->addSubview(view);
            window->makeKeyAndVisible();
            const bool dark = *declared != 0;
            EXPECT_EQ(view->traitCollection().userInterfaceStyle, dark ? UserInterfaceStyle::dark : UserInterfaceStyle::light);
            auto text = Color::label().resolved(view->traitCollection().userInterfaceStyle);
            // Label text is light on dark, so a red component above one half marks the dark
            // variant.
            EXPECT_EQ(text.red > 0.5, dark);
            window->resignVisible();
            Screen::main().reset();
        }
        std::filesystem::remove_all(resources);
    }
}

}  // namespace
