/*
 * Loads a flat JSON object of strings into a map and hands out typed values from it. load() throws
 * on a bad file, and shared() turns that into a process stop, since it runs at first use with no
 * caller set to recover. The typed getters likewise stop the process on a value they can't use.
 * Messages name the key and not its value, which may be a secret; description() masks the keys
 * that secretKeys() lists.
 */
#include "Platform/Net/BuildSettings.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Net/SecretMasking.hpp"

namespace net {

namespace {
// Guards the pointer below, not the settings it points to, which are const once shared.
std::mutex sharedMutex;
std::shared_ptr<const BuildSettings> sharedSettings;
}  // namespace

std::set<std::string> BuildSettings::secretKeys() {
    auto keys = foundation::Bundle::main()->objects("secretSettingKeys");
    return {keys.begin(), keys.end()};
}

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
    std::string text;
    try {
        auto bytes = foundation::fileio::readRegularFile(file, maximumFileBytes);
        text.assign(bytes.begin(), bytes.end());
    } catch (const std::exception& error) {
        // Rethrown as foundation::Error, the one type shared() catches, with the path added.
        throw foundation::Error("The settings file " + file.string() + " cannot be read: " + error.what());
    }
    // An object of strings nests one level; a little room keeps the message about the values.
    constexpr foundation::json::Limits limits{.maxBytes = maximumFileBytes, .maxDepth = 16};
    auto json = foundation::json::parseIfValid(text, limits);
    if (!json || !json->is_object())
        throw foundation::Error("The settings file " + file.string() + " is not a JSON object");
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : json->items()) {
        // Numbers and booleans are refused too, so a numeric setting has to be written as a
        // string, such as "120.5".
        if (!value.is_string())
            throw foundation::Error("The setting " + key + " in " + file.string() + " is not a string");
        values[key] = value.get<std::string>();
    }
    BuildSettings settings(std::move(values));
    settings.source_ = file.string();
    return settings;
}

std::shared_ptr<const BuildSettings> BuildSettings::shared() {
    // Held through the whole load, so threads asking at the same time wait and then get the same
    // object instead of reading the file twice.
    std::lock_guard lock(sharedMutex);
    if (sharedSettings) return sharedSettings;
    std::filesystem::path file;
    bool named = false;
    // A variable set to an empty string counts as not set, and the bundle's file is used.
    if (const char* variable = std::getenv("NIMBORA_SETTINGS"); variable && *variable) {
        file = variable;
        named = true;
    } else if (!foundation::environment().resourcesDirectory.empty()) {
        file = foundation::environment().resourcesDirectory / "Settings.json";
    }
    std::error_code error;
    // A file named on purpose must be there; the bundle's own may be absent (tests, the console).
    if (!file.empty() && (named || std::filesystem::exists(file, error))) {
        try {
            sharedSettings = std::make_shared<const BuildSettings>(load(file));
        } catch (const foundation::Error& failure) {
            foundation::fatalError(std::string(failure.what()) + (named ? " (named by NIMBORA_SETTINGS)" : ""));
        }
    } else {
        auto empty = std::make_shared<BuildSettings>();
        // Notes why there are no values, so that a later stop in require() can tell. The object is
        // filled in before it is stored as const.
        empty->source_ = file.empty() ? "no settings file" : "no settings file at " + file.string();
        sharedSettings = std::move(empty);
    }
    return sharedSettings;
}

void BuildSettings::setShared(std::shared_ptr<const BuildSettings> settings) {
    std::lock_guard lock(sharedMutex);
    // Callers that already hold the previous pointer keep the old settings alive and go on seeing
    // them.
    sharedSettings = std::move(settings);
}

std::optional<std::string> BuildSettings::value(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string BuildSettings::require(const std::string& key) const {
    auto found = value(key);
    // An empty string counts as missing here, though value() returns it as it stands.
    if (!found || found->empty())
        foundation::fatalError("The build setting " + key + " is missing" + (source_.empty() ? "" : " (" + source_ + ")"));
    return *found;
}

foundation::URL BuildSettings::requireURL(const std::string& key) const {
    auto url = foundation::URL::string(require(key));
    // A URL without a scheme is relative and would name no host or protocol, so it is refused like
    // one that doesn't parse.
    if (!url || url->scheme().empty()) foundation::fatalError("The build setting " + key + " is not an absolute URL");
    return *url;
}

double BuildSettings::positiveNumber(const std::string& key, double fallback) const {
    auto text = value(key);
    // The fallback covers an absent key only; a key with an empty value goes on to the checks and
    // stops the process.
    if (!text) return fallback;
    const char* start = text->c_str();
    char* end = nullptr;
    // strtod sets errno on failure but doesn't clear it on success, so an older ERANGE would
    // otherwise be taken for this call's.
    errno = 0;
    const double number = std::strtod(start, &end);
    // In turn: nothing parsed (""), text left over ("12px"), out of double's range ("1e999"),
    // "inf" or "nan", and zero or less.
    if (end == start || *end != '\0' || errno == ERANGE || !std::isfinite(number) || number <= 0)
        foundation::fatalError("The build setting " + key + " is not a number above 0");
    return number;
}

std::string BuildSettings::description() const {
    std::string text;
    // Fetched once for the whole listing. Only keys declared there are masked; others print their
    // values.
    const auto secrets = secretKeys();
    for (const auto& [key, value] : values_) {
        if (!text.empty()) text += ", ";
        text += key + " = " + (secrets.count(key) ? std::string(SecretMasking::mask) : value);
    }
    return "{" + text + "}";
}

}  // namespace net
