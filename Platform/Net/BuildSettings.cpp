#include "Platform/Net/BuildSettings.hpp"

#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Net/SecretMasking.hpp"

namespace net {

namespace {
std::mutex sharedMutex;
std::shared_ptr<const BuildSettings> sharedSettings;
}  // namespace

const std::set<std::string>& BuildSettings::secretKeys() {
    static const std::set<std::string> keys{Key::attributionDevKey, Key::productAnalyticsAPIKey,
                                            Key::adMediationAppKey};
    return keys;
}

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
    std::string text;
    try {
        auto bytes = foundation::fileio::readFile(file);
        text.assign(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        throw foundation::Error("The settings file " + file.string() + " cannot be read");
    }
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw foundation::Error("The settings file " + file.string() + " is not a JSON object");
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string())
            throw foundation::Error("The setting " + key + " in " + file.string() + " is not a string");
        values[key] = value.get<std::string>();
    }
    return BuildSettings(std::move(values));
}

std::shared_ptr<const BuildSettings> BuildSettings::shared() {
    std::lock_guard lock(sharedMutex);
    if (sharedSettings) return sharedSettings;
    std::filesystem::path file;
    if (const char* named = std::getenv("NIMBORA_SETTINGS"); named && *named) {
        file = named;
    } else if (!foundation::environment().resourcesDirectory.empty()) {
        file = foundation::environment().resourcesDirectory / "Settings.json";
    }
    std::error_code error;
    if (!file.empty() && std::filesystem::exists(file, error))
        sharedSettings = std::make_shared<const BuildSettings>(load(file));
    else
        sharedSettings = std::make_shared<const BuildSettings>();
    return sharedSettings;
}

void BuildSettings::setShared(std::shared_ptr<const BuildSettings> settings) {
    std::lock_guard lock(sharedMutex);
    sharedSettings = std::move(settings);
}

std::optional<std::string> BuildSettings::value(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string BuildSettings::require(const std::string& key) const {
    auto found = value(key);
    if (!found || found->empty()) foundation::fatalError("The build setting " + key + " is missing");
    return *found;
}

foundation::URL BuildSettings::requireURL(const std::string& key) const {
    auto url = foundation::URL::string(require(key));
    if (!url || url->scheme().empty()) foundation::fatalError("The build setting " + key + " is not an absolute URL");
    return *url;
}

std::string BuildSettings::description() const {
    std::string text;
    for (const auto& [key, value] : values_) {
        if (!text.empty()) text += ", ";
        text += key + " = " + (secretKeys().count(key) ? std::string(SecretMasking::mask) : value);
    }
    return "{" + text + "}";
}

}  // namespace net
