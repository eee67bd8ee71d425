/*
 * Reads device.json into DeviceSettings, writes it back and tells which keys differ between two
 * settings. All three rest on one table of fields, where each entry pairs a top-level key with a
 * reader and a writer. The small readers check a value's JSON type and throw DeviceError naming
 * the key; builders such as plain, named and numbers turn them into entries. Keys outside the
 * table are carried along in unknownKeys, so they survive a read and a write.
 */
#include "Platform/Device/DeviceSettings.hpp"

#include "Platform/Device/DeviceError.hpp"

#include <functional>
#include <set>
#include <utility>

namespace device {

namespace {

using json = nlohmann::json;

// Being noreturn, it lets a reader end with a call to it and return nothing, as enumeration does.
// For nested values `key` is a dotted path, such as "memory.pageSize".
[[noreturn]] void wrong(const std::string& key, std::string_view expected) {
    throw DeviceError("device.json: \"" + key + "\" must be " + std::string(expected));
}

double number(const json& value, const std::string& key) {
    if (!value.is_number()) wrong(key, "a number");
    return value.get<double>();
}

int64_t integer(const json& value, const std::string& key) {
    // The JSON library keeps 3.0 as a floating-point number, so it is refused here although its
    // value is whole; 3 passes.
    if (!value.is_number_integer()) wrong(key, "a whole number");
    return value.get<int64_t>();
}

uint64_t count(const json& value, const std::string& key) {
    // The library counts both its signed and unsigned integers as integers. Only a signed one can
    // be negative, so only that one is read as int64_t for the sign test: -1 is refused, while a
    // huge unsigned value is not mistaken for a negative one.
    if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<int64_t>() < 0))
        wrong(key, "a whole number, not negative");
    return value.get<uint64_t>();
}

uint32_t pages(const json& value, const std::string& key) {
    uint64_t result = count(value, key);
    // Checked before the cast, which would wrap: 4294967295 passes, but 4294967296 would otherwise
    // become 0 pages.
    if (result > UINT32_MAX) wrong(key, "a page count below 2^32");
    return static_cast<uint32_t>(result);
}

std::string text(const json& value, const std::string& key) {
    if (!value.is_string()) wrong(key, "a string");
    return value.get<std::string>();
}

bool flag(const json& value, const std::string& key) {
    if (!value.is_boolean()) wrong(key, "true or false");
    return value.get<bool>();
}

std::optional<std::string> optionalText(const json& value, const std::string& key) {
    if (value.is_null()) return std::nullopt;
    return text(value, key);
}

std::vector<std::string> texts(const json& value, const std::string& key) {
    if (!value.is_array()) wrong(key, "an array of strings");
    std::vector<std::string> result;
    // One item that is not a string refuses the whole array, and the message names the array's
    // key, not the item's position.
    for (const auto& item : value) result.push_back(text(item, key));
    return result;
}

const json& member(const json& object, const char* name) {
    // Static because the function returns a reference: a missing member answers this shared null,
    // which lives on after the call. Callers therefore cannot tell absent from null by the result
    // alone.
    static const json none;
    auto found = object.find(name);
    return found == object.end() ? none : *found;
}

void requireObject(const json& value, const std::string& key) {
    if (!value.is_object()) wrong(key, "an object");
}

template <class E>
using Names = std::vector<std::pair<E, const char*>>;

// These name tables must live as long as the process, since the entries made by named() hold
// references to them, not copies.
const Names<InterfaceStyle> interfaceStyles = {
    {InterfaceStyle::unspecified, "unspecified"}, {InterfaceStyle::light, "light"}, {InterfaceStyle::dark, "dark"}};
const Names<BatteryState> batteryStates = {{BatteryState::unknown, "unknown"},
                                           {BatteryState::unplugged, "unplugged"},
                                           {BatteryState::charging, "charging"},
                                           {BatteryState::full, "full"}};
const Names<NetworkReachability> reachabilities = {{NetworkReachability::unknown, "unknown"},
                                                   {NetworkReachability::notReachable, "none"},
                                                   {NetworkReachability::wifi, "wifi"},
                                                   {NetworkReachability::cellular, "cellular"}};

template <class E>
E enumeration(const json& value, const std::string& key, const Names<E>& names) {
    std::string given = text(value, key);
    std::string listed;
    for (const auto& [item, itemName] : names) {
        if (given == itemName) return item;
        // The names passed over are gathered for the error: "dim" as an interfaceStyle ends in
        // "must be one of unspecified, light, dark".
        listed += (listed.empty() ? "" : ", ") + std::string(itemName);
    }
    wrong(key, "one of " + listed);
}

