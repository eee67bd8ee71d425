/*
 * Stands between callers and the address book: it keeps the access decision in a small JSON file,
 * prompts for it while it is undecided, and checks it before a fetch or save reaches AddressBook.
 * Two locks divide the shared state: stateMutex covers the decision file, hookMutex the injected
 * faults and the save log, and the two are not held together. Fetches and saves check access first
 * and consume an injected fault second, so a refused call leaves the fault counters alone.
 */
#include "Platform/Contacts/ContactStore.hpp"

#include "Platform/Contacts/AddressBook.hpp"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace contacts {

namespace fs = std::filesystem;

namespace {

std::mutex stateMutex;  // one read or write of the decision at a time in this process

// Callers get a reference and need no null check of their own; a missing device goes to
// fatalError.
device::Device& currentDevice() {
    auto device = device::Device::current();
    if (!device) foundation::fatalError("No device is installed: the address book needs one");
    return *device;
}

// Worked out on each call, so it follows whichever device is current.
fs::path stateFile() { return currentDevice().folder().addressBookDirectory() / "Authorization.json"; }

// The decision's folder, opened from the device's folder without following a link (a refusal is logged).
std::optional<foundation::fileio::OpenFolder> stateFolder(const fs::path& file, bool create) {
    return foundation::fileio::OpenFolder::openOwn(foundation::environment().deviceFolder, file.parent_path(), create,
                                                   "The address book");
}

// The caller holds stateMutex; this does not lock. Whatever can't be understood, from a missing
// folder to an odd value, reads as notDetermined, so the worst outcome is that the question is
// asked again and access is not granted by accident.
AuthorizationStatus readStatus(const fs::path& file) {
    auto folder = stateFolder(file, false);
    std::vector<uint8_t> bytes;
    try {
        if (folder) bytes = foundation::fileio::readRegularFileAt(*folder, file.filename().string(), foundation::readbounds::serviceState);
    } catch (const foundation::Error&) {
        bytes.clear();  // missing or damaged: not decided
    }
    if (bytes.empty()) return AuthorizationStatus::notDetermined;
    // With exceptions turned off, a syntax error yields a discarded value, which fails the
    // is_object test below.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_object() || !json.contains("status") || !json["status"].is_number_integer())
        return AuthorizationStatus::notDetermined;
    auto value = json["status"].get<int64_t>();
    // The range is checked before the cast, so a stored 7 becomes notDetermined and not an enum
    // value without a name.
    return value >= 0 && value <= 4 ? static_cast<AuthorizationStatus>(value) : AuthorizationStatus::notDetermined;
}

// The caller holds stateMutex, as for readStatus. Unlike reading, writing may create the folder.
void writeStatus(const fs::path& file, AuthorizationStatus status) {
    auto folder = stateFolder(file, true);
    if (!folder) return;  // refused, and logged: the answer goes to its request only, and the next one asks again
    const auto text = nlohmann::json{{"status", static_cast<int64_t>(status)}}.dump();
    foundation::fileio::writeFileAtomicallyAt(*folder, file.filename().string(), std::vector<uint8_t>(text.begin(), text.end()));
}

// An answer outside these three gives no status. requestAccess then reports a refusal without
// storing it, so a later request prompts again.
std::optional<AuthorizationStatus> statusForAnswer(const std::string& answer) {
    if (answer == "allow") return AuthorizationStatus::authorized;
    if (answer == "deny") return AuthorizationStatus::denied;
    if (answer == "restricted") return AuthorizationStatus::restricted;
    return std::nullopt;
}

// Limited access counts as granted, both for the checks here and for the position of the Settings
// switch.
bool grants(AuthorizationStatus status) {
    return status == AuthorizationStatus::authorized || status == AuthorizationStatus::limited;
}

// Guards every member of Hooks. hooks() hands out the state without locking, so take this first.
std::mutex hookMutex;
struct Hooks {
    int enumerationFaults = 0;
    int enumerationsBeforeFaults = 0;
    std::string enumerationDescription;
    int saveFaults = 0;
    std::string saveDescription;
    std::vector<ContactStore::SaveLogEntry> log;
};
Hooks& hooks() {
    static Hooks state;
    return state;
}

// Reads the stored decision anew each time, so a change made in Settings applies to the next call.
void requireAccess() {
    if (!grants(ContactStore::authorizationStatus(EntityType::contacts)))
        throw ContactStoreError(ContactStoreError::authorizationDenied, "Access to the address book was not granted");
}

// The skip count runs down first, and only while faults are pending. After failEnumerations(2,
// text, 1) the first fetch passes, the second and third throw, and the fourth passes again.
void takeEnumerationFault() {
    std::lock_guard lock(hookMutex);
    if (hooks().enumerationFaults <= 0) return;
    if (hooks().enumerationsBeforeFaults > 0) {
        --hooks().enumerationsBeforeFaults;
        return;
    }
    --hooks().enumerationFaults;
    throw ContactStoreError(ContactStoreError::communication, hooks().enumerationDescription);
}

// The Settings app's "Contacts" switch: a privacy access, so changing it there ends the app.
void offerSettingsRow(device::Device& device, const fs::path& file) {
    device.addSettingsRowOnce(device::switchRow(
        "Contacts", 10, true,
        [file]() -> std::optional<bool> {
            // The callbacks run after offerSettingsRow was given them, so each takes the lock for
            // itself.
            std::lock_guard lock(stateMutex);
            auto status = readStatus(file);
            if (status == AuthorizationStatus::notDetermined) return std::nullopt;
            return grants(status);
        },
        [file](bool on) {
            std::lock_guard lock(stateMutex);
            // The switch knows only on and off: turning limited access off and on again leaves it
            // authorized.
            writeStatus(file, on ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
        }));
}

}  // namespace

// The entity type is ignored; one decision serves them all.
AuthorizationStatus ContactStore::authorizationStatus(EntityType) {
    auto file = stateFile();
    // Comes before the lock because the row's callbacks take the same non-recursive mutex;
    // offering the row while holding it could deadlock if one were called at once.
    offerSettingsRow(currentDevice(), file);
    std::lock_guard lock(stateMutex);
    return readStatus(file);
}

void ContactStore::requestAccess(EntityType type, std::function<void(bool, std::optional<foundation::Error>)> completion) {
    auto worker = foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated);
    // Both the stored and the prompted answer leave through here, so the completion is always
    // queued on the worker. An empty completion is allowed, and a refusal arrives as false with no
    // error.
    auto answer = [worker, completion](bool granted) {
        worker->async([completion, granted] {
            if (completion) completion(granted, std::nullopt);
        });
    };
    auto current = authorizationStatus(type);
    // Any decided status is answered without a prompt, so a denial isn't asked about again.
    if (current != AuthorizationStatus::notDetermined) return answer(grants(current));
    auto file = stateFile();
    currentDevice().presentPrompt(device::PromptKind::contacts, {{"entity", "contacts"}},
                                  [file, answer](const device::PromptAnswer& reply) {
                                      auto status = statusForAnswer(reply.value);
                                      if (status) {
                                          // The lock ends with this block, before the answer goes
                                          // out.
                                          std::lock_guard lock(stateMutex);
                                          writeStatus(file, *status);
                                      }
                                      answer(status && grants(*status));
                                  });
}

