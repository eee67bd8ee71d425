#include "Platform/Foundation/UserDefaults.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "Platform/Foundation/CallbackGate.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"

namespace foundation {

namespace {
constexpr int fileFormatVersion = 1;

// ---- The kind-tagged file form: every value is {"<kind>": payload}. ----

JSON taggedNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

double untaggedNumber(const JSON& json) {
    if (json.is_number()) return json.get<double>();
    if (json.is_string()) {
        const auto& s = json.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
    }
    throw DecodingError(DecodingError::Kind::typeMismatch, "Expected a number.");
}

JSON encodeTagged(const Value& value) {
    JSON payload;
    switch (value.kind()) {
    case Value::Kind::null: payload = nullptr; break;
    case Value::Kind::boolean: payload = *value.boolValue(); break;
    case Value::Kind::integer: payload = *value.int64Value(); break;
    // A float is written as the double it converts to exactly, so it reads back bit for bit.
    case Value::Kind::float32: payload = taggedNumber(static_cast<double>(*value.floatValue())); break;
    case Value::Kind::float64: payload = taggedNumber(*value.doubleValue()); break;
    case Value::Kind::string: payload = *value.stringValue(); break;
    case Value::Kind::data: payload = value.dataValue()->base64EncodedString(); break;
    case Value::Kind::date: payload = taggedNumber(value.dateValue()->timeIntervalSinceReferenceDate()); break;
    case Value::Kind::array:
        payload = JSON::array();
        for (const auto& element : *value.arrayValue()) payload.push_back(encodeTagged(element));
        break;
    case Value::Kind::dictionary:
        payload = JSON::object();
        for (const auto& [key, element] : *value.dictionaryValue()) payload[key] = encodeTagged(element);
        break;
    }
    JSON json = JSON::object();
    json[Value::kindName(value.kind())] = std::move(payload);
    return json;
}

Value decodeTagged(const JSON& json) {
    if (!json.is_object() || json.size() != 1)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "A value must be one {kind: payload} pair.");
    const std::string& kind = json.begin().key();
    const JSON& payload = json.begin().value();
    if (kind == "null") {
        if (!payload.is_null()) json::throwTypeMismatch("null", payload);
        return nullptr;
    }
    if (kind == "bool") return json::decode<bool>(payload);
    if (kind == "int") return json::decode<int64_t>(payload);
    if (kind == "float") return static_cast<float>(untaggedNumber(payload));
    if (kind == "double") return untaggedNumber(payload);
    if (kind == "string") return json::decode<std::string>(payload);
    if (kind == "data") return json::decode<Data>(payload);
    if (kind == "date") return Date(untaggedNumber(payload));
    if (kind == "array") {
        if (!payload.is_array()) json::throwTypeMismatch("Array", payload);
        Value::Array array;
        for (const auto& element : payload) array.push_back(decodeTagged(element));
        return array;
    }
    if (kind == "dictionary") {
        json::requireObject(payload);
        Value::Dictionary dictionary;
        for (auto it = payload.begin(); it != payload.end(); ++it)
            dictionary.insert_or_assign(it.key(), decodeTagged(it.value()));
        return dictionary;
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, "Unknown value kind \"" + kind + "\".");
}

// The file's text from the encoded values in key order: the bytes a dump of the whole document
// gives, without encoding the unchanged values again.
std::string suiteText(const std::map<std::string, std::string>& encodedValues) {
    size_t size = 64;
    for (const auto& [key, text] : encodedValues) size += key.size() + text.size() + 8;
    std::string out;
    out.reserve(size);
    out += "{\"version\":";
    out += std::to_string(fileFormatVersion);
    out += ",\"values\":{";
    bool first = true;
    for (const auto& [key, text] : encodedValues) {
        if (!first) out += ',';
        first = false;
        out += json::serialize(JSON(key));
        out += ':';
        out += text;
    }
    out += "}}";
    return out;
}

// Throws DecodingError for anything but a well-formed suite file.
UserDefaults::Dictionary parseSuite(std::string_view text) {
    JSON document = json::parse(text);
    json::requireObject(document);
    if (json::decodeField<int>(document, "version") != fileFormatVersion)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "Unknown file version.");
    const JSON& entries = document.at("values");
    json::requireObject(entries);
    UserDefaults::Dictionary values;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        values.insert_or_assign(it.key(), json::nested(it.key(), [&] { return decodeTagged(it.value()); }));
    return values;
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() <= 200;
}

