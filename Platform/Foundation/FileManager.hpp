#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"

namespace foundation {

namespace fileio {
class OpenFolder;
}

enum class SearchPathDirectory {
    documentDirectory,
    libraryDirectory,
    cachesDirectory,
    applicationSupportDirectory,
    itemReplacementDirectory,
};
enum class SearchPathDomainMask { userDomainMask };

enum class FileType { regular, directory, symbolicLink, other };

struct FileAttributes {
    int64_t size = 0;
    Date creationDate{0};
    Date modificationDate{0};
    FileType type = FileType::other;
    uint32_t posixPermissions = 0;
};

struct FileSystemCapacity {
    int64_t totalBytes = 0;
    int64_t freeBytes = 0;
    // What the system would free up for the user: the figure storage gauges show.
    int64_t availableBytes = 0;
};

struct FileSystemAttributes {
    int64_t systemSize = 0;
    int64_t systemFreeSize = 0;
};

// Files and folders of this process's container. Every failing operation throws FileError with a
// localizedDescription; every one can be made to fail through FileFaults.
class FileManager : public Object {
public:
    static std::shared_ptr<FileManager> default_();

    // The folders of the app's container; empty when the environment has no home folder.
    std::vector<URL> urls(SearchPathDirectory directory, SearchPathDomainMask domain = SearchPathDomainMask::userDomainMask) const;
    // A directory URL for `directory`; with itemReplacementDirectory a new, unique folder for
    // temporary items (made when `create`). Throws FileError.
    URL url(SearchPathDirectory directory, SearchPathDomainMask domain, const std::optional<URL>& appropriateFor,
            bool create) const;
    URL temporaryDirectory() const;
    // A new, unique folder below the temporary folder for one item handed to the caller for a while: an
    // item replacement's (tmp/TemporaryItems/Replacement-<UUID>), a picked item's copy
    // (tmp/PickerItems/<UUID>) or a shared item's on its way into the photo library
    // (tmp/SharedItems/<UUID>), not yet made. It is this run's: removeLeftoverTemporaryItems leaves it.
    enum class TemporaryItems { replacement, pickedItem, sharedItem };
    std::filesystem::path temporaryItemsFolder(TemporaryItems kind) const;
    // Removes what runs that were killed left of those folders in the temporary folder of `home`, and
    // nothing of this run's. Returns how many folders went.
    static size_t removeLeftoverTemporaryItems(const fileio::OpenFolder& temporaryFolder);
    std::filesystem::path homeDirectory() const;
    // The app-group container, none when the device has no such group.
    std::optional<URL> containerURL(const std::string& securityApplicationGroupIdentifier) const;

    bool fileExists(const std::filesystem::path& path, bool* isDirectory = nullptr) const;
    // With intermediate folders it also succeeds when the folder exists.
    void createDirectory(const std::filesystem::path& path, bool withIntermediateDirectories,
                         std::optional<uint32_t> posixPermissions = std::nullopt) const;
    void createDirectory(const URL& url, bool withIntermediateDirectories,
                         std::optional<uint32_t> posixPermissions = std::nullopt) const;
    // Every entry's name, hidden ones included, in no particular order.
    std::vector<std::string> contentsOfDirectory(const std::filesystem::path& path) const;
    std::vector<URL> contentsOfDirectory(const URL& url) const;
    // Removes a file or a whole folder; fails when nothing is there.
    void removeItem(const std::filesystem::path& path) const;
    void removeItem(const URL& url) const;
    // Both fail when the target exists.
    void moveItem(const std::filesystem::path& from, const std::filesystem::path& to) const;
    void moveItem(const URL& from, const URL& to) const;
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) const;
    void copyItem(const URL& from, const URL& to) const;
    // Writes `contents` plainly; false on failure.
    bool createFile(const std::filesystem::path& path, const std::vector<uint8_t>& contents,
                    std::optional<uint32_t> posixPermissions = std::nullopt) const;

    FileAttributes attributesOfItem(const std::filesystem::path& path) const;
    void setPosixPermissions(const std::filesystem::path& path, uint32_t permissions) const;
    // The bytes of a file, or of every file below a folder.
    int64_t sizeOfItem(const std::filesystem::path& path) const;

    // Through the capacity provider; throws FileError when it has no answer.
    FileSystemAttributes attributesOfFileSystem(const std::filesystem::path& path) const;
    std::optional<int64_t> volumeAvailableCapacityForImportantUsage(const URL& url) const;

    // Replaces where file-system figures come from (nullptr: statvfs of the path). The device layer
    // serves its settings this way.
    using CapacityProvider = std::function<std::optional<FileSystemCapacity>(const std::filesystem::path&)>;
    static void setCapacityProvider(CapacityProvider provider);

    std::string description() const override { return "<FileManager>"; }
};

// The temporary folder's path, ending with "/".
std::string NSTemporaryDirectory();
// The app container's path.
std::string NSHomeDirectory();

}  // namespace foundation
