#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Value.hpp"

namespace foundation {

enum class KeyValueObservingOptions : unsigned { none = 0, new_ = 1, initial = 4 };
constexpr KeyValueObservingOptions operator|(KeyValueObservingOptions a, KeyValueObservingOptions b) {
    return static_cast<KeyValueObservingOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(KeyValueObservingOptions set, KeyValueObservingOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

// One key observation. It keeps the observed defaults alive; it ends when invalidated or destroyed,
// and once that returns its callback is not running on another thread and will not run again.
class KeyValueObservation {
public:
    virtual ~KeyValueObservation() = default;
    virtual void invalidate() = 0;
};

// Key-value preferences of one suite, kept in one file and a folder of large values beside it (format
// in docs/design/foundation.md). Values keep their kind: each getter answers only for its own kind and gives
// the platform's default otherwise (false, 0, none). Thread-safe; a write is visible to every reader and
// every instance of the suite at once. Writes reach the disk off the writing thread, one write for every
// change made within half a second of the first (on foundation::Clock), re-encoding only the changed
// values and rewriting only the changed large ones; synchronize(), the app entering the background or
// terminating, a new environment and process exit write what is pending.
class UserDefaults : public Object {
public:
    using Dictionary = std::map<std::string, Value>;

    // The app's suite, in environment().preferencesDirectory; made anew when the environment changes.
    // Without a preferences folder it lives in memory only.
    static std::shared_ptr<UserDefaults> standard();
    // A named suite; none for a name that is not a plain file name.
    static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);

    // A null value removes the key.
    void set(const Value& value, const std::string& key);
    void removeObject(const std::string& key);

    // The stored value, else the registered default, else none.
    std::optional<Value> objectForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    // Any number kind, converted; 0 otherwise.
    float floatForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Data> dataForKey(const std::string& key) const;
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;
    std::optional<Value::Array> arrayForKey(const std::string& key) const;
    std::optional<Value::Dictionary> dictionaryForKey(const std::string& key) const;

    // Whether `key` stores a value equal to `value`, compared in place (no copy of a large value).
    bool storedValueEquals(const std::string& key, const Value& value) const;

    // Values answered for keys that hold nothing. Not stored, not observed.
    void registerDefaults(const Dictionary& defaults);
    Dictionary dictionaryRepresentation() const;
    // Writes what is pending (or failed earlier) now, on the calling thread; true when the file holds
    // every value (flushed to disk when it returns).
    bool synchronize();

    // Calls `callback` after every write of `key` (equal values and removals included), on the
    // writing thread, in registration order. With `new_` it gets the key's value after the write
    // (none when absent), otherwise none; with `initial` it is also called at once with the current
    // value.
    using ObservationCallback = std::function<void(const std::optional<Value>& newValue)>;
    std::shared_ptr<KeyValueObservation> observe(const std::string& key, KeyValueObservingOptions options,
                                                 ObservationCallback callback);
    // The same, typed: a value of another kind arrives as none.
    template <class T>
    std::shared_ptr<KeyValueObservation> observe(const std::string& key, KeyValueObservingOptions options,
                                                 std::function<void(const std::optional<T>&)> callback) {
        return observe(key, options, [callback = std::move(callback)](const std::optional<Value>& value) {
            callback(value ? valueAs<T>(*value) : std::nullopt);
        });
    }

    // Strict reads of a value: bool, int64_t, float, double, std::string, Data, Date,
    // std::vector<std::string>, Value.
    template <class T>
    static std::optional<T> valueAs(const Value& value);

    // Test hooks: replace everything the suite holds with `values` (kinds as given, stored and saved,
    // observers not told); read the stored value without the registered defaults.
    void preload(const Dictionary& values);
    std::optional<Value> persistentValue(const std::string& key) const;

    // The suite's file (empty for a suite in memory).
    const std::filesystem::path& filePath() const;
    // Reads a suite file of this format (either layout); none when it is missing or any part of it
    // does not read.
    static std::optional<Dictionary> readSuiteFile(const std::filesystem::path& path);

    std::string description() const override;

    struct Store;
    explicit UserDefaults(std::shared_ptr<Store> store);

private:
    void write(const std::string& key, const std::optional<Value>& value);
    std::shared_ptr<Store> store_;
};

template <>
inline std::optional<Value> UserDefaults::valueAs<Value>(const Value& value) { return value; }
template <>
inline std::optional<bool> UserDefaults::valueAs<bool>(const Value& value) { return value.boolValue(); }
template <>
inline std::optional<int64_t> UserDefaults::valueAs<int64_t>(const Value& value) { return value.int64Value(); }
template <>
inline std::optional<float> UserDefaults::valueAs<float>(const Value& value) { return value.floatValue(); }
template <>
inline std::optional<double> UserDefaults::valueAs<double>(const Value& value) { return value.doubleValue(); }
template <>
inline std::optional<Date> UserDefaults::valueAs<Date>(const Value& value) { return value.dateValue(); }
template <>
inline std::optional<std::vector<std::string>> UserDefaults::valueAs<std::vector<std::string>>(const Value& value) {
    return value.stringArrayValue();
}
template <>
inline std::optional<std::string> UserDefaults::valueAs<std::string>(const Value& value) {
    if (auto* s = value.stringValue()) return *s;
    return std::nullopt;
}
template <>
inline std::optional<Data> UserDefaults::valueAs<Data>(const Value& value) {
    if (auto* d = value.dataValue()) return *d;
    return std::nullopt;
}

}  // namespace foundation
