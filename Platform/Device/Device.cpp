/*
 * Keeps one device's settings, prompts, settings rows and share activities, and can make that
 * device the process's current one. A settings change runs in State::transact, which rereads the
 * file under a lock, applies the change, saves it and replaces the copy in memory; notify then
 * tells the listeners. A prompt is either answered at once from the settings or waits in the log
 * until answer() is called. The state's mutex is released before change handlers, prompt
 * completions and presenters run, so these may call back into the device.
 */
#include "Platform/Device/Device.hpp"

#include "Platform/Device/DeviceError.hpp"
#include "Platform/Device/DeviceSystemInfo.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Foundation/SystemInfo.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace device {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Reads errno, so call it before anything else that could change that value.
std::string systemError(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Holds the device's lock file exclusively: settings writes of every thread and process queue here.
class FolderLock {
public:
    // A link in the lock's place is not followed (nor a file made through it).
    explicit FolderLock(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_ < 0) throw DeviceError(systemError("Cannot open", path));
        // Blocks until the current holder lets go; a signal can interrupt the wait, which is then
        // started again.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            // The destructor does not run when a constructor throws, so the descriptor is closed
            // here. close may change errno, hence the saved copy for the message.
            int saved = errno;
            ::close(fd_);
            errno = saved;
            throw DeviceError(systemError("Cannot lock", path));
        }
    }
    // Closing the descriptor also releases the lock, so there is no separate unlock.
    ~FolderLock() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// A missing file gives nullopt, which transact turns into default settings and reload into an
// error.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return std::nullopt;
    try {
        auto bytes = foundation::fileio::readRegularFile(path, foundation::readbounds::deviceSettings);
        return std::string(bytes.begin(), bytes.end());
    } catch (const foundation::Error& failure) {
        throw DeviceError(failure.localizedDescription());
    }
}

// A reader sees the old file or the new one, never a torn one.
void writeAtomically(const fs::path& path, const std::string& contents) {
    try {
        foundation::fileio::writeFileAtomically(
            path, std::span(reinterpret_cast<const uint8_t*>(contents.data()), contents.size()));
    } catch (const foundation::Error& failure) {
        throw DeviceError(failure.localizedDescription());
    }
}

// The record on disk is a convenience (the in-memory log is the one tests read): a file that cannot be
// appended to, or a link or a FIFO in its place, costs only the record, logged.
void appendLine(const fs::path& path, const std::string& line) {
    int fd = -1;
    try {
        fd = foundation::fileio::openForAppending(
            foundation::fileio::OpenFolder::open(path.parent_path(), {}, false), path.filename().string());
    } catch (const foundation::FileError& error) {
        foundation::systemLog("The prompt record is not kept: " + error.localizedDescription());
        return;
    }
    // The newline is joined to the record first so that both go out in a single write.
    std::string text = line + "\n";
    [[maybe_unused]] auto written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

DeviceSettings parseSettings(const std::string& text, const fs::path& path) {
    // With exceptions turned off, the parser returns a discarded value for bad JSON; the error
    // thrown for it names the file.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) throw DeviceError(path.string() + " is not valid JSON");
    return DeviceSettings::fromJSON(document);
}

std::string serialise(const DeviceSettings& settings) { return settings.toJSON().dump(2) + "\n"; }

std::mutex currentMutex;
// The reference may be used only while currentMutex is held, as current() and setCurrent() do.
std::shared_ptr<Device>& currentStorage() {
    static std::shared_ptr<Device> device;
    return device;
}

}  // namespace

// Where several locks are needed they are taken in the order writeMutex, folder lock, mutex. Keep
// that order, and do not start a transaction while holding mutex, or two threads can block each
// other.
struct Device::State {
    // Set in the constructor and not replaced afterwards, so it is read without the mutex.
    DeviceFolder folder;

    mutable std::mutex mutex;  // guards everything below
    DeviceSettings settings;
    bool batteryMonitoring = false;
    DeviceOrientation orientation = DeviceOrientation::unknown;
    bool installed = false;
    ProcessRole role = ProcessRole::app;
    fs::path resourcesDirectory;

    struct Listener {
        uint64_t token;
        std::string key;
        // Shared so that notify can copy it out and call it after unlocking, even if the listener
        // is removed meanwhile.
        std::shared_ptr<ChangeHandler> handler;
    };
    std::vector<Listener> listeners;
    // Listeners, settings rows and share activities draw from this one counter, so a token is
    // never shared between them.
    uint64_t nextToken = 1;

