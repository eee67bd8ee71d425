#include "Platform/Device/DeviceFolder.hpp"

#include "Platform/Device/DeviceError.hpp"

#include <system_error>

namespace device {

namespace fs = std::filesystem;

fs::path DeviceFolder::container(ProcessRole role) const {
    return root / "Containers" / (role == ProcessRole::app ? "App" : "Extension");
}

void DeviceFolder::create() const {
    if (root.empty()) throw DeviceError("A device folder needs a path");
    std::error_code error;
    auto make = [&](const fs::path& path) {
        fs::create_directories(path, error);
        if (error) throw DeviceError("Cannot create " + path.string() + ": " + error.message());
    };
    make(root);
    for (auto role : {ProcessRole::app, ProcessRole::widgetExtension}) {
        make(documentsDirectory(role));
        make(cachesDirectory(role));
        make(preferencesDirectory(role));
        make(temporaryDirectory(role));
    }
    make(keychainDirectory());
    fs::permissions(keychainDirectory(), fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) throw DeviceError("Cannot protect " + keychainDirectory().string() + ": " + error.message());
    make(photoLibraryDirectory());
    make(addressBookDirectory());
    make(widgetHostDirectory());
    make(logFile().parent_path());
}

}  // namespace device