struct ObserverEntry {
    std::string key;
    KeyValueObservingOptions options;
    UserDefaults::ObservationCallback callback;
    CallbackGate gate;
};
}  // namespace

struct UserDefaults::Store : std::enable_shared_from_this<UserDefaults::Store> {
    std::string name;
    std::filesystem::path file;  // empty: memory only
    uint64_t environmentGeneration = 0;

    mutable std::shared_mutex valuesMutex;
    Dictionary values;
    Dictionary registered;
    uint64_t generation = 0;
    // Keys written since their text was last encoded; every key when `everythingChanged`.
    std::set<std::string> changedKeys;
    bool everythingChanged = true;
    bool flushScheduled = false;

    std::mutex fileMutex;
    // The text of each stored value as the file holds it.
    std::map<std::string, std::string> encodedValues;
    uint64_t persistedGeneration = 0;
    bool lastWriteFailed = false;

    std::mutex observersMutex;
    std::vector<std::shared_ptr<ObserverEntry>> observers;

    ~Store() {
        // Only a failed write can be pending here: a scheduled one keeps the store alive.
        if (lastWriteFailed && !folderGone()) persist();
    }

    std::optional<Value> lookup(const std::string& key) const {
        if (auto it = values.find(key); it != values.end()) return it->second;
        if (auto it = registered.find(key); it != registered.end()) return it->second;
        return std::nullopt;
    }