    // The full log in the order shown; answering a prompt updates its record in place and removes
    // nothing.
    std::vector<PromptRecord> prompts;
    // Completions of the prompts still waiting, by prompt identifier; answer() takes the entry
    // out.
    std::map<uint64_t, PromptCompletion> waiting;
    std::shared_ptr<PromptPresenter> presenter;
    uint64_t nextPrompt = 1;

    // Kept in the order added, which settingsRows() relies on to let the latest row of a title
    // win.
    std::vector<std::pair<uint64_t, SettingsRow>> settingsRows;
    std::vector<std::pair<uint64_t, ShareActivity>> shareActivities;
    std::optional<std::string> systemApp;

    std::mutex writeMutex;  // one settings transaction of this process at a time

    // Runs `change` on the settings as they are on disk now, under the folder lock, and writes them.
    // Returns the settings before (as this process knew them) and after.
    std::pair<DeviceSettings, DeviceSettings> transact(const std::function<void(DeviceSettings&)>& change,
                                                       bool* wrote = nullptr) {
        // Both locks are held until the return, so the copy in memory is replaced in the same
        // order as the file is written. The change must not start another transaction on this
        // device: this mutex is not recursive.
        std::lock_guard transaction(writeMutex);
        FolderLock lock(folder.lockFile());
        auto text = readFile(folder.settingsFile());
        // Starting from the file and not from memory keeps what another process has saved since
        // this one last read it.
        DeviceSettings fresh = text ? parseSettings(*text, folder.settingsFile()) : DeviceSettings{};
        DeviceSettings changed = fresh;
        change(changed);
        // A missing file is written even if nothing changed, which is how open() creates it. An
        // unchanged existing file is left alone.
        bool mustWrite = !text || !(changed == fresh);
        if (mustWrite) writeAtomically(folder.settingsFile(), serialise(changed));
        if (wrote) *wrote = mustWrite;
        std::lock_guard guard(mutex);
        // The old copy in memory is returned, not the fresh one from disk, so changes by other
        // processes are reported too. If memory has level 0.5, the file has 0.8 and this change
        // sets only the locale, the level and the locale both differ between the two results.
        DeviceSettings before = std::move(settings);
        settings = changed;
        return {std::move(before), std::move(changed)};
    }
};

Device::Device(DeviceFolder folder) : state_(std::make_unique<State>()) { state_->folder = std::move(folder); }

// Defined here because unique_ptr needs the complete State type to delete it.
Device::~Device() = default;

// The folders are created first, since the clean-up opens the root and the transaction opens the
// lock file. The device does not become the current one until install() or setCurrent().
std::shared_ptr<Device> Device::open(const fs::path& root) {
    std::shared_ptr<Device> device(new Device(DeviceFolder(root)));
    device->state_->folder.create();
    foundation::fileio::removeLeftoverTemporaryFiles(foundation::fileio::OpenFolder::open(root, {}, false));
    // Writes the defaults when there is no device.json yet; otherwise only reads it.
    device->state_->transact([](DeviceSettings&) {});
    return device;
}

// Null until a device has been installed or set.
std::shared_ptr<Device> Device::current() {
    std::lock_guard lock(currentMutex);
    return currentStorage();
}

void Device::setCurrent(std::shared_ptr<Device> device) {
    std::lock_guard lock(currentMutex);
    currentStorage() = std::move(device);
}

const DeviceFolder& Device::folder() const { return state_->folder; }

// Builds the environment from the folder and a snapshot of the settings, and changes nothing in
// the device. It takes the state's mutex through settings(), so the caller must not hold it.
foundation::ProcessEnvironment Device::environmentFor(ProcessRole role, fs::path resourcesDirectory) const {
    const auto& folder = state_->folder;
    DeviceSettings current = settings();
    foundation::ProcessEnvironment environment;
    environment.deviceFolder = folder.root;
    environment.homeDirectory = folder.container(role);
    environment.preferencesDirectory = folder.preferencesDirectory(role);
    environment.keychainFile = folder.keychainFile();
    environment.keychainKeyFile = folder.keychainKeyFile();
    environment.resourcesDirectory = std::move(resourcesDirectory);
    environment.localeIdentifier = current.locale;
    environment.timeZoneIdentifier = current.timeZone;
    // Who the process is comes from its bundle's manifest, as a phone reads it from the installed app.
    if (auto bundle = foundation::Bundle::make(environment.resourcesDirectory)) {
        environment.bundleIdentifier = bundle->object("bundleIdentifier").value_or("");
        for (const auto& group : bundle->objects("appGroups")) {
            // The name becomes a folder: nothing that could leave Containers/Group.
            const bool plain = !group.empty() && group != "." && group != ".." &&
                               group.find_first_of(std::string("/\0", 2)) == std::string::npos;
            // A name such as "notes" passes, while "..", "a/b" and the empty name throw. The
            // explicit length 2 in the search makes the NUL character count as one of the two
            // forbidden ones.
            if (!plain)
                throw DeviceError("The app group \"" + group + "\" is not a folder name");
            environment.appGroupContainers[group] = folder.appGroupContainer(group);
        }
    }
    return environment;
}

