#include "Platform/Foundation/UserDefaults.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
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
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace foundation {

namespace {
// 2 keeps large values in files of their own; 1 (every value inline) still reads.
constexpr int fileFormatVersion = 2;
// A value whose text is longer than this has a file of its own, so changing another value does not
// write it again.
constexpr size_t ownFileThreshold = 16 * 1024;
// Writes wait this long for more changes to join them.
constexpr double coalescingDelay = 0.5;
// Deeper values are damage (the app's own are a few levels deep).
constexpr int maximumValueDepth = 200;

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

Value decodeTagged(const JSON& json, int depth = 0) {
    if (depth > maximumValueDepth) throw DecodingError(DecodingError::Kind::dataCorrupted, "The value is nested too deeply.");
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
        for (const auto& element : payload) array.push_back(decodeTagged(element, depth + 1));
        return array;
    }
    if (kind == "dictionary") {
        json::requireObject(payload);
        Value::Dictionary dictionary;
        for (auto it = payload.begin(); it != payload.end(); ++it)
            dictionary.insert_or_assign(it.key(), decodeTagged(it.value(), depth + 1));
        return dictionary;
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, "Unknown value kind \"" + kind + "\".");
}

// How the file holds one value: its text inline, or the name of its own file in the values folder.
struct Encoded {
    std::string text;
    std::string fileName;
};

std::string referenceText(const std::string& fileName) { return "{\"file\":" + json::serialize(JSON(fileName)) + "}"; }

// The file's text from the encoded values in key order, without encoding the unchanged values again.
std::string suiteText(const std::map<std::string, Encoded>& encodedValues) {
    size_t size = 64;
    for (const auto& [key, encoded] : encodedValues) size += key.size() + encoded.text.size() + encoded.fileName.size() + 16;
    std::string out;
    out.reserve(size);
    out += "{\"version\":";
    out += std::to_string(fileFormatVersion);
    out += ",\"values\":{";
    bool first = true;
    for (const auto& [key, encoded] : encodedValues) {
        if (!first) out += ',';
        first = false;
        out += json::serialize(JSON(key));
        out += ':';
        out += encoded.fileName.empty() ? encoded.text : referenceText(encoded.fileName);
    }
    out += "}}";
    return out;
}

// The top level of a suite file, read without building its values: each value's text is decoded on
// its own, so a bad or deeply nested value costs only itself, and a file cut short keeps the values
// before the cut. Iterative, so no nesting reaches the stack.
struct ScannedSuite {
    std::optional<int64_t> version;
    bool hasValues = false;
    std::vector<std::pair<std::string, std::string_view>> entries;
    std::optional<std::string> damage;  // why the text is not a whole suite file (short, no content)
};

class SuiteScanner {
public:
    explicit SuiteScanner(std::string_view text) : text_(text) {}

    ScannedSuite scan() {
        ScannedSuite suite;
        try {
            expect('{');
            if (!consume('}')) {
                for (;;) {
                    auto key = readKey();
                    expect(':');
                    if (key == "values") {
                        suite.hasValues = true;
                        expect('{');
                        if (!consume('}')) {
                            for (;;) {
                                auto entryKey = readKey();
                                expect(':');
                                suite.entries.emplace_back(std::move(entryKey), readValue());
                                if (consume(',')) continue;
                                expect('}');
                                break;
                            }
                        }
                    } else if (key == "version") {
                        auto value = readValue();
                        try {
                            auto json = json::parse(value);
                            if (json.is_number_integer()) suite.version = json.get<int64_t>();
                        } catch (const std::exception&) {
                        }
                        if (!suite.version) unexpected();
                    } else {
                        readValue();
                    }
                    if (consume(',')) continue;
                    expect('}');
                    break;
                }
            }
            skipSpace();
            if (position_ != text_.size()) unexpected();
        } catch (const Damage& damage) {
            suite.damage = damage.reason;
        }
        return suite;
    }

private:
    struct Damage {
        std::string reason;
    };
    [[noreturn]] void unexpected() const {
        if (position_ >= text_.size()) throw Damage{"cut short at byte " + std::to_string(text_.size())};
        throw Damage{"unexpected text at byte " + std::to_string(position_)};
    }
    void skipSpace() {
        while (position_ < text_.size() && std::strchr(" \t\r\n", text_[position_]) && text_[position_]) ++position_;
    }
    bool consume(char c) {
        skipSpace();
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!consume(c)) unexpected();
    }
    void skipString() {
        ++position_;  // the opening quote
        while (position_ < text_.size()) {
            char c = text_[position_];
            if (c == '\\') position_ += 2;
            else if (c == '"') {
                ++position_;
                return;
            } else ++position_;
        }
        position_ = text_.size();
        unexpected();
    }
    std::string readKey() {
        skipSpace();
        if (position_ >= text_.size() || text_[position_] != '"') unexpected();
        size_t start = position_;
        skipString();
        try {
            return json::parse(text_.substr(start, position_ - start)).get<std::string>();
        } catch (const std::exception&) {
            position_ = start;
            unexpected();
        }
    }
    // The extent of one value; its content is checked when it is decoded.
    std::string_view readValue() {
        skipSpace();
        size_t start = position_;
        if (position_ >= text_.size()) unexpected();
        char c = text_[position_];
        if (c == '"') {
            skipString();
        } else if (c == '{' || c == '[') {
            size_t depth = 0;
            for (;;) {
                if (position_ >= text_.size()) unexpected();
                char d = text_[position_];
                if (d == '"') {
                    skipString();
                    continue;
                }
                ++position_;
                if (d == '{' || d == '[') ++depth;
                else if ((d == '}' || d == ']') && --depth == 0) break;
            }
        } else {
            while (position_ < text_.size() && !std::strchr(",}] \t\r\n", text_[position_]) && text_[position_]) ++position_;
            if (position_ == start || position_ >= text_.size()) unexpected();
        }
        return text_.substr(start, position_ - start);
    }

    std::string_view text_;
    size_t position_ = 0;
};