template <class E>
json nameOf(E item, const Names<E>& names) {
    for (const auto& [candidate, itemName] : names)
        if (candidate == item) return itemName;
    // A value missing from its table is written as null, which fromJSON skips, so it reads back as
    // the default. A new enumerator needs a row in its table.
    return nullptr;
}

// Reads an optional member of a nested object with `read`; absent or null leaves `field` as it is.
template <class T, class Read>
void readMember(const json& object, const char* name, const std::string& key, std::optional<T>& field, Read read) {
    const json& value = member(object, name);
    if (!value.is_null()) field = read(value, key + "." + name);
}

template <class T>
void writeMember(json& object, const char* name, const std::optional<T>& field) {
    // None is left out, not written as null, so an unset figure stays unset after a round trip.
    if (field) object[name] = *field;
}

// The members of the nested objects, listed once for reading and writing: field(name, member, read).
constexpr auto storageMembers = [](auto& storage, auto&& field) {
    field("total", storage.total, integer);
    field("available", storage.available, integer);
};
// The `auto&` takes const settings as well as mutable ones, which is what lets one list serve both
// readMembers and writeMembers. A member added here is read and written at once.
constexpr auto memoryMembers = [](auto& memory, auto&& field) {
    field("pageSize", memory.pageSize, count);
    field("free", memory.free, pages);
    field("active", memory.active, pages);
    field("inactive", memory.inactive, pages);
    field("wired", memory.wired, pages);
    field("physical", memory.physical, count);
};

template <class Object, class List>
void readMembers(const json& value, const std::string& key, Object& object, const List& list) {
    // The list calls this lambda once per member, handing over a reference to the field and the
    // reader for its type. writeMembers gets the same calls and ignores the reader.
    list(object, [&](const char* name, auto& field, auto read) { readMember(value, name, key, field, read); });
}

template <class Object, class List>
void writeMembers(json& document, const Object& object, const List& list) {
    list(object, [&](const char* name, const auto& field, auto) { writeMember(document, name, field); });
}

// One top-level key: how it is read into the settings and written back out.
struct Field {
    const char* key;
    // The string is the name to use in error messages. The reader may assume the value is present,
    // since fromJSON skips absent keys.
    std::function<void(const json&, DeviceSettings&, const std::string&)> read;
    std::function<void(const DeviceSettings&, json&)> write;
};

template <class T, class Read>
Field plain(const char* key, T DeviceSettings::*member, Read read) {
    return {key, [member, read](const json& value, DeviceSettings& settings, const std::string& name) {
                // `read` finishes before the assignment, so a value it refuses leaves the field as
                // it was.
                settings.*member = read(value, name);
            },
            [key, member](const DeviceSettings& settings, json& document) { document[key] = settings.*member; }};
}

template <class E>
Field named(const char* key, E DeviceSettings::*member, const Names<E>& names) {
    return {key, [member, &names](const json& value, DeviceSettings& settings, const std::string& name) {
                settings.*member = enumeration(value, name, names);
            },
            [key, member, &names](const DeviceSettings& settings, json& document) {
                document[key] = nameOf(settings.*member, names);
            }};
}

// An optional top-level value: absent (or null) in JSON means none, and none is not written.
Field optionalString(const char* key, std::optional<std::string> DeviceSettings::*member) {
    return {key, [member](const json& value, DeviceSettings& settings, const std::string& name) {
                settings.*member = optionalText(value, name);
            },
            [key, member](const DeviceSettings& settings, json& document) {
                // Leaving the key out is how a cleared value shows: changedKeys then finds it on
                // one side only.
                if (settings.*member) document[key] = *(settings.*member);
            }};
}

// An object of numbers; a member left out keeps its default.
template <class S>
Field numbers(const char* key, S DeviceSettings::*member, std::vector<std::pair<const char*, double S::*>> parts) {
    return {key,
            [member, parts](const json& value, DeviceSettings& settings, const std::string& name) {
                requireObject(value, name);
                for (const auto& [part, field] : parts) {
                    // Qualified because the parameter `member` hides the function of that name.
                    const json& item = device::member(value, part);
                    // With {"width": 400} for the screen, only width is set; height and scale keep
                    // what `settings` held, which in fromJSON is the default.
                    if (!item.is_null()) (settings.*member).*field = number(item, name + "." + part);
                }
            },
            [key, member, parts](const DeviceSettings& settings, json& document) {
                json object = json::object();
                for (const auto& [part, field] : parts) object[part] = (settings.*member).*field;
                document[key] = object;
            }};
}

