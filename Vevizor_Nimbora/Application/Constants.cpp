/*
 * Translates tab names to and from their text with one table, and locates the app's folders
 * through the file manager. Failures differ in weight: a missing app group stops the app, while a
 * missing documents directory or a failed creation comes back as none.
 */
#include "Vevizor_Nimbora/Application/Constants.hpp"

#include <array>
#include <utility>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/FileManager.hpp"

namespace vevizor {

namespace {
// Both lookups read this table, so a new enumerator needs a row here and a larger array size. The
// text can differ from the enumerator's spelling: extraTools is "extra_tools".
constexpr std::array<std::pair<Constants::TabName, std::string_view>, 6> tabNames{{
    {Constants::TabName::main, "main"},
    {Constants::TabName::animations, "animations"},
    {Constants::TabName::settings, "settings"},
    {Constants::TabName::widgets, "widgets"},
    {Constants::TabName::extraTools, "extra_tools"},
    {Constants::TabName::contacts, "contacts"},
}};
}  // namespace

std::string Constants::rawValue(TabName name) {
    for (const auto& [tab, raw] : tabNames)
        if (tab == name) return std::string(raw);
    // Reached for a value without a row. The hash and the analytics screen name build on this
    // text, so such a tab would be logged as just "_screen".
    return {};
}

std::optional<Constants::TabName> Constants::tabName(std::string_view rawValue) {
    for (const auto& [tab, raw] : tabNames)
        if (raw == rawValue) return tab;
    return std::nullopt;
}

foundation::URL appGroupContainerURL() {
    auto url = foundation::FileManager::default_()->containerURL(std::string(appGroupIdentifier));
    // fatalError does not return, so the dereference below always has a URL.
    if (!url) foundation::fatalError("The app is not a member of the app group " + std::string(appGroupIdentifier));
    return *url;
}

std::optional<foundation::URL> contactsBackupsDirectory() {
    auto documents = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::documentDirectory);
    if (documents.empty()) return std::nullopt;
    return documents.front().appendingPathComponent("ContactsBackups", true);
}

std::optional<foundation::URL> makeContactsBackupsDirectory() {
    auto manager = foundation::FileManager::default_();
    auto found = contactsBackupsDirectory();
    if (!found) return std::nullopt;
    auto url = *found;
    // Creation is tried just when nothing exists at the path, which makes repeated calls cheap and
    // harmless to backups already there.
    if (manager->fileExists(url.path())) return url;
    try {
        manager->createDirectory(url, true);
        return url;
    } catch (const foundation::Error& error) {
        foundation::print("Error creating directory: " + error.localizedDescription());
        return std::nullopt;
    }
}

}  // namespace vevizor
