#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace foundation {

// Where this process's files live and which locale it speaks. The device layer fills it in from the
// device folder at start-up (and tests from their temporary device); Foundation's shared instances
// (standard user defaults, keychain, file manager, main bundle, current locale) read it.
struct ProcessEnvironment {
    // The device's folder. The folders below it that a store writes into, sweeps or cleans are opened
    // from it without following a link (fileio::OpenFolder::openWithin); empty: each from its parent.
    std::filesystem::path deviceFolder;
    // The app's container: Documents, Library/Caches, Library/Preferences and tmp inside.
    std::filesystem::path homeDirectory;
    // App-group identifier -> its container folder. A missing identifier means no container.
    std::map<std::string, std::filesystem::path> appGroupContainers;
    // One file per user-defaults suite.
    std::filesystem::path preferencesDirectory;
    // The keychain's sealed items and the per-device key that seals them (both 0600).
    std::filesystem::path keychainFile;
    std::filesystem::path keychainKeyFile;
    // The running deliverable's resources (Bundle::main()).
    std::filesystem::path resourcesDirectory;
    // Locale and time zone of the device.
    std::string localeIdentifier = "en_US";
    std::string timeZoneIdentifier = "UTC";
    std::string bundleIdentifier;
};

const ProcessEnvironment& environment();
// Installs a new environment. Shared instances made for an earlier one are made anew on next use.
void setEnvironment(ProcessEnvironment environment);
// Grows by one with every setEnvironment; shared instances compare it to know they are stale.
uint64_t environmentGeneration();

}  // namespace foundation