// Only queues the change; the address book is touched when the request is executed. Operations
// keep the order of the calls, and only an add carries a container.
void SaveRequest::addContact(const MutableContact& contact, std::optional<std::string> containerIdentifier) {
    operations_.push_back({Kind::add, contact, std::move(containerIdentifier)});
}
void SaveRequest::updateContact(const MutableContact& contact) { operations_.push_back({Kind::update, contact, {}}); }
void SaveRequest::deleteContact(const MutableContact& contact) { operations_.push_back({Kind::remove, contact, {}}); }

void ContactStore::enumerateContacts(const FetchRequest& request,
                                     const std::function<void(const Contact&, bool& stop)>& each) {
    requireAccess();
    takeEnumerationFault();
    bool stop = false;
    for (const auto& contact : AddressBook::current()->contacts(request)) {
        // `stop` is looked at after the callback returns, so the contact that sets it has already
        // been delivered.
        each(contact, stop);
        if (stop) break;
    }
}

// Draws on the same injected faults as enumerateContacts, so a lookup uses up one of the planned
// failures or skips.
Contact ContactStore::unifiedContact(const std::string& identifier, const std::vector<ContactKey>& keys) {
    requireAccess();
    takeEnumerationFault();
    auto found = AddressBook::current()->contacts(FetchRequest{keys, std::vector<std::string>{identifier}});
    if (found.empty()) throw ContactStoreError(ContactStoreError::recordDoesNotExist, "No contact has this identifier");
    return found.front();
}

void ContactStore::execute(const SaveRequest& request) {
    // Filled in before anything can throw, so refused and failed saves are logged with their
    // operations too. An add is logged with an empty identifier, since a new contact has none
    // until it is saved.
    SaveLogEntry entry;
    for (const auto& operation : request.operations())
        entry.operations.emplace_back(operation.kind,
                                      operation.kind == SaveRequest::Kind::add ? std::string() : operation.contact.identifier());
    auto record = [&](bool succeeded) {
        entry.succeeded = succeeded;
        std::lock_guard lock(hookMutex);
        hooks().log.push_back(entry);
    };
    try {
        requireAccess();
        {
            // The inner block releases the lock before the save starts. When the fault is thrown,
            // unwinding releases it before the handler runs, which matters because record locks
            // the same mutex.
            std::lock_guard lock(hookMutex);
            if (hooks().saveFaults > 0) {
                --hooks().saveFaults;
                throw ContactStoreError(ContactStoreError::communication, hooks().saveDescription);
            }
        }
        AddressBook::current()->save(request);
    } catch (...) {
        // Logs the failure, then rethrows the original exception unchanged for the caller.
        record(false);
        throw;
    }
    record(true);
}

// Replaces whatever was still pending; counts do not add up across calls.
void ContactStore::Faults::failEnumerations(int count, std::string description, int skip) {
    std::lock_guard lock(hookMutex);
    hooks().enumerationFaults = count;
    hooks().enumerationsBeforeFaults = skip;
    hooks().enumerationDescription = std::move(description);
}

void ContactStore::Faults::failSaves(int count, std::string description) {
    std::lock_guard lock(hookMutex);
    hooks().saveFaults = count;
    hooks().saveDescription = std::move(description);
}

// The descriptions can stay because they are read only while a count is above zero. The save log
// is kept as well; clearSaveLog empties it.
void ContactStore::Faults::reset() {
    std::lock_guard lock(hookMutex);
    hooks().enumerationFaults = 0;
    hooks().enumerationsBeforeFaults = 0;
    hooks().saveFaults = 0;
}

// Returns a copy made under the lock, so later saves don't alter what the caller holds.
std::vector<ContactStore::SaveLogEntry> ContactStore::saveLog() {
    std::lock_guard lock(hookMutex);
    return hooks().log;
}

void ContactStore::clearSaveLog() {
    std::lock_guard lock(hookMutex);
    hooks().log.clear();
}

}  // namespace contacts