std::shared_ptr<foundation::SystemInfo> Device::systemInfo() const {
    // shared_from_this needs the device to be owned by a shared_ptr already, as one from open()
    // is.
    return std::make_shared<DeviceSystemInfo>(std::static_pointer_cast<const Device>(shared_from_this()));
}

namespace {
// The start-up clean-up: what a killed run of this process left in its temporary folder goes now, as
// the stores' leftovers go when they open. Atomic writes' temporaries (a download under way), an item
// replacement's working folder (a compressed copy being saved), a picked item's copy (a photo on its
// way into the vault, in the clear); nothing of a run still going.
// tmp is opened once, without following a link from the device's folder down: a linked one is
// refused and logged, and nothing outside the device is swept.
void removeLeftoversOfKilledRuns(const fs::path& deviceFolder, const fs::path& home) {
    const auto tmp = foundation::fileio::OpenFolder::openOwn(deviceFolder, home / "tmp", false, "The launch clean-up");
    // A folder that could not be opened ends only the clean-up; the installation goes on.
    if (!tmp) return;
    foundation::fileio::removeLeftoverTemporaryFiles(*tmp);
    foundation::FileManager::removeLeftoverTemporaryItems(*tmp);
}
}  // namespace

// The environment is built first because a bad app group name throws there, before any folder is
// made or state changed. The device becomes current last, once the environment and system
// information are in place.
void Device::install(ProcessRole role, fs::path resourcesDirectory) {
    auto environment = environmentFor(role, resourcesDirectory);
    for (const auto& [group, container] : environment.appGroupContainers) state_->folder.makeFolder(container);
    {
        std::lock_guard lock(state_->mutex);
        state_->installed = true;
        state_->role = role;
        state_->resourcesDirectory = resourcesDirectory;
    }
    // Has to come before the next step, which moves the environment away.
    removeLeftoversOfKilledRuns(environment.deviceFolder, environment.homeDirectory);
    foundation::setEnvironment(std::move(environment));
    foundation::SystemInfo::setShared(systemInfo());
    // The file manager's volume figures follow whatever system information is installed.
    foundation::FileManager::setCapacityProvider(
        [](const fs::path& path) { return foundation::SystemInfo::shared()->fileSystemCapacity(path); });
    setCurrent(sharedAs<Device>());
}

// Returns a copy, because another thread may replace the settings as soon as the lock is released.
DeviceSettings Device::settings() const {
    std::lock_guard lock(state_->mutex);
    return state_->settings;
}

// The change is applied to the settings read from disk, which may be newer than those in memory.
// Notifying comes after the transaction has released its locks, so a handler may call update()
// itself. If the transaction throws, nobody is notified.
void Device::update(const std::function<void(DeviceSettings&)>& change) {
    auto [before, after] = state_->transact(change);
    notify(DeviceSettings::changedKeys(before, after), after);
}

// Going through the JSON form lets callers set a key by name, including one kept among the unknown
// keys such as "chargerAutomation". If fromJSON throws, neither the file nor memory has changed.
void Device::setValue(const std::string& key, const json& value) {
    update([&](DeviceSettings& settings) {
        json document = settings.toJSON();
        document[key] = value;
        settings = DeviceSettings::fromJSON(document);
    });
}

// Takes no folder lock: the file is replaced atomically, so a read gets a whole version. Unlike a
// transaction, it treats a missing file as an error and does not write defaults.
bool Device::reload() {
    auto text = readFile(state_->folder.settingsFile());
    if (!text) throw DeviceError(state_->folder.settingsFile().string() + " is missing");
    return adopt(parseSettings(*text, state_->folder.settingsFile()));
}

// Replaces only the copy in memory and writes nothing to disk. Returns whether any key differed.
bool Device::adopt(DeviceSettings fresh) {
    DeviceSettings before;
    {
        std::lock_guard lock(state_->mutex);
        before = std::move(state_->settings);
        state_->settings = fresh;
    }
    auto keys = DeviceSettings::changedKeys(before, fresh);
    notify(keys, fresh);
    return !keys.empty();
}

