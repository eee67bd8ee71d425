#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Device/DeviceFolder.hpp"
#include "Platform/Device/DeviceSettings.hpp"
#include "Platform/Device/PromptScript.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Value.hpp"

namespace foundation {
class SystemInfo;
}

namespace device {

// Shows waiting prompts to the user (the UI layer's alert) and takes them away once answered. Called on
// the thread that shows or answers the prompt.
class PromptPresenter {
public:
    virtual ~PromptPresenter() = default;
    virtual void present(const PromptRecord& prompt) = 0;
    virtual void dismiss(uint64_t identifier) = 0;
};

// Which way up the device is held, by the platform's raw values (1 portrait).
enum class DeviceOrientation { unknown = 0, portrait, portraitUpsideDown, landscapeLeft, landscapeRight, faceUp, faceDown };

// A row of the Settings app's page for our app: a permission a facility keeps, and its choices.
struct SettingsRow {
    std::string title;                 // "Photos"
    std::vector<std::string> options;  // in the order the page lists them
    std::function<std::string()> value;  // the option in force; empty while the app never asked
    std::function<void(const std::string&)> choose;
    // A switch: the options are settingsOn and settingsOff, and the page lists the row only once the
    // app has asked (as a phone lists its Contacts or Allow Tracking).
    bool isSwitch = false;
    // A privacy access: the phone ends the app when it changes, and the app starts anew.
    bool endsAppWhenChanged = false;
    // Where the page lists it (lower first; rows of one place in the order they came).
    int place = 0;
};
inline constexpr const char* settingsOn = "On";
inline constexpr const char* settingsOff = "Off";
// A switch row of a facility's access: `isOn` is none while the app never asked; `set` takes the
// person's choice.
SettingsRow switchRow(std::string title, int place, bool endsAppWhenChanged, std::function<std::optional<bool>()> isOn,
                      std::function<void(bool on)> set);

// What the share sheet offers that a facility of the phone does (the photo library saves photos and
// videos): its activity type, its title for the items shared (none: it takes none of them), and the
// deed, true when done. Items are as the app hands them to the sheet: texts (a file URL among them)
// and data.
struct ShareActivity {
    std::string type;
    std::function<std::optional<std::string>(const std::vector<foundation::Value>& items)> title;
    std::function<bool(const std::vector<foundation::Value>& items)> perform;
};

// One simulated phone, opened from its folder. Thread-safe. Two processes (the app and its widget
// extension) may open the same folder: settings writes are serialised by a lock file and land by
// atomic rename, so a reader never sees half a file.
class Device : public foundation::Object {
public:
    // Creates whatever is missing of the folder and loads device.json (writing the defaults when there
    // is none). A device.json that cannot be parsed throws DeviceError and is left untouched.
    static std::shared_ptr<Device> open(const std::filesystem::path& root);
    // The device installed in this process, if any.
    static std::shared_ptr<Device> current();
    // Replaces Device::current() without touching the environment; for harnesses that restore one.
    static void setCurrent(std::shared_ptr<Device> device);

    ~Device() override;

    const DeviceFolder& folder() const;

    // Makes this the process's device: the environment (containers, preferences, keychain, locale and
    // zone) for `role`, the system information answered from the settings, and Device::current().
    // The widget extension has its own container and resources. The bundle identifier and the app
    // groups (whose containers are made here) are the "bundleIdentifier" and "appGroups" of the
    // resources' Info.json: the platform knows an app only through its bundle.
    void install(ProcessRole role = ProcessRole::app, std::filesystem::path resourcesDirectory = {});
    // What install() gives foundation::setEnvironment.
    foundation::ProcessEnvironment environmentFor(ProcessRole role, std::filesystem::path resourcesDirectory) const;
    // System information that answers from these settings, falling back to this machine per figure.
    std::shared_ptr<foundation::SystemInfo> systemInfo() const;