    void load() {
        if (file.empty()) return;
        std::vector<uint8_t> bytes;
        try {
            bytes = fileio::readFile(file);
        } catch (const FileError& error) {
            if (error.fileCode() == FileError::fileReadNoSuchFile) return;
            systemLog("UserDefaults: the file of the suite \"" + name + "\" could not be read: " + error.what());
            return;
        }
        try {
            values = parseSuite(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } catch (const DecodingError& error) {
            moveAside(error.what());
        }
    }

    // Keeps an unreadable file under another name, so nothing is lost when the suite starts empty.
    void moveAside(const std::string& reason) {
        std::filesystem::path target;
        for (int n = 1;; ++n) {
            target = file;
            target += ".corrupt-" + std::to_string(n);
            std::error_code ignored;
            if (!std::filesystem::exists(target, ignored)) break;
        }
        std::error_code error;
        std::filesystem::rename(file, target, error);
        if (error) {
            systemLog("UserDefaults: the file of the suite \"" + name + "\" is unreadable (" + reason +
                      ") and could not be moved aside (" + error.message() + "); the suite starts empty.");
        } else {
            systemLog("UserDefaults: the file of the suite \"" + name + "\" is unreadable (" + reason + "); kept as " +
                      target.string() + ", the suite starts empty.");
        }
    }

    // A suite of an environment that has since been replaced along with its folder (tests): there is
    // nowhere left to write to.
    bool stale() const { return environmentGeneration != foundation::environmentGeneration(); }
    bool folderGone() const {
        std::error_code ignored;
        return stale() && !std::filesystem::exists(file.parent_path(), ignored);
    }

    // Called under the values lock after a change: whether the caller must queue a write.
    bool changed(const std::string& key) {
        changedKeys.insert(key);
        ++generation;
        return !file.empty() && !std::exchange(flushScheduled, true);
    }

    // Writes every value as of now unless the file holds them already; one write serves every change
    // made before it starts. Only the changed values are encoded again.
    bool persist() {
        if (file.empty()) return true;
        std::lock_guard fileLock(fileMutex);
        Dictionary changedValues;
        std::vector<std::string> removedKeys;
        bool everything;
        uint64_t snapshotGeneration;
        {
            std::unique_lock lock(valuesMutex);
            if (persistedGeneration == generation && !lastWriteFailed) return true;
            everything = std::exchange(everythingChanged, false);
            if (everything) {
                changedValues = values;
            } else {
                for (const auto& key : changedKeys) {
                    if (auto it = values.find(key); it != values.end()) changedValues.insert(*it);
                    else removedKeys.push_back(key);
                }
            }
            changedKeys.clear();
            snapshotGeneration = generation;
        }
        try {
            try {
                if (everything) encodedValues.clear();
                for (const auto& key : removedKeys) encodedValues.erase(key);
                for (const auto& [key, value] : changedValues)
                    encodedValues.insert_or_assign(key, json::serialize(encodeTagged(value)));
            } catch (...) {
                // The encoded texts are incomplete: the next attempt encodes everything.
                std::unique_lock lock(valuesMutex);
                everythingChanged = true;
                throw;
            }
            auto text = suiteText(encodedValues);
            // A suite of a replaced environment does not bring back a folder removed with it.
            std::error_code ignored;
            if (!stale()) std::filesystem::create_directories(file.parent_path(), ignored);
            fileio::writeFileAtomically(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
            persistedGeneration = snapshotGeneration;
            lastWriteFailed = false;
            return true;
        } catch (const Error& error) {
            if (!lastWriteFailed && !folderGone())
                systemLog("UserDefaults: the suite \"" + name + "\" could not be saved: " + error.what());
            lastWriteFailed = true;
            return false;
        }
    }

    // Writes off the calling thread; changes made until the write starts share it.
    void scheduleFlush() {
        static const auto writer = new std::shared_ptr<DispatchQueue>(DispatchQueue::make("UserDefaults.writes"));
        (*writer)->async([self = shared_from_this()] {
            {
                std::unique_lock lock(self->valuesMutex);
                self->flushScheduled = false;
            }
            if (!self->folderGone()) self->persist();
        });
    }

    void notify(const std::string& key, const std::optional<Value>& value) {
        std::vector<std::shared_ptr<ObserverEntry>> targets;
        {
            std::lock_guard lock(observersMutex);
            for (const auto& entry : observers)
                if (entry->key == key) targets.push_back(entry);
        }
        for (const auto& entry : targets) {
            CallbackGate::Pass pass(entry->gate);
            if (!pass) continue;
            entry->callback(contains(entry->options, KeyValueObservingOptions::new_) ? value : std::nullopt);
        }
    }
};

namespace {
class Observation final : public KeyValueObservation {
public:
    Observation(std::shared_ptr<UserDefaults::Store> store, std::shared_ptr<ObserverEntry> entry)
        : store_(std::move(store)), entry_(std::move(entry)) {}
    ~Observation() override { invalidate(); }

    void invalidate() override {
        std::call_once(once_, [&] {
            entry_->gate.close();
            std::lock_guard lock(store_->observersMutex);
            auto& list = store_->observers;
            list.erase(std::remove(list.begin(), list.end(), entry_), list.end());
        });
    }

private:
    std::shared_ptr<UserDefaults::Store> store_;
    std::shared_ptr<ObserverEntry> entry_;
    std::once_flag once_;
};

std::mutex registryMutex;
std::map<std::string, std::weak_ptr<UserDefaults::Store>>& registry() {
    static std::map<std::string, std::weak_ptr<UserDefaults::Store>> stores;
    return stores;
}

// Writes what every live suite has pending.
void persistAllStores() {
    std::vector<std::shared_ptr<UserDefaults::Store>> live;
    {
        std::lock_guard lock(registryMutex);
        for (const auto& [key, weak] : registry())
            if (auto store = weak.lock()) live.push_back(std::move(store));
    }
    for (const auto& store : live) store->persist();
}

// Pending writes reach the disk when the app goes to the background or terminates, and at exit.
void installPersistHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        registry();  // made before the exit hook is installed, so it outlives the hook
        std::atexit(persistAllStores);
        auto center = NotificationCenter::defaultCenter();
        static const auto tokens = new std::vector<std::shared_ptr<Object>>;
        for (const auto& name : {UIApplicationDidEnterBackgroundNotification, UIApplicationWillTerminateNotification})
            tokens->push_back(center->addObserver(name, nullptr, nullptr, [](const Notification&) { persistAllStores(); }));
    });
}

// One store per suite file and environment, shared by every instance of the suite.
std::shared_ptr<UserDefaults::Store> storeFor(const std::string& name) {
    installPersistHooks();
    auto generation = environmentGeneration();
    auto directory = environment().preferencesDirectory;
    std::filesystem::path file = directory.empty() ? std::filesystem::path() : directory / (name + ".json");
    std::string registryKey = file.empty() ? "memory:" + name : file.string();
    std::lock_guard lock(registryMutex);
    auto& slot = registry()[registryKey];
    if (auto existing = slot.lock()) {
        if (existing->environmentGeneration == generation) return existing;
        // The new store reads the file: what the old one has pending goes there first.
        existing->persist();
    }
    auto store = std::make_shared<UserDefaults::Store>();
    store->name = name;
    store->file = file;
    store->environmentGeneration = generation;
    store->load();
    slot = store;
    return store;
}

