#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Device/Device.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {

class Button;
class ImageView;
class Label;
class StackView;
class Switch;

// A system app's page about our app, as the phone lays out its settings: the status-bar way back to
// the app, a heading, the switches in one rounded group, and each setting with choices in a group of
// its own under its name, the chosen one ticked (the Settings app: the permissions the device keeps,
// from Device::settingsRows; the Shortcuts app: the automation the phone runs when a charger connects).
class SystemAppController final : public ViewController {
public:
    using Rows = std::function<std::vector<device::SettingsRow>()>;
    SystemAppController(std::string appName, std::string heading, Rows rows, std::string emptyText);

    // The status-bar shortcut back to the app.
    std::shared_ptr<Button> backToApp;
    // The choice buttons of the row titled `row`.
    std::vector<std::shared_ptr<Button>> options(const std::string& row) const;
    // The switch of the row titled `row`, if it is a switch the page lists.
    std::shared_ptr<Switch> toggle(const std::string& row) const;

    void loadView() override;
    std::string className() const override { return "SystemAppController"; }

private:
    void showValues();
    std::string heading_;
    Rows rowsNow_;
    std::string emptyText_;
    struct Row {
        std::string title;
        // A value none of the choices names ("Not asked yet"), shown under the group.
        std::shared_ptr<Label> value;
        std::vector<std::shared_ptr<Button>> options;
        std::vector<std::shared_ptr<ImageView>> ticks;  // one per choice
        std::shared_ptr<Switch> toggle;
    };
    void choose(const device::SettingsRow& row, const std::string& option);
    std::vector<Row> rows_;
};

// The system apps a URL of the app can bring in front of it: "app-settings:" the Settings app,
// "shortcuts:" the Shortcuts app (when the device has it: its canOpenURL). The app goes to the
// background with its windows off screen; the way back returns to the app, which comes to the
// foreground again. One system app at a time. A privacy access changed in the Settings app (photos,
// contacts) ends the app, as the phone does: the way back then finds nothing to return to, and the
// host starts the app anew (relaunchWanted).
class SystemApp {
public:
    // The system app that answers `url`, if any ("Settings", "Shortcuts").
    static std::optional<std::string> answering(const std::string& url);
    // Brings the app that answers `url` in front; nothing for a URL no system app answers.
    static void open(const std::string& url);
    static void returnToApp();
    static bool isOpen();
    // The name of the one in front, if any.
    static std::optional<std::string> inFront();
    // Takes it away without telling the app (the app is reset).
    static void reset();
    // The phone ends the app: `access` ("Contacts") changed while the system app was in front.
    static void endApp(const std::string& access);
    // After the way back from a system app that ended the app, the access whose change ended it, once:
    // the host starts the app again. None otherwise.
    static std::optional<std::string> relaunchWanted();

private:
    struct State;
    static State& state();
};

}  // namespace ui