// Collects what it needs under the lock and acts on it after unlocking, since environmentFor and
// the handlers may take the same mutex.
void Device::notify(const std::vector<std::string>& keys, const DeviceSettings& settings) {
    if (keys.empty()) return;
    std::vector<std::shared_ptr<ChangeHandler>> handlers;
    bool reinstall = false;
    ProcessRole role;
    fs::path resources;
    {
        std::lock_guard lock(state_->mutex);
        // Each registration holds one key, so a handler registered separately for two changed keys
        // runs twice.
        for (const auto& listener : state_->listeners)
            if (std::find(keys.begin(), keys.end(), listener.key) != keys.end()) handlers.push_back(listener.handler);
        // Locale and time zone are the two settings that environmentFor copies into the
        // environment, so other keys need no new one.
        reinstall = state_->installed && std::any_of(keys.begin(), keys.end(), [](const std::string& key) {
                        return key == "locale" || key == "timeZone";
                    });
        role = state_->role;
        resources = state_->resourcesDirectory;
    }
    // The process speaks the device's new locale and zone from now on.
    if (reinstall && current().get() == this) foundation::setEnvironment(environmentFor(role, resources));
    // Handlers run on the thread that made the change, in the order registered, and after the
    // environment was replaced, so they already see the new locale and zone.
    for (const auto& handler : handlers) (*handler)(settings);
    postBatteryNotifications(keys);
}

// While the process monitors the battery, its changes arrive as the system's notifications, on main.
void Device::postBatteryNotifications(const std::vector<std::string>& keys) {
    // A device that is not the process's current one posts nothing, even if its settings changed.
    if (current().get() != this || !isBatteryMonitoringEnabled()) return;
    auto changed = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    std::vector<std::string> names;
    // Level and state are separate notifications: plugging in at level 0.5 turns "unplugged" into
    // "charging" and posts only the one for the state.
    if (changed("batteryLevel")) names.push_back(foundation::UIDeviceBatteryLevelDidChangeNotification);
    if (changed("batteryState")) names.push_back(foundation::UIDeviceBatteryStateDidChangeNotification);
    // The name is captured by value because the block may run after this loop has ended.
    for (const auto& name : names)
        foundation::DispatchQueue::main()->async([name] { foundation::NotificationCenter::defaultCenter()->post(name); });
}

// The handler hears of later changes only; it is not called with the current value.
uint64_t Device::onChange(std::string key, ChangeHandler handler) {
    std::lock_guard lock(state_->mutex);
    uint64_t token = state_->nextToken++;
    state_->listeners.push_back({token, std::move(key), std::make_shared<ChangeHandler>(std::move(handler))});
    return token;
}

// An unknown token is ignored. A notification already under way may still call the handler once
// after this returns.
void Device::removeChangeHandler(uint64_t token) {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->listeners, [token](const State::Listener& listener) { return listener.token == token; });
}

bool Device::isBatteryMonitoringEnabled() const {
    std::lock_guard lock(state_->mutex);
    return state_->batteryMonitoring;
}

void Device::setBatteryMonitoringEnabled(bool enabled) {
    std::lock_guard lock(state_->mutex);
    state_->batteryMonitoring = enabled;
}

// With monitoring off the level reads -1, as UIDevice reports it, whatever the settings hold.
double Device::batteryLevel() const {
    std::lock_guard lock(state_->mutex);
    return state_->batteryMonitoring ? state_->settings.batteryLevel : -1.0;
}

BatteryState Device::batteryState() const {
    std::lock_guard lock(state_->mutex);
    return state_->batteryMonitoring ? state_->settings.batteryState : BatteryState::unknown;
}

DeviceOrientation Device::orientation() const {
    std::lock_guard lock(state_->mutex);
    return state_->orientation;
}

void Device::setOrientation(DeviceOrientation orientation) {
    std::lock_guard lock(state_->mutex);
    state_->orientation = orientation;
}