std::string standardSuiteName() {
    const auto& identifier = environment().bundleIdentifier;
    return isPlainFileName(identifier) ? identifier : "standard";
}
}  // namespace

UserDefaults::UserDefaults(std::shared_ptr<Store> store) : store_(std::move(store)) {}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    static PerEnvironment<UserDefaults> instance;
    return instance.get([] { return std::make_shared<UserDefaults>(storeFor(standardSuiteName())); });
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
    if (!isPlainFileName(suiteName)) return nullptr;
    return std::make_shared<UserDefaults>(storeFor(suiteName));
}

void UserDefaults::write(const std::string& key, const std::optional<Value>& value) {
    bool schedule;
    std::optional<Value> effective;
    {
        std::unique_lock lock(store_->valuesMutex);
        if (value) store_->values.insert_or_assign(key, *value);
        else store_->values.erase(key);
        schedule = store_->changed(key);
        effective = store_->lookup(key);
    }
    if (schedule) store_->scheduleFlush();
    store_->notify(key, effective);
}

void UserDefaults::set(const Value& value, const std::string& key) {
    if (value.isNull()) write(key, std::nullopt);
    else write(key, value);
}

void UserDefaults::removeObject(const std::string& key) { write(key, std::nullopt); }

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    std::shared_lock lock(store_->valuesMutex);
    return store_->lookup(key);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? value->boolValue().value_or(false) : false;
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? value->int64Value().value_or(0) : 0;
}

float UserDefaults::floatForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value) return 0;
    if (auto f = value->floatValue()) return *f;
    return static_cast<float>(value->numberValue().value_or(0));
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? value->numberValue().value_or(0) : 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? valueAs<std::string>(*value) : std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? valueAs<Data>(*value) : std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? value->stringArrayValue() : std::nullopt;
}

std::optional<Value::Array> UserDefaults::arrayForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->arrayValue()) return std::nullopt;
    return *value->arrayValue();
}

std::optional<Value::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->dictionaryValue()) return std::nullopt;
    return *value->dictionaryValue();
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::unique_lock lock(store_->valuesMutex);
    for (const auto& [key, value] : defaults) store_->registered.insert_or_assign(key, value);
}

UserDefaults::Dictionary UserDefaults::dictionaryRepresentation() const {
    std::shared_lock lock(store_->valuesMutex);
    Dictionary all = store_->registered;
    for (const auto& [key, value] : store_->values) all.insert_or_assign(key, value);
    return all;
}

bool UserDefaults::synchronize() { return store_->persist(); }

std::shared_ptr<KeyValueObservation> UserDefaults::observe(const std::string& key, KeyValueObservingOptions options,
                                                           ObservationCallback callback) {
    auto entry = std::make_shared<ObserverEntry>();
    entry->key = key;
    entry->options = options;
    entry->callback = std::move(callback);
    {
        std::lock_guard lock(store_->observersMutex);
        store_->observers.push_back(entry);
    }
    auto observation = std::make_shared<Observation>(store_, entry);
    if (contains(options, KeyValueObservingOptions::initial)) {
        CallbackGate::Pass pass(entry->gate);
        if (pass)
            entry->callback(contains(options, KeyValueObservingOptions::new_) ? objectForKey(key) : std::nullopt);
    }
    return observation;
}

void UserDefaults::preload(const Dictionary& values) {
    {
        std::unique_lock lock(store_->valuesMutex);
        store_->values = values;
        store_->everythingChanged = true;
        ++store_->generation;
    }
    store_->persist();
}

std::optional<Value> UserDefaults::persistentValue(const std::string& key) const {
    std::shared_lock lock(store_->valuesMutex);
    auto it = store_->values.find(key);
    if (it == store_->values.end()) return std::nullopt;
    return it->second;
}

const std::filesystem::path& UserDefaults::filePath() const { return store_->file; }

std::optional<UserDefaults::Dictionary> UserDefaults::readSuiteFile(const std::filesystem::path& path) {
    try {
        auto bytes = fileio::readFile(path);
        return parseSuite(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::string UserDefaults::description() const {
    std::shared_lock lock(store_->valuesMutex);
    return "<UserDefaults \"" + store_->name + "\": " + std::to_string(store_->values.size()) + " keys>";
}

}  // namespace foundation
