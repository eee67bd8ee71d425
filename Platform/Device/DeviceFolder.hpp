#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Foundation/FileIO.hpp"

namespace device {

// The two processes that run on a device: the app and its widget extension. Each has a container of
// its own; they share the app-group container.
enum class ProcessRole { app, widgetExtension };

// Where everything of one simulated phone lives. Every layer takes its paths from here:
//
//   device.json                      the device's settings (DeviceSettings)
//   prompts.jsonl                    every system prompt shown, one JSON object a line
//   .device.lock                     serialises settings writes of the processes on the device
//   Containers/App/                  the app's container: Documents, Library/Caches,
//   Containers/Extension/              Library/Preferences, tmp (the widget extension's likewise)
//   Containers/Group/<identifier>/   the app-group container both processes share
//   Keychain/                        (0700) the sealed keychain file and its key file
//   Photos/                          the photo library
//   Contacts/                        the address book
//   WidgetHost/                      the widget host's own files
//   Logs/system.log                  the device's log: what the processes on it print and log
struct DeviceFolder {
    DeviceFolder() = default;
    explicit DeviceFolder(std::filesystem::path root) : root(std::move(root)) {}

    std::filesystem::path root;

    std::filesystem::path settingsFile() const { return root / "device.json"; }
    std::filesystem::path promptsFile() const { return root / "prompts.jsonl"; }
    std::filesystem::path lockFile() const { return root / ".device.lock"; }

    std::filesystem::path container(ProcessRole role) const;
    std::filesystem::path documentsDirectory(ProcessRole role) const { return container(role) / "Documents"; }
    std::filesystem::path cachesDirectory(ProcessRole role) const { return container(role) / "Library" / "Caches"; }
    std::filesystem::path preferencesDirectory(ProcessRole role) const {
        return container(role) / "Library" / "Preferences";
    }
    std::filesystem::path temporaryDirectory(ProcessRole role) const { return container(role) / "tmp"; }
    // The container of an app group an installed bundle names (Device::install makes it).
    std::filesystem::path appGroupContainer(const std::string& identifier) const {
        return root / "Containers" / "Group" / identifier;
    }

    std::filesystem::path keychainDirectory() const { return root / "Keychain"; }
    std::filesystem::path keychainFile() const { return keychainDirectory() / "keychain.sealed"; }
    std::filesystem::path keychainKeyFile() const { return keychainDirectory() / "keychain.key"; }

    std::filesystem::path photoLibraryDirectory() const { return root / "Photos"; }
    std::filesystem::path addressBookDirectory() const { return root / "Contacts"; }
    std::filesystem::path widgetHostDirectory() const { return root / "WidgetHost"; }
    std::filesystem::path logFile() const { return root / "Logs" / "system.log"; }

    // Creates every folder that is missing (the keychain's with mode 0700). Throws DeviceError.
    void create() const;
    // Makes `path` (below root) step by step without following a link and holds it open. A step whose
    // place holds a link or a file is left as it is and none is answered: nothing is made through it,
    // and whoever uses the folder refuses it. Other failures throw DeviceError.
    std::optional<foundation::fileio::OpenFolder> makeFolder(const std::filesystem::path& path) const;
};

}  // namespace device