    // A snapshot of the settings.
    DeviceSettings settings() const;
    // Re-reads device.json under the lock, applies `change`, writes the result and tells the listeners
    // of every key that changed (including keys another process changed since the last read). Listeners
    // run on the calling thread after the write.
    void update(const std::function<void(DeviceSettings&)>& change);
    // Sets one top-level key from JSON, as the console does. Throws DeviceError for a bad value.
    void setValue(const std::string& key, const nlohmann::json& value);
    // Picks up what another process wrote; tells the listeners of the keys that changed. True when any did.
    bool reload();

    // `handler` runs after every change of the top-level device.json key `key` ("batteryLevel",
    // "network", "screen" ...), with the new settings. The platform's notifications are built on this.
    using ChangeHandler = std::function<void(const DeviceSettings&)>;
    uint64_t onChange(std::string key, ChangeHandler handler);
    void removeChangeHandler(uint64_t token);

    // Battery figures read -1 and unknown until monitoring is turned on, as the platform's do. Monitoring
    // belongs to the process, not to the device folder.
    bool isBatteryMonitoringEnabled() const;
    void setBatteryMonitoringEnabled(bool enabled);
    double batteryLevel() const;
    BatteryState batteryState() const;

    // The orientation the running app last set (an app forces portrait this way); it belongs to the
    // process, as battery monitoring does, and starts unknown.
    DeviceOrientation orientation() const;
    void setOrientation(DeviceOrientation orientation);

    // Whether a URL's scheme is one the device says it can open.
    bool canOpenURL(std::string_view url) const;

    // Shows a system prompt. The script's next answer for `kind` is consumed (and the consumption
    // persisted); unless it is "ask", `completion` runs with it before this returns. An "ask" waits in
    // pendingPrompts() until answer() is called; `completion` then runs on answer()'s thread. Facilities
    // move to their own thread themselves. Returns the prompt's identifier.
    using PromptCompletion = std::function<void(const PromptAnswer&)>;
    uint64_t presentPrompt(PromptKind kind, nlohmann::json context, PromptCompletion completion);
    std::vector<PromptRecord> pendingPrompts() const;
    // Every prompt shown by this process, in order, with its time on the clock.
    std::vector<PromptRecord> promptLog() const;
    // Answers a waiting prompt. Throws DeviceError for an unknown or answered prompt or an answer its
    // kind does not take.
    void answer(uint64_t identifier, PromptAnswer answer);
    // Told of every prompt that starts to wait ("ask") and of its answer; nullptr: none.
    void setPromptPresenter(std::shared_ptr<PromptPresenter> presenter);
    std::shared_ptr<PromptPresenter> promptPresenter() const;

    // The Settings app's rows for our app, one per title (a later row of a title replaces the
    // earlier one until it is removed). Any thread.
    uint64_t addSettingsRow(SettingsRow row);
    // Adds the row unless one of its title is there already (a facility without an object of its own
    // adds its row the first time it is used); the token of the row of that title.
    uint64_t addSettingsRowOnce(SettingsRow row);
    void removeSettingsRow(uint64_t token);
    std::vector<SettingsRow> settingsRows() const;

    // The share sheet's activities the phone's facilities do, in the order they came. Any thread.
    uint64_t addShareActivity(ShareActivity activity);
    void removeShareActivity(uint64_t token);
    std::vector<ShareActivity> shareActivities() const;

    // The system app the device shows in front of ours ("Settings"), if any. Opening one is written
    // to the device's log.
    std::optional<std::string> systemAppInFront() const;
    void openSystemApp(const std::string& name, const std::string& url);
    void closeSystemApp();

private:
    struct State;
    explicit Device(DeviceFolder folder);
    void notify(const std::vector<std::string>& keys, const DeviceSettings& settings);
    void postBatteryNotifications(const std::vector<std::string>& keys);
    bool adopt(DeviceSettings fresh);
    std::shared_ptr<PromptPresenter> currentPresenter() const;
    std::unique_ptr<State> state_;
};

}  // namespace device