// Only the scheme decides: "MAPS:x" is looked up as "maps", while "maps" without a colon and ":x"
// are refused. Just the URL's side is lowered, so a scheme listed in the settings with capitals
// does not match.
bool Device::canOpenURL(std::string_view url) const {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme(url.substr(0, colon));
    // The parameter is unsigned char because tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::lock_guard lock(state_->mutex);
    const auto& schemes = state_->settings.urlSchemes;
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

uint64_t Device::presentPrompt(PromptKind kind, json context, PromptCompletion completion) {
    PromptAnswer answer;
    bool wrote = false;
    // The answer is taken inside the transaction, so whatever next() changes in the settings is
    // saved with it.
    auto [before, after] = state_->transact([&](DeviceSettings& settings) { answer = settings.prompts.next(kind); },
                                            &wrote);
    notify(DeviceSettings::changedKeys(before, after), after);

    PromptRecord record;
    record.kind = kind;
    record.context = std::move(context);
    record.shownAt = foundation::Date();
    // A prompt answered from the settings is logged as answered at the moment it was shown; "ask"
    // leaves it pending.
    if (!answer.isAsk()) {
        record.answer = answer;
        record.answeredAt = record.shownAt;
    }
    {
        // The record and its completion are stored under one lock, so answer() cannot find a
        // waiting prompt whose completion is not there yet.
        std::lock_guard lock(state_->mutex);
        record.identifier = state_->nextPrompt++;
        state_->prompts.push_back(record);
        if (answer.isAsk()) state_->waiting[record.identifier] = std::move(completion);
    }
    appendLine(state_->folder.promptsFile(), record.toJSON().dump());
    if (!answer.isAsk()) {
        // Runs before this method returns, so the caller does not have the identifier yet.
        if (completion) completion(answer);
    } else if (auto presenter = currentPresenter()) {
        // Called after the record is stored and the lock released, so the presenter may answer
        // from within present(). Without a presenter the prompt stays in pendingPrompts() until
        // answer() is called.
        presenter->present(record);
    }
    return record.identifier;
}

std::vector<PromptRecord> Device::pendingPrompts() const {
    std::lock_guard lock(state_->mutex);
    std::vector<PromptRecord> pending;
    for (const auto& record : state_->prompts)
        if (record.isPending()) pending.push_back(record);
    return pending;
}

std::vector<PromptRecord> Device::promptLog() const {
    std::lock_guard lock(state_->mutex);
    return state_->prompts;
}

// Checks come before any change, so an answer that is rejected leaves the prompt waiting and it
// can be answered again. An unknown identifier or a second answer throws.
void Device::answer(uint64_t identifier, PromptAnswer answer) {
    PromptCompletion completion;
    PromptRecord answered;
    {
        std::lock_guard lock(state_->mutex);
        auto record = std::find_if(state_->prompts.begin(), state_->prompts.end(),
                                   [&](const PromptRecord& item) { return item.identifier == identifier; });
        if (record == state_->prompts.end())
            throw DeviceError("There is no prompt " + std::to_string(identifier));
        if (!record->isPending()) throw DeviceError("Prompt " + std::to_string(identifier) + " is answered already");
        // Validates the answer against the kind; "ask" is no answer to a waiting prompt.
        PromptAnswer checked = PromptAnswer::fromJSON(answer.toJSON(), record->kind);
        if (checked.isAsk()) throw DeviceError("A waiting prompt needs an answer other than \"ask\"");
        record->answer = checked;
        record->answeredAt = foundation::Date();
        // Copied because the log may grow and move its records once the lock is released.
        answered = *record;
        auto waiting = state_->waiting.find(identifier);
        if (waiting != state_->waiting.end()) {
            // Moved out of the map to be called after unlocking, and so it can run only once.
            completion = std::move(waiting->second);
            state_->waiting.erase(waiting);
        }
    }
    // A prompt that waited thus has two lines in the file, one from when it was shown and this one
    // with the answer.
    appendLine(state_->folder.promptsFile(), answered.toJSON().dump());
    // The prompt is dismissed before the completion runs, so a new prompt shown by the completion
    // comes after the old one is gone.
    if (auto presenter = currentPresenter()) presenter->dismiss(identifier);
    if (completion) completion(*answered.answer);
}

// The returned pointer keeps the presenter alive during the call, even if another thread replaces
// it.
std::shared_ptr<PromptPresenter> Device::currentPresenter() const {
    std::lock_guard lock(state_->mutex);
    return state_->presenter;
}

std::shared_ptr<PromptPresenter> Device::promptPresenter() const { return currentPresenter(); }

// Prompts already waiting are not handed to the new presenter; it can find them in
// pendingPrompts().
void Device::setPromptPresenter(std::shared_ptr<PromptPresenter> presenter) {
    std::lock_guard lock(state_->mutex);
    state_->presenter = std::move(presenter);
}

// A title may be added twice: settingsRows() shows the later row, and removing that one brings the
// earlier back.
uint64_t Device::addSettingsRow(SettingsRow row) {
    std::lock_guard lock(state_->mutex);
    const uint64_t token = state_->nextToken++;
    state_->settingsRows.emplace_back(token, std::move(row));
    return token;
}

SettingsRow switchRow(std::string title, int place, bool endsAppWhenChanged, std::function<std::optional<bool>()> isOn,
                      std::function<void(bool on)> set) {
    SettingsRow row;
    row.title = std::move(title);
    row.options = {settingsOn, settingsOff};
    row.isSwitch = true;
    row.endsAppWhenChanged = endsAppWhenChanged;
    row.place = place;
    // An unknown state, from a missing isOn or one that returns nullopt, shows as an empty value,
    // neither on nor off.
    row.value = [isOn = std::move(isOn)]() -> std::string {
        auto on = isOn ? isOn() : std::nullopt;
        return !on ? "" : *on ? settingsOn : settingsOff;
    };
    row.choose = [set = std::move(set)](const std::string& option) {
        // Any option other than settingsOn counts as off.
        if (set) set(option == settingsOn);
    };
    return row;
}

// If the title is taken, the existing row stays, the new one is dropped and the existing token is
// returned. Callers that add the same title therefore share a token, and one removal removes the
// row for all of them.
uint64_t Device::addSettingsRowOnce(SettingsRow row) {
    std::lock_guard lock(state_->mutex);
    for (const auto& [token, existing] : state_->settingsRows)
        if (existing.title == row.title) return token;
    const uint64_t token = state_->nextToken++;
    state_->settingsRows.emplace_back(token, std::move(row));
    return token;
}

void Device::removeSettingsRow(uint64_t token) {
    std::lock_guard lock(state_->mutex);
    auto& rows = state_->settingsRows;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& entry) { return entry.first == token; }),
               rows.end());
}

