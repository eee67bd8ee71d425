#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Foundation/URL.hpp"

namespace net {

// The app's build-time settings: hosts, identifiers and keys, by role, read from a JSON object file
// that ships beside the app (never compiled in, so no key lives in the source). The app names its
// roles; keys named in `secretKeys` are never shown: descriptions list them masked.
class BuildSettings {
public:
    // The roles whose values are secrets: the main bundle's "secretSettingKeys" (its Info.json), as
    // the app declares them.
    static std::set<std::string> secretKeys();

    BuildSettings() = default;
    explicit BuildSettings(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    // A settings file is a few hundred bytes; anything past this is refused unread.
    static constexpr size_t maximumFileBytes = foundation::readbounds::buildSettings;

    // A JSON object of strings. Throws foundation::Error naming the file (never a value) when it cannot
    // be read (missing, longer than `maximumFileBytes`, endless) or is not such an object.
    static BuildSettings load(const std::filesystem::path& file);

    // The settings of this process: the file named by the environment variable NIMBORA_SETTINGS, else
    // "Settings.json" in the main bundle's resources; empty when there is neither. Loaded on first use.
    // A file that cannot be loaded stops the process with the reason and the file's path, also when
    // NIMBORA_SETTINGS names a file that does not exist.
    static std::shared_ptr<const BuildSettings> shared();
    // Replaces the shared settings (tests, the console); nullptr makes the next use load again.
    static void setShared(std::shared_ptr<const BuildSettings> settings);

    std::optional<std::string> value(const std::string& key) const;
    // The value, or a stop naming the missing role: the app cannot run without it.
    std::string require(const std::string& key) const;
    // The value as an absolute URL, or a stop naming the role.
    foundation::URL requireURL(const std::string& key) const;
    // The value as a number above 0 ("67108864", "120.5"); `fallback` when the role is absent. Any other
    // value stops the app naming the role: a bound set by mistake must not pass unnoticed.
    double positiveNumber(const std::string& key, double fallback) const;

    // Every role with its value, secrets masked.
    std::string description() const;

private:
    std::map<std::string, std::string> values_;
    // Where the values came from, for the stop of `require`: the file, or which file was missing.
    std::string source_;
};

}  // namespace net
