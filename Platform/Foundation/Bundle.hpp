#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace foundation {

// A folder of resources: files, string tables in "<language>.lproj/<table>.strings" and an "Info.json"
// manifest of info values. Safe to share between threads.
class Bundle : public Object {
  public:
    // The running deliverable's resources (environment().resourcesDirectory), made anew when the
    // environment changes.
    static std::shared_ptr<Bundle> main();
    // None when the folder does not exist.
    static std::shared_ptr<Bundle> make(const std::filesystem::path& folder);

    const std::filesystem::path& bundlePath() const { return folder_; }

    // The most of Info.json or of a strings table that is read; a larger file is taken as broken.
    static constexpr size_t maximumManifestBytes = readbounds::bundleManifest;

    // "<name>.<extension>" (or `name` alone when the extension is empty) in `subdirectory`, looked up in
    // the folder itself, then in the language folders of the device language, "en" and "Base". None
    // when missing, with a line on the debug console.
    std::optional<std::filesystem::path> url(const std::string& name, const std::string& extension,
                                             const std::string& subdirectory = "") const;

    // The entry for `key` in `table` ("Localizable" when empty) of the best language folder for the
    // device locale (its language with region or script, its language, then "en", then "Base").
    // A missing entry or table gives `value`, or the key when `value` is empty.
    std::string localizedString(const std::string& key, const std::string& value = "",
                                const std::string& table = "") const;
    // The language folders present, without ".lproj".
    std::vector<std::string> localizations() const;

    // Info values: any key of the manifest as text (numbers and booleans written out), none when missing.
    // The three named ones read the keys "bundleIdentifier", "shortVersion" and "buildVersion"; the main
    // bundle falls back to the environment's bundle identifier.
    std::optional<std::string> object(const std::string& infoKey) const;
    // An info value that is an array of strings; empty when missing or anything else.
    std::vector<std::string> objects(const std::string& infoKey) const;
    std::optional<std::string> bundleIdentifier() const;
    std::optional<std::string> shortVersion() const;
    std::optional<std::string> buildVersion() const;

    ~Bundle() override;

  private:
    explicit Bundle(std::filesystem::path folder);
    struct State;
    std::filesystem::path folder_;
    std::unique_ptr<State> state_;
};

// Reads the entries of a strings table: `"key" = "value";` lines, with /* */ and // comments, unquoted
// keys and values of letters, digits and _$+/:.-, the escapes \" \\ \n \t \r \0-style octal and
// \U2014-style UTF-16 units (pairs combine), in UTF-8 or UTF-16 (a byte-order mark, or zero bytes,
// tell). None for a malformed table.
std::optional<std::map<std::string, std::string>> parseStringsTable(const std::string& bytes);

}  // namespace foundation