// Rows are copied out, so their callbacks run without the device's lock.
std::vector<SettingsRow> Device::settingsRows() const {
    std::lock_guard lock(state_->mutex);
    std::vector<SettingsRow> rows;
    // The latest row of each title, in the order the titles first came.
    for (const auto& entry : state_->settingsRows) {
        const SettingsRow& row = entry.second;
        auto same = std::find_if(rows.begin(), rows.end(), [&](const SettingsRow& r) { return r.title == row.title; });
        if (same == rows.end()) rows.push_back(row);
        else *same = row;
    }
    // The sort is stable, so rows of equal place keep the order in which their titles came. With
    // A, B and then a second A, all of one place, the result is the second A followed by B.
    std::stable_sort(rows.begin(), rows.end(), [](const SettingsRow& a, const SettingsRow& b) { return a.place < b.place; });
    return rows;
}

// Unlike settings rows, activities are not merged: each one added is listed, in order, until its
// token is removed.
uint64_t Device::addShareActivity(ShareActivity activity) {
    std::lock_guard lock(state_->mutex);
    const uint64_t token = state_->nextToken++;
    state_->shareActivities.emplace_back(token, std::move(activity));
    return token;
}

void Device::removeShareActivity(uint64_t token) {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->shareActivities, [&](const auto& entry) { return entry.first == token; });
}

std::vector<ShareActivity> Device::shareActivities() const {
    std::lock_guard lock(state_->mutex);
    std::vector<ShareActivity> activities;
    for (const auto& entry : state_->shareActivities) activities.push_back(entry.second);
    return activities;
}

namespace {

// The installed app as its bundle names it; the system apps open in front of it.
std::string appInFrontName() {
    return foundation::Bundle::main()->bundleIdentifier().value_or("the app");
}

}  // namespace

std::optional<std::string> Device::systemAppInFront() const {
    std::lock_guard lock(state_->mutex);
    return state_->systemApp;
}

// Only one system app is in front at a time; opening another replaces the name without logging a
// close.
void Device::openSystemApp(const std::string& name, const std::string& url) {
    {
        std::lock_guard lock(state_->mutex);
        state_->systemApp = name;
    }
    foundation::systemLog(name + " opened (" + url + ") in front of " + appInFrontName());
}

void Device::closeSystemApp() {
    std::optional<std::string> was;
    {
        std::lock_guard lock(state_->mutex);
        // Swapping takes the name and clears it in one step, so a second close finds nothing and
        // logs nothing.
        was.swap(state_->systemApp);
    }
    if (was) foundation::systemLog(*was + " closed: back to " + appInFrontName());
}

}  // namespace device