// For keys whose JSON is kept as it comes, whatever its type; the unused name gives it the shape
// of the other readers.
json documentValue(const json& value, const std::string&) { return value; }

const std::vector<Field>& fields() {
    // Built on the first call and then shared. fromJSON reads in this order, so with several bad
    // values the first one listed here is the one reported. A new setting needs an entry here, or
    // its key is treated as unknown.
    static const std::vector<Field> table = {
        optionalString("modelIdentifier", &DeviceSettings::modelIdentifier),
        plain("modelName", &DeviceSettings::modelName, text),
        plain("systemName", &DeviceSettings::systemName, text),
        {"systemVersion",
         [](const json& value, DeviceSettings& settings, const std::string& key) {
             auto version = foundation::OperatingSystemVersion::parse(text(value, key));
             if (!version) wrong(key, "a version such as \"17.4\"");
             settings.systemVersion = *version;
         },
         [](const DeviceSettings& settings, json& document) {
             document["systemVersion"] = settings.systemVersion.description();
         }},
        plain("locale", &DeviceSettings::locale, text),
        plain("language", &DeviceSettings::language, text),
        plain("region", &DeviceSettings::region, text),
        plain("timeZone", &DeviceSettings::timeZone, text),
        plain("firstWeekday", &DeviceSettings::firstWeekday, integer),
        plain("uses24HourClock", &DeviceSettings::uses24HourClock, flag),
        numbers("screen", &DeviceSettings::screen,
                {{"width", &ScreenSettings::width}, {"height", &ScreenSettings::height}, {"scale", &ScreenSettings::scale}}),
        numbers("safeAreaInsets", &DeviceSettings::safeAreaInsets,
                {{"top", &EdgeInsets::top}, {"left", &EdgeInsets::left}, {"bottom", &EdgeInsets::bottom},
                 {"right", &EdgeInsets::right}}),
        plain("keyboardHeight", &DeviceSettings::keyboardHeight, number),
        named("interfaceStyle", &DeviceSettings::interfaceStyle, interfaceStyles),
        plain("brightness", &DeviceSettings::brightness, number),
        plain("batteryLevel", &DeviceSettings::batteryLevel, number),
        named("batteryState", &DeviceSettings::batteryState, batteryStates),
        {"storage",
         [](const json& value, DeviceSettings& settings, const std::string& key) {
             requireObject(value, key);
             // Cleared first, so figures left out of the object become none instead of keeping
             // earlier ones.
             settings.storage = {};
             readMembers(value, key, settings.storage, storageMembers);
         },
         [](const DeviceSettings& settings, json& document) {
             // Settings equal to the default write no key at all, and an absent key reads back as
             // that default.
             if (settings.storage == StorageSettings{}) return;
             json storage = json::object();
             writeMembers(storage, settings.storage, storageMembers);
             document["storage"] = storage;
         }},
        {"memory",
         [](const json& value, DeviceSettings& settings, const std::string& key) {
             settings.memory = {};
             // The bare string "fails" is short for an object with only that flag set, and the
             // writer below turns such settings back into the string.
             if (value.is_string() && value.get<std::string>() == "fails") {
                 settings.memory.fails = true;
                 return;
             }
             if (!value.is_object()) wrong(key, "\"fails\" or an object of page counts");
             auto& memory = settings.memory;
             // Tested by presence, not by null as the other members are, so a null "fails" is
             // refused by flag().
             if (value.contains("fails")) memory.fails = flag(value["fails"], key + ".fails");
             readMembers(value, key, memory, memoryMembers);
             // A page size left out is none, which does not equal 0 and passes; only a written 0
             // is refused.
             if (memory.pageSize == 0u) wrong(key + ".pageSize", "above 0");
         },
         [](const DeviceSettings& settings, json& document) {
             const auto& memory = settings.memory;
             if (memory == MemorySettings{}) return;
             // Only the flag with no figures takes the short form. With free at 100 as well, the
             // object {"fails": true, "free": 100} is written, so the figure is kept.
             if (memory == MemorySettings{.fails = true}) {
                 document["memory"] = "fails";
                 return;
             }
             json object = json::object();
             if (memory.fails) object["fails"] = true;
             writeMembers(object, memory, memoryMembers);
             document["memory"] = object;
         }},
        named("network", &DeviceSettings::network, reachabilities),
        plain("urlSchemes", &DeviceSettings::urlSchemes, texts),
        plain("canSendMail", &DeviceSettings::canSendMail, flag),
        plain("appVersion", &DeviceSettings::appVersion, text),
        plain("appBuild", &DeviceSettings::appBuild, text),
        optionalString("pushToken", &DeviceSettings::pushToken),
        optionalString("advertisingIdentifier", &DeviceSettings::advertisingIdentifier),
        // Absent means the default storefront; null means the device has none.
        {"storefrontCountry",
         [](const json& value, DeviceSettings& settings, const std::string& key) {
             settings.storefrontCountry = optionalText(value, key);
         },
         [](const DeviceSettings& settings, json& document) {
             // Always written, null included: if the key were left out for none, the next read
             // would give the default storefront instead.
             document["storefrontCountry"] = settings.storefrontCountry ? json(*settings.storefrontCountry) : json();
         }},
        optionalString("carrier", &DeviceSettings::carrier),
        plain("remoteConfig", &DeviceSettings::remoteConfig, documentValue),
        plain("attribution", &DeviceSettings::attribution, documentValue),
        plain("adOutcomes", &DeviceSettings::adOutcomes, texts),
        {"environment",
         [](const json& value, DeviceSettings& settings, const std::string& key) {
             requireObject(value, key);
             // The object replaces the whole map, so a variable missing from it is gone, not
             // merged with earlier ones.
             settings.environment.clear();
             for (const auto& [name, item] : value.items()) settings.environment[name] = text(item, key + "." + name);
         },
         [](const DeviceSettings& settings, json& document) { document["environment"] = settings.environment; }},
        {"prompts",
         [](const json& value, DeviceSettings& settings, const std::string&) {
             settings.prompts = PromptScript::fromJSON(value);
         },
         [](const DeviceSettings& settings, json& document) { document["prompts"] = settings.prompts.toJSON(); }},
    };
    return table;
}

}  // namespace

