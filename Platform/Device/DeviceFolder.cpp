/*
 * Builds the folder tree of one simulated phone on disk. create() makes the root first, then
 * passes each folder below it to makeFolder, which opens the path from that root. Repeated calls
 * fill in what is missing.
 */
#include "Platform/Device/DeviceFolder.hpp"

#include "Platform/Device/DeviceError.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

namespace device {

namespace fs = std::filesystem;

fs::path DeviceFolder::container(ProcessRole role) const {
    return root / "Containers" / (role == ProcessRole::app ? "App" : "Extension");
}

std::optional<foundation::fileio::OpenFolder> DeviceFolder::makeFolder(const fs::path& path) const {
    try {
        return foundation::fileio::OpenFolder::openWithin(root, path, true);
    } catch (const foundation::FileError& failure) {
        std::error_code error;
        const auto status = fs::symlink_status(failure.path(), error);
        // symlink_status looks at the step itself, not at a link's target, so even a dangling link
        // counts as existing and answers none. A missing step or a real directory falls through to
        // the throw.
        if (!error && fs::exists(status) && !fs::is_directory(status)) return std::nullopt;
        throw DeviceError("Cannot create " + path.string() + ": " + failure.localizedDescription());
    }
}

void DeviceFolder::create() const {
    if (root.empty()) throw DeviceError("A device folder needs a path");
    std::error_code error;
    fs::create_directories(root, error);
    if (error) throw DeviceError("Cannot create " + root.string() + ": " + error.message());
    auto make = [&](const fs::path& path) { return makeFolder(path); };
    for (auto role : {ProcessRole::app, ProcessRole::widgetExtension}) {
        make(documentsDirectory(role));
        make(cachesDirectory(role));
        make(preferencesDirectory(role));
        make(temporaryDirectory(role));
    }
    // The mode is set through the open descriptor, so it lands on the very folder that was opened,
    // and a folder from earlier is narrowed too.
    if (auto keychain = make(keychainDirectory()); keychain && ::fchmod(keychain->fd(), 0700) != 0)
        throw DeviceError("Cannot protect " + keychainDirectory().string() + ": " + std::strerror(errno));
    make(photoLibraryDirectory());
    make(addressBookDirectory());
    make(widgetHostDirectory());
    make(logFile().parent_path());
}

}  // namespace device
