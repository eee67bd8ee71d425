#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Color.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace device {
class Device;
struct DeviceSettings;
}  // namespace device

namespace ui {

// The phone's screen. Its figures come from the device settings (the device layer sets them at
// start-up; tests set them directly); the defaults are a 390 × 844 phone at scale 3.
class Screen {
public:
    static Screen& main();

    CGRect bounds() const { return bounds_; }
    double scale() const { return scale_; }
    double brightness = 0.5;
    EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    UserInterfaceStyle userInterfaceStyle() const { return style_; }
    // Height of the software keyboard, including the home-indicator inset it covers.
    double keyboardHeight = 336;

    void setBounds(CGRect bounds) { bounds_ = bounds; }
    void setScale(double scale) { scale_ = scale; }
    void setSafeAreaInsets(EdgeInsets insets) { safeAreaInsets_ = insets; }
    // Changing the style tells every window's views and controllers of the new traits.
    void setUserInterfaceStyle(UserInterfaceStyle style);

    // Width of at most 375 points.
    bool isNarrow() const { return bounds_.width() <= 375; }

    // Takes the device's screen, safe area, keyboard height, brightness and interface style, and
    // follows later changes of those settings.
    void follow(const std::shared_ptr<device::Device>& device);
    void apply(const device::DeviceSettings& settings);

    // Back to the defaults (tests).
    void reset();

private:
    CGRect bounds_{0, 0, 390, 844};
    double scale_ = 3;
    EdgeInsets safeAreaInsets_{47, 0, 34, 0};
    UserInterfaceStyle style_ = UserInterfaceStyle::light;
    std::weak_ptr<device::Device> followed_;
    std::vector<uint64_t> tokens_;
};

}  // namespace ui