DeviceSettings DeviceSettings::fromJSON(const json& document) {
    if (!document.is_object()) throw DeviceError("device.json must hold an object");
    // Starts from the defaults, which stand for each key the document leaves out. A reader that
    // throws ends the whole read, so a caller never gets half-read settings.
    DeviceSettings settings;
    std::set<std::string> known;
    for (const auto& field : fields()) {
        known.insert(field.key);
        auto found = document.find(field.key);
        // Absent and null read alike, except where null has a meaning of its own.
        if (found == document.end()) continue;
        if (found->is_null() && std::string_view(field.key) != "storefrontCountry") continue;
        field.read(*found, settings, field.key);
    }
    for (const auto& [key, value] : document.items())
        if (!known.count(key)) settings.unknownKeys[key] = value;
    return settings;
}

json DeviceSettings::toJSON() const {
    // Unknown keys go in first, so a field that writes the same key wins. unknownKeys may be
    // something other than an object, and then an empty object is the start.
    json document = unknownKeys.is_object() ? unknownKeys : json::object();
    for (const auto& field : fields()) field.write(*this, document);
    return document;
}

std::vector<std::string> DeviceSettings::changedKeys(const DeviceSettings& before, const DeviceSettings& after) {
    // Comparing the written forms means a new table entry is covered without code here, and both
    // sides leave out unset values in the same way.
    json old = before.toJSON(), now = after.toJSON();
    std::set<std::string> keys;
    for (const auto& [key, value] : old.items()) keys.insert(key);
    // The union of both key sets is needed to catch keys added as well as keys dropped; the set
    // also makes the result sorted and free of duplicates.
    for (const auto& [key, value] : now.items()) keys.insert(key);
    std::vector<std::string> changed;
    for (const auto& key : keys) {
        const json& a = member(old, key.c_str());
        const json& b = member(now, key.c_str());
        bool inOld = old.contains(key), inNow = now.contains(key);
        // Presence is compared too, because member() answers null for a missing key: an unknown
        // key going from absent to null has equal values but has changed.
        if (inOld != inNow || a != b) changed.push_back(key);
    }
    return changed;
}

}  // namespace device