bool isReference(const JSON& json) {
    return json.is_object() && json.size() == 1 && json.begin().key() == "file" && json.begin().value().is_string();
}

bool isPlainFileName(const std::string& name);

// Large values live in a folder beside the suite file, one file each: "<suite>.values/<key>-<n>.json".
std::string valuesFolderName(const std::filesystem::path& file) {
    auto folder = file.filename();
    folder.replace_extension(".values");
    return folder.string();
}

// A suite file read value by value.
struct SuiteContents {
    UserDefaults::Dictionary values;
    std::map<std::string, Encoded> encodings;  // how the file holds each value that read
    std::vector<std::pair<std::string, std::string>> rejected;  // key, the text that did not read
    std::vector<std::string> inlineTooLarge;  // keys an earlier layout kept inline that get files of their own
    std::optional<std::string> damage;
    std::optional<std::string> readError;  // the file is there but could not be read
    bool missing = false;
};

// `file` in `folder`; its values files in `valuesFolder` (none when that folder is missing or refused).
SuiteContents readSuite(const fileio::OpenFolder& folder, const std::string& file, const fileio::OpenFolder* valuesFolder) {
    SuiteContents contents;
    std::vector<uint8_t> bytes;
    try {
        bytes = fileio::readRegularFileAt(folder, file, readbounds::defaultsSuiteFile);
    } catch (const FileError& error) {
        if (error.fileCode() == FileError::fileReadNoSuchFile) contents.missing = true;
        else if (error.isDamage()) contents.damage = error.what();  // a FIFO, a link, endless: kept aside
        else contents.readError = error.what();
        return contents;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto scanned = SuiteScanner(text).scan();
    contents.damage = scanned.damage;
    if (scanned.version && *scanned.version != 1 && *scanned.version != fileFormatVersion) {
        contents.damage = "unknown version " + std::to_string(*scanned.version);
        return contents;  // a layout this build does not know: nothing is read from it
    }
    if (!contents.damage && !scanned.version) contents.damage = "no version";
    if (!contents.damage && !scanned.hasValues) contents.damage = "no values";
    for (const auto& [key, raw] : scanned.entries) {
        std::string kept(raw);
        try {
            auto json = json::parse(raw);
            if (scanned.version == fileFormatVersion && isReference(json)) {
                auto name = json.begin().value().get<std::string>();
                if (!isPlainFileName(name)) throw DecodingError(DecodingError::Kind::dataCorrupted, "Not a file name.");
                if (!valuesFolder) throw DecodingError(DecodingError::Kind::dataCorrupted, "No values folder.");
                auto valueBytes = fileio::readRegularFileAt(*valuesFolder, name, readbounds::defaultsValueFile);
                kept.assign(valueBytes.begin(), valueBytes.end());
                contents.values.insert_or_assign(key, decodeTagged(json::parse(kept)));
                contents.encodings.insert_or_assign(key, Encoded{{}, name});
            } else {
                contents.values.insert_or_assign(key, decodeTagged(json));
                if (raw.size() > ownFileThreshold) contents.inlineTooLarge.push_back(key);
                contents.encodings.insert_or_assign(key, Encoded{std::move(kept), {}});
            }
        } catch (const std::exception&) {
            contents.values.erase(key);
            contents.encodings.erase(key);
            contents.rejected.emplace_back(key, std::move(kept));
        }
    }
    return contents;
}

// "a, b and 3 more", each name cut short: for a log line of bounded length.
std::string keyList(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out;
    size_t shown = 0;
    for (const auto& [key, text] : entries) {
        if (shown == 8) break;
        if (shown++) out += ", ";
        out += key.size() > 40 ? key.substr(0, 40) + "..." : key;
    }
    if (entries.size() > shown) out += " and " + std::to_string(entries.size() - shown) + " more";
    return out;
}

std::string valueCount(size_t count) { return std::to_string(count) + (count == 1 ? " value" : " values"); }

// The first free "<file><suffix><n>" in `folder`.
std::string freeName(const fileio::OpenFolder& folder, const std::string& file, const std::string& suffix) {
    const auto names = folder.names();
    const std::set<std::string> taken(names.begin(), names.end());
    for (int n = 1;; ++n)
        if (auto target = file + suffix + std::to_string(n); !taken.count(target)) return target;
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
    std::filesystem::path deviceFolder;  // no link below it is followed to reach the file's folder
    uint64_t environmentGeneration = 0;

    mutable std::shared_mutex valuesMutex;
    Dictionary values;
    Dictionary registered;
    uint64_t generation = 0;
    // Keys written since their text was last encoded; every key when `everythingChanged`.
    std::set<std::string> changedKeys;
    bool everythingChanged = false;
    bool flushScheduled = false;

    std::mutex fileMutex;
    // How the file holds each stored value.
    std::map<std::string, Encoded> encodedValues;
    uint64_t persistedGeneration = 0;
    // The file must be written even without a change (a failed write, a file repaired at open).
    bool fileOutOfDate = false;
    bool lastWriteFailed = false;
    uint64_t nextFileNumber = 1;

    std::mutex observersMutex;
    std::vector<std::shared_ptr<ObserverEntry>> observers;

    ~Store() {
        // What a write never reached (its deadline gone with a test's clock, a failed write) goes now.
        if (!file.empty() && (persistedGeneration != generation || fileOutOfDate) && !folderGone()) persist();
    }

    // The file's folder and its values folder, each opened once without following a link. One that is
    // refused (a link, not a folder) is logged once and the suite goes without it: what needs it is
    // not read or written, and nothing of it is swept.
    std::optional<fileio::OpenFolder> folder;
    std::optional<fileio::OpenFolder> valuesFolder;
    bool folderRefused = false;
    bool valuesFolderRefused = false;

    std::string fileName() const { return file.filename().string(); }

    template <class Open>
    const fileio::OpenFolder* held(std::optional<fileio::OpenFolder>& slot, bool& refused, bool create, Open open) {
        if (slot || refused) return slot ? &*slot : nullptr;
        try {
            slot.emplace(open());
        } catch (const FileError& error) {
            if (!create && error.fileCode() == FileError::fileReadNoSuchFile) return nullptr;  // not made yet
            systemLog("UserDefaults: the suite \"" + name + "\" goes without a folder: " + error.what());
            refused = true;
            return nullptr;
        }
        return &*slot;
    }
    const fileio::OpenFolder* openFolder(bool create) {
        return held(folder, folderRefused, create,
                    [&] { return fileio::OpenFolder::openWithin(deviceFolder, file.parent_path(), create); });
    }
    const fileio::OpenFolder* openValuesFolder(bool create) {
        auto parent = openFolder(create);
        if (!parent) return nullptr;
        return held(valuesFolder, valuesFolderRefused, create, [&] { return parent->folder(valuesFolderName(file), create); });
    }

    std::optional<Value> lookup(const std::string& key) const {
        if (auto it = values.find(key); it != values.end()) return it->second;
        if (auto it = registered.find(key); it != registered.end()) return it->second;
        return std::nullopt;
    }

    // Reads the file value by value: whatever reads is kept, the rest is set aside beside it and
    // named in one log line; a file in the older layout moves its large values to their own files.
    void load() {
        if (file.empty()) return;
        auto prefs = openFolder(false);
        if (!prefs) return;
        auto valueFiles = openValuesFolder(false);
        fileio::removeLeftoverTemporaryFiles(*prefs);
        if (valueFiles) fileio::removeLeftoverTemporaryFiles(*valueFiles);
        auto contents = readSuite(*prefs, fileName(), valueFiles);
        if (contents.readError) {
            systemLog("UserDefaults: the file of the suite \"" + name + "\" could not be read: " + *contents.readError);
            return;
        }
        values = std::move(contents.values);
        encodedValues = std::move(contents.encodings);
        // New value files are numbered past every file of the folder, so none can take an existing name.
        for (const auto& entry : valueFiles ? valueFiles->names() : std::vector<std::string>()) {
            auto stem = std::filesystem::path(entry).stem().string();
            auto dash = stem.rfind('-');
            uint64_t number = dash == std::string::npos ? 0 : std::strtoull(stem.c_str() + dash + 1, nullptr, 10);
            if (number < (uint64_t(1) << 60)) nextFileNumber = std::max(nextFileNumber, number + 1);
        }
        std::string keptAs;
        if (contents.damage) {
            keptAs = moveAside(freeName(*prefs, fileName(), ".corrupt-"));
            systemLog("UserDefaults: the file of the suite \"" + name + "\" is damaged (" + *contents.damage + "); " +
                      keptAs + ", " + valueCount(values.size()) + " recovered.");
            fileOutOfDate = true;
        } else if (!contents.rejected.empty()) {
            keptAs = setAside(contents.rejected);
            systemLog("UserDefaults: " + valueCount(contents.rejected.size()) + " of the suite \"" + name +
                      "\" could not be read (" + keyList(contents.rejected) + "); " + keptAs + ".");
            fileOutOfDate = true;
        }
        for (const auto& key : contents.inlineTooLarge) changedKeys.insert(key);
        if (!contents.inlineTooLarge.empty()) ++generation;
        if (fileOutOfDate || !changedKeys.empty()) persist();
        if (!contents.damage && valueFiles) removeUnreferencedValueFiles(*valueFiles);
    }

    // Keeps a damaged file whole under another name; what the log says of it.
    std::string moveAside(const std::string& target) {
        if (!folder->renameEntry(fileName(), target))
            return std::string("it could not be kept aside (") + std::strerror(errno) + ")";
        return "kept as " + (folder->path() / target).string();
    }

    // Writes the values that did not read, under their keys, beside the file; if that fails the whole
    // file is kept instead, so nothing is lost when the file is written without them.
    std::string setAside(const std::vector<std::pair<std::string, std::string>>& rejected) {
        auto target = freeName(*folder, fileName(), ".rejected-");
        std::string text = "{";
        for (const auto& [key, raw] : rejected) {
            if (text.size() > 1) text += ',';
            text += json::serialize(JSON(key)) + ":" + raw;
        }
        text += "}";
        try {
            fileio::writeFileAtomicallyAt(*folder, target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
            return "kept in " + (folder->path() / target).string();
        } catch (const Error&) {
            return moveAside(freeName(*folder, fileName(), ".corrupt-"));
        }
    }

    // Files of the values folder that the suite file does not name: left by a write that was
    // interrupted before the suite file named them.
    void removeUnreferencedValueFiles(const fileio::OpenFolder& values) {
        std::set<std::string> referenced;
        for (const auto& [key, encoded] : encodedValues)
            if (!encoded.fileName.empty()) referenced.insert(encoded.fileName);
        for (const auto& entry : values.names()) {
            if (referenced.count(entry) || fileio::isTemporaryName(entry)) continue;
            try {
                // An empty folder in a value file's place goes too (a full one is not the suite's).
                if (!values.removeEntry(entry) && values.isDirectory(entry)) ::unlinkat(values.fd(), entry.c_str(), AT_REMOVEDIR);
            } catch (const Error&) {
                // left for the next open
            }
        }
    }

    // A new name in the values folder for `key` (readable where the key is).
    std::string newValueFileName(const std::string& key) {
        std::string stem;
        for (char c : key.substr(0, 40)) stem += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
        return (stem.empty() ? "value" : stem) + "-" + std::to_string(nextFileNumber++) + ".json";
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
    // made before it starts. Only the changed values are encoded again; a large one goes to a new file
    // of its own, the suite file (small) names it and is replaced atomically, then the file it replaced
    // goes. A kill at any step leaves the suite as the last complete write left it.
    bool persist() {
        if (file.empty()) return true;
        std::lock_guard fileLock(fileMutex);
        Dictionary changedValues;
        std::vector<std::string> removedKeys;
        std::set<std::string> keys;
        bool everything;
        uint64_t snapshotGeneration;
        {
            std::unique_lock lock(valuesMutex);
            if (persistedGeneration == generation && !fileOutOfDate) return true;
            everything = std::exchange(everythingChanged, false);
            keys = std::exchange(changedKeys, {});
            if (everything) {
                changedValues = values;
            } else {
                for (const auto& key : keys) {
                    if (auto it = values.find(key); it != values.end()) changedValues.insert(*it);
                    else removedKeys.push_back(key);
                }
            }
            snapshotGeneration = generation;
        }
        auto next = everything ? std::map<std::string, Encoded>() : encodedValues;
        std::vector<std::string> written, replaced;
        auto replacedFileOf = [&](const std::string& key) {
            auto it = encodedValues.find(key);
            if (it != encodedValues.end() && !it->second.fileName.empty()) replaced.push_back(it->second.fileName);
        };
        const fileio::OpenFolder* valueFiles = nullptr;
        try {
            // A suite of a replaced environment does not bring back a folder removed with it.
            auto prefs = openFolder(!stale());
            if (!prefs) throw FileError::notAFolder(file.parent_path());
            if (everything)
                for (const auto& [key, encoded] : encodedValues) replacedFileOf(key);
            for (const auto& key : removedKeys) {
                replacedFileOf(key);
                next.erase(key);
            }
            for (const auto& [key, value] : changedValues) {
                if (!everything) replacedFileOf(key);
                auto text = json::serialize(encodeTagged(value));
                // Without its values folder (refused: a link) a large value stays in the suite file.
                if (text.size() > ownFileThreshold) valueFiles = openValuesFolder(!stale());
                if (text.size() <= ownFileThreshold || !valueFiles) {
                    next.insert_or_assign(key, Encoded{std::move(text), {}});
                    continue;
                }
                auto valueFile = newValueFileName(key);
                written.push_back(valueFile);
                fileio::writeFileAtomicallyAt(*valueFiles, valueFile,
                                              std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
                next.insert_or_assign(key, Encoded{{}, valueFile});
            }
            auto text = suiteText(next);
            fileio::writeFileAtomicallyAt(*prefs, fileName(),
                                          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
        } catch (const std::exception& error) {
            if (valueFiles)
                for (const auto& entry : written) ::unlinkat(valueFiles->fd(), entry.c_str(), 0);
            {
                std::unique_lock lock(valuesMutex);
                everythingChanged = everythingChanged || everything;
                changedKeys.insert(keys.begin(), keys.end());
            }
            if (!lastWriteFailed && !folderGone())
                systemLog("UserDefaults: the suite \"" + name + "\" could not be saved: " + error.what());
            lastWriteFailed = true;
            fileOutOfDate = true;
            return false;
        }
        encodedValues = std::move(next);
        persistedGeneration = snapshotGeneration;
        lastWriteFailed = false;
        fileOutOfDate = false;
        if (!replaced.empty()) valueFiles = openValuesFolder(false);
        for (const auto& entry : replaced) {
            try {
                if (valueFiles) valueFiles->removeEntry(entry);
            } catch (const Error&) {
                // left for the next open
            }
        }
        return true;
    }

    // Writes off the calling thread, at the latest `coalescingDelay` after the first change it holds;
    // changes made until it starts share it.
    void scheduleFlush() {
        static const auto writer = new std::shared_ptr<DispatchQueue>(DispatchQueue::make("UserDefaults.writes"));
        (*writer)->asyncAfter(coalescingDelay, [self = shared_from_this()] {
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
    store->deviceFolder = environment().deviceFolder;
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
    bool schedule = false;
    std::optional<Value> effective;
    {
        std::unique_lock lock(store_->valuesMutex);
        auto& values = store_->values;
        auto it = values.find(key);
        // A value equal to the stored one (compared in place) is not written again; it still notifies.
        bool changed = value ? it == values.end() || !(it->second == *value) : it != values.end();
        if (changed) {
            if (value) values.insert_or_assign(key, *value);
            else values.erase(it);
            schedule = store_->changed(key);
        }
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

bool UserDefaults::storedValueEquals(const std::string& key, const Value& value) const {
    std::shared_lock lock(store_->valuesMutex);
    auto it = store_->values.find(key);
    return it != store_->values.end() && it->second == value;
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
    std::optional<fileio::OpenFolder> folder, values;
    try {
        folder.emplace(fileio::OpenFolder::openWithin({}, path.parent_path(), false));
        values.emplace(folder->folder(valuesFolderName(path), false));
    } catch (const FileError&) {
        if (!folder) return std::nullopt;
    }
    auto contents = readSuite(*folder, path.filename().string(), values ? &*values : nullptr);
    if (contents.missing || contents.readError || contents.damage || !contents.rejected.empty()) return std::nullopt;
    return std::move(contents.values);
}

std::string UserDefaults::description() const {
    std::shared_lock lock(store_->valuesMutex);
    return "<UserDefaults \"" + store_->name + "\": " + std::to_string(store_->values.size()) + " keys>";
}

}  // namespace foundation
