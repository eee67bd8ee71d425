#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/ViewController.hpp"

namespace device {
class Device;
}

namespace ui {

class Button;
class Label;
class Window;

// The device's Settings app on our app's page: a row per permission the device keeps
// (Device::settingsRows) with its choices, and the way back to the app.
class SettingsAppController final : public ViewController {
public:
    explicit SettingsAppController(std::weak_ptr<device::Device> device);

    // The status-bar shortcut back to the app.
    std::shared_ptr<Button> backToApp;
    // The choice buttons of the row titled `row`.
    std::vector<std::shared_ptr<Button>> options(const std::string& row) const;

    void loadView() override;
    std::string className() const override { return "SettingsAppController"; }

private:
    void showValues();
    std::weak_ptr<device::Device> device_;
    struct Row {
        std::string title;
        std::shared_ptr<Label> value;
        std::vector<std::shared_ptr<Button>> options;
    };
    std::vector<Row> rows_;
};

// Brings the Settings app in front of the app, which goes to the background with its windows off
// screen; its back shortcut returns to the app, which comes to the foreground again.
class SettingsApp {
public:
    static void open(const std::string& url);
    static void returnToApp();
    static bool isOpen();
    // Takes it away without telling the app (the app is reset).
    static void reset();

private:
    struct State;
    static State& state();
};

}  // namespace ui
