/*
 * Carries out file operations on paths and file URLs, reporting failures mainly as FileError. The
 * URL overloads turn their URL into a path and call the path overload, so the work is written
 * once. Changes to an item below the environment's device folder go mostly through a handle on its
 * parent folder, while other paths use plain calls by path. Many operations ask FileFaults before
 * touching the disk, so an injected fault leaves things as they were. Temporary folders are named
 * and noted here first, and a later sweep recognises leftovers by those names. The only state
 * changed here is the replaceable capacity provider, kept under a mutex.
 */
#include "Platform/Foundation/FileManager.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileFaults.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace foundation {

namespace fs = std::filesystem;

namespace {
// Guards capacityProvider, which one thread may replace while another is asking for a capacity.
std::mutex providerMutex;
FileManager::CapacityProvider capacityProvider;

// The block counts are in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. f_bfree
// counts all free blocks, f_bavail only those an unprivileged process may use, so the two can
// differ.
std::optional<FileSystemCapacity> statvfsCapacity(const fs::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    auto unit = static_cast<int64_t>(info.f_frsize);
    return FileSystemCapacity{static_cast<int64_t>(info.f_blocks) * unit, static_cast<int64_t>(info.f_bfree) * unit,
                              static_cast<int64_t>(info.f_bavail) * unit};
}

// The provider is copied under the lock and called after it is released, so a slow provider holds
// up nobody and one that calls setCapacityProvider does not deadlock. An empty provider means the
// real file system is asked.
std::optional<FileSystemCapacity> capacityOf(const fs::path& path) {
    FileManager::CapacityProvider provider;
    {
        std::lock_guard lock(providerMutex);
        provider = capacityProvider;
    }
    return provider ? provider(path) : statvfsCapacity(path);
}

fs::path pathOf(const URL& url) {
    if (!url.isFileURL())
        throw FileError(FileError::fileNoSuchFile, url.absoluteString(),
                        "The URL \"" + url.absoluteString() + "\" is not a file URL.");
    return url.path();
}

// Uses lstat, so a link counts as existing even when its target is gone. Any failure of lstat, a
// denied folder on the way included, reads as absent.
bool itemExists(const fs::path& path, struct stat* info = nullptr) {
    struct stat local {};
    return ::lstat(path.c_str(), info ? info : &local) == 0;
}

// Seconds and nanoseconds become one double: 10 s and 500000000 ns give 10.5. For present-day
// times a double is exact only to a fraction of a microsecond, so dates may differ slightly from
// the file system's.
Date dateOf(const struct timespec& time) {
    return Date::fromTimeIntervalSince1970(static_cast<double>(time.tv_sec) + time.tv_nsec / 1e9);
}

// A link is seen as one only when `mode` comes from a call that does not follow links. FIFOs,
// sockets and devices are `other`.
FileType typeOf(mode_t mode) {
    if (S_ISREG(mode)) return FileType::regular;
    if (S_ISDIR(mode)) return FileType::directory;
    if (S_ISLNK(mode)) return FileType::symbolicLink;
    return FileType::other;
}

fs::path home() { return environment().homeDirectory; }

// The folder of an item of the device, opened from the device's folder without following a link: what
// is made, moved or removed there stays in the device. None for a path outside it (the tools' and the
// tests' own files), taken as it is.
std::optional<fileio::OpenFolder> deviceFolderOf(const fs::path& path) {
    return fileio::OpenFolder::openParentWithin(environment().deviceFolder, path, "The file manager");
}

// Compares text only, without touching the disk. With root /d, /d/a/../b becomes "b" and is
// inside, while /d/../x becomes "../x" and is not. Without a root nothing is inside.
bool isInDevice(const fs::path& path) {
    const auto& root = environment().deviceFolder;
    if (root.empty()) return false;
    const auto relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

// A trailing slash leaves a normalised path without a filename, so the last step is taken from its
// parent: "/a/b/" gives "b", as "/a/b" does. The *at calls need this single name.
std::string nameOf(const fs::path& path) {
    auto normal = path.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    return normal.filename().string();
}

URL directoryURL(const fs::path& path) { return URL::fileURL(path, true); }
}  // namespace

// The static is initialised once even when several threads come first, and all callers share the
// instance.
std::shared_ptr<FileManager> FileManager::default_() {
    static const auto instance = std::make_shared<FileManager>();
    return instance;
}

// The domain mask is ignored and nothing is created. Without a home folder the list is empty.
// Replacement folders have no fixed place, so they give an empty list here and are handled in
// url().
std::vector<URL> FileManager::urls(SearchPathDirectory directory, SearchPathDomainMask) const {
    auto base = home();
    if (base.empty()) return {};
    switch (directory) {
    case SearchPathDirectory::documentDirectory: return {directoryURL(base / "Documents")};
    case SearchPathDirectory::libraryDirectory: return {directoryURL(base / "Library")};
    case SearchPathDirectory::cachesDirectory: return {directoryURL(base / "Library" / "Caches")};
    case SearchPathDirectory::applicationSupportDirectory: return {directoryURL(base / "Library" / "Application Support")};
    case SearchPathDirectory::itemReplacementDirectory: return {};
    }
    return {};
}

URL FileManager::url(SearchPathDirectory directory, SearchPathDomainMask domain, const std::optional<URL>&,
                     bool create) const {
    // Handled before urls(), which has none for it. Each call names a new folder, so two calls
    // never share one.
    if (directory == SearchPathDirectory::itemReplacementDirectory) {
        auto folder = temporaryItemsFolder(TemporaryItems::replacement);
        if (create) createDirectory(folder, true);
        return directoryURL(folder);
    }
    auto found = urls(directory, domain);
    if (found.empty()) throw FileError::noSuchFile(home() / "Documents");
    // Intermediate folders are allowed, so a folder already there is no error and the call can be
    // repeated.
    if (create) createDirectory(found.front().path(), true);
    return found.front();
}

URL FileManager::temporaryDirectory() const { return directoryURL(fs::path(NSTemporaryDirectory())); }

namespace {
// Shared by temporaryItemsFolder, which builds the names, and removeLeftoverTemporaryItems, which
// recognises them. The two must agree, or leftovers are never swept.
constexpr const char* replacementFolders = "TemporaryItems";
constexpr const char* replacementPrefix = "Replacement-";
constexpr const char* pickedItemFolders = "PickerItems";
constexpr const char* sharedItemFolders = "SharedItems";
}  // namespace

// Only picks a fresh name; making the folder is left to the caller. The name is noted before it is
// returned, so a sweep cannot take the folder between its creation and its marking.
fs::path FileManager::temporaryItemsFolder(TemporaryItems kind) const {
    const fs::path temporary(NSTemporaryDirectory());
    auto folder = kind == TemporaryItems::replacement ? temporary / replacementFolders / (replacementPrefix + UUID().uuidString())
                  : kind == TemporaryItems::pickedItem ? temporary / pickedItemFolders / UUID().uuidString()
                                                       : temporary / sharedItemFolders / UUID().uuidString();
    fileio::noteTemporaryFolder(folder);
    return folder;
}

size_t FileManager::removeLeftoverTemporaryItems(const fileio::OpenFolder& temporaryFolder) {
    // The length test admits only the 36-character form, so a folder with a looser name is not
    // taken for one of ours.
    auto isUUID = [](std::string_view text) { return text.size() == 36 && UUID::fromString(text).has_value(); };
    auto isReplacement = [&](const std::string& name) {
        // rfind from position 0 can match only at the start, so this is a prefix test, and it
        // makes the substr after it valid. The prefix has 12 characters, so an accepted name has
        // 48.
        return name.rfind(replacementPrefix, 0) == 0 && isUUID(std::string_view(name).substr(std::strlen(replacementPrefix)));
    };
    auto uuidNamed = [&](const std::string& name) { return isUUID(name); };
    return fileio::removeLeftoverTemporaryFolders(temporaryFolder, replacementFolders, isReplacement) +
           fileio::removeLeftoverTemporaryFolders(temporaryFolder, pickedItemFolders, uuidNamed) +
           fileio::removeLeftoverTemporaryFolders(temporaryFolder, sharedItemFolders, uuidNamed);
}

fs::path FileManager::homeDirectory() const { return home(); }

// An unknown identifier gives none. The folder itself is not checked for existence.
std::optional<URL> FileManager::containerURL(const std::string& identifier) const {
    const auto& containers = environment().appGroupContainers;
    auto it = containers.find(identifier);
    if (it == containers.end()) return std::nullopt;
    return directoryURL(it->second);
}

// Follows links, unlike itemExists: a link whose target is gone is reported missing here, yet can
// still be removed or block a move. `isDirectory` may be null and is set to false on failure.
bool FileManager::fileExists(const fs::path& path, bool* isDirectory) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (isDirectory) *isDirectory = false;
        return false;
    }
    if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

// Takes one of three routes: all steps from the device's folder, the last step alone through its
// held parent, or plain mkdir calls by path.
void FileManager::createDirectory(const fs::path& path, bool withIntermediateDirectories,
                                  std::optional<uint32_t> posixPermissions) const {
    FileFaults::check(FileOperation::createDirectory, path);
    mode_t mode = posixPermissions ? static_cast<mode_t>(*posixPermissions) : 0777;
    auto makeOne = [&](const fs::path& folder, bool existingIsFine) {
        if (::mkdir(folder.c_str(), mode) == 0) {
            // mkdir takes the umask off the mode: 0777 under umask 022 makes 0755. Permissions
            // asked for explicitly are therefore set again.
            if (posixPermissions) ::chmod(folder.c_str(), mode);
            return;
        }
        // Saved at once, because the stat below may overwrite errno before the error is thrown.
        int error = errno;
        struct stat info {};
        if (error == EEXIST && existingIsFine && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
        throw FileError::fromErrno(error, folder, false);
    };
    if (withIntermediateDirectories && isInDevice(path)) {
        // Made step by step from the device's folder; a link on the way is refused, nothing made through it.
        try {
            auto folder = fileio::OpenFolder::openWithin(environment().deviceFolder, path, true);
            // Only the last folder gets the requested permissions; the steps made on the way keep
            // 0755.
            if (posixPermissions) ::fchmod(folder.fd(), mode);
            return;
        } catch (const FileError& error) {
            // A link is refused; anything else is made (or fails) step by step below, as it always has.
            std::error_code ignored;
            // symlink_status looks at the step itself, not its target, so only a refused link is
            // rethrown. Other errors fall through to the routes below.
            if (fs::is_symlink(fs::symlink_status(error.path(), ignored))) {
                fileio::logRefusedFolder("The file manager", path, error);
                throw;
            }
        }
    }
    // Makes the last step only, so anything already under that name is an error (EEXIST).
    if (auto parent = deviceFolderOf(path)) {
        const auto name = nameOf(path);
        if (::mkdirat(parent->fd(), name.c_str(), mode) != 0) throw FileError::fromErrno(errno, path, false);
        if (posixPermissions) ::fchmodat(parent->fd(), name.c_str(), mode, 0);
        return;
    }
    if (!withIntermediateDirectories) {
        makeOne(path, false);
        return;
    }
    // For /a/b/ the steps are "/", "/a" and "/a/b": the root is skipped, and so is the empty
    // component a trailing slash leaves. Existing folders are accepted and keep their permissions.
    fs::path partial;
    for (const auto& component : path.lexically_normal()) {
        if (component.empty()) continue;
        partial /= component;
        if (partial == partial.root_path()) continue;
        makeOne(partial, true);
    }
}

void FileManager::createDirectory(const URL& url, bool withIntermediateDirectories,
                                  std::optional<uint32_t> posixPermissions) const {
    createDirectory(pathOf(url), withIntermediateDirectories, posixPermissions);
}

std::vector<std::string> FileManager::contentsOfDirectory(const fs::path& path) const {
    FileFaults::check(FileOperation::contentsOfDirectory, path);
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(path, error);
    if (error) throw FileError::fromErrno(error.value(), path, true);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) throw FileError::fromErrno(error.value(), path, true);
        names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end one, which leaves the loop. Without this
    // check a listing cut short would pass for a complete one.
    if (error) throw FileError::fromErrno(error.value(), path, true);
    return names;
}

std::vector<URL> FileManager::contentsOfDirectory(const URL& url) const {
    auto folder = pathOf(url);
    std::vector<URL> urls;
    for (const auto& name : contentsOfDirectory(folder)) urls.push_back(URL::fileURL(folder / name));
    return urls;
}

void FileManager::removeItem(const fs::path& path) const {
    FileFaults::check(FileOperation::removeItem, path);
    // Needed because remove_all does not treat a missing path as an error. lstat lets a dangling
    // link be removed too.
    if (!itemExists(path)) throw FileError::noSuchFile(path);
    if (auto parent = deviceFolderOf(path)) {
        // EIO stands in when errno is 0, so the error is never built from "no error".
        if (!parent->removeTree(nameOf(path))) throw FileError::fromErrno(errno ? errno : EIO, path, false);
        return;
    }
    std::error_code error;
    fs::remove_all(path, error);
    if (error) throw FileError::fromErrno(error.value(), path, false);
}

void FileManager::removeItem(const URL& url) const { removeItem(pathOf(url)); }

void FileManager::moveItem(const fs::path& from, const fs::path& to) const {
    FileFaults::check(FileOperation::moveItem, from);
    FileFaults::check(FileOperation::moveItem, to);
    if (!itemExists(from)) throw FileError::noSuchFile(from, true);
    // rename would silently replace an existing file, so a taken target is refused first.
    if (itemExists(to)) throw FileError::fileExists(to);
    const auto fromParent = deviceFolderOf(from);
    const auto toParent = deviceFolderOf(to);
    if (fromParent || toParent) {
        // With AT_FDCWD and the whole path, renameat resolves as rename does, so one call serves a
        // move into the device, out of it or within it.
        const int fromFd = fromParent ? fromParent->fd() : AT_FDCWD;
        const int toFd = toParent ? toParent->fd() : AT_FDCWD;
        const auto fromName = fromParent ? fs::path(nameOf(from)) : from;
        const auto toName = toParent ? fs::path(nameOf(to)) : to;
        if (::renameat(fromFd, fromName.c_str(), toFd, toName.c_str()) == 0) return;
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
        return;
    }
    // EXDEV means the two paths are on different file systems, where rename cannot work. The
    // source is removed only after the copy succeeded, so a failed copy leaves it in place. Both
    // calls ask FileFaults again under their own operations.
    if (errno != EXDEV) throw FileError::fromErrno(errno, to, false);
    copyItem(from, to);
    removeItem(from);
}

void FileManager::moveItem(const URL& from, const URL& to) const { moveItem(pathOf(from), pathOf(to)); }

void FileManager::copyItem(const fs::path& from, const fs::path& to) const {
    FileFaults::check(FileOperation::copyItem, from);
    FileFaults::check(FileOperation::copyItem, to);
    if (!itemExists(from)) throw FileError::noSuchFile(from, true);
    if (itemExists(to)) throw FileError::fileExists(to);
    // The handle is dropped at once; the call matters because it throws on a linked folder before
    // anything is written.
    deviceFolderOf(to);  // a copy into the device goes only to a folder of it, not through a link
    std::error_code error;
    // Links inside the tree are copied as links, so their targets are not pulled into the copy.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        std::error_code ignored;
        // `to` was found absent above, so this clears the copy's own output. The separate error
        // code keeps the copy's error for the throw.
        fs::remove_all(to, ignored);  // no half copy is left behind
        throw FileError::fromErrno(error.value(), to, false);
    }
}

void FileManager::copyItem(const URL& from, const URL& to) const { copyItem(pathOf(from), pathOf(to)); }

// A FileError, a refused link included, becomes false, so the caller learns that it failed but not
// why.
bool FileManager::createFile(const fs::path& path, const std::vector<uint8_t>& contents,
                             std::optional<uint32_t> posixPermissions) const {
    try {
        const mode_t mode = posixPermissions ? static_cast<mode_t>(*posixPermissions) : 0666;
        if (auto parent = deviceFolderOf(path)) {
            const auto name = nameOf(path);
            fileio::writeFileAt(*parent, name, contents, mode);
            // The mode given at creation is cut by the umask and has no effect on a file that
            // already existed, so requested permissions are set afterwards.
            if (posixPermissions) ::fchmodat(parent->fd(), name.c_str(), mode, 0);
            return true;
        }
        fileio::writeFile(path, contents, mode);
        if (posixPermissions) ::chmod(path.c_str(), mode);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// Describes the entry itself, not a link's target. statx is used because stat has no creation
// time.
FileAttributes FileManager::attributesOfItem(const fs::path& path) const {
    FileFaults::check(FileOperation::attributes, path);
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        throw FileError::fromErrno(errno, path, true);
    FileAttributes attributes;
    attributes.size = static_cast<int64_t>(info.stx_size);
    auto toTimespec = [](const struct statx_timestamp& t) { return timespec{t.tv_sec, static_cast<long>(t.tv_nsec)}; };
    attributes.modificationDate = dateOf(toTimespec(info.stx_mtime));
    // Not every file system records a creation time; the mask tells whether it was filled in, and
    // otherwise the modification date is used.
    attributes.creationDate = dateOf(toTimespec((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime));
    attributes.type = typeOf(info.stx_mode);
    // Drops the file type bits and keeps the permission and special bits: 0100644 becomes 0644.
    attributes.posixPermissions = info.stx_mode & 07777;
    return attributes;
}

void FileManager::setPosixPermissions(const fs::path& path, uint32_t permissions) const {
    FileFaults::check(FileOperation::attributes, path);
    if (auto parent = deviceFolderOf(path)) {
        // The entry itself: a link in its place is refused, never followed.
        const auto name = nameOf(path);
        struct stat info {};
        if (::fstatat(parent->fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) throw FileError::fromErrno(errno, path, false);
        if (S_ISLNK(info.st_mode)) throw FileError::notARegularFile(path, "a link");
        if (::fchmodat(parent->fd(), name.c_str(), static_cast<mode_t>(permissions), 0) != 0)
            throw FileError::fromErrno(errno, path, false);
        return;
    }
    if (::chmod(path.c_str(), static_cast<mode_t>(permissions)) != 0) throw FileError::fromErrno(errno, path, false);
}

// Adds up the lengths of regular files, not the disk space they occupy. Folders, links and special
// files count 0: a folder with a 10-byte file, a link and a subfolder holding a 20-byte file gives
// 30.
int64_t FileManager::sizeOfItem(const fs::path& path) const {
    FileFaults::check(FileOperation::attributes, path);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) throw FileError::fromErrno(errno, path, true);
    if (!S_ISDIR(info.st_mode)) return S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
    int64_t total = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(path, fs::directory_options::none, error);
    if (error) throw FileError::fromErrno(error.value(), path, true);
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) throw FileError::fromErrno(error.value(), path, true);
        struct stat entry {};
        // An entry that vanished after being listed is left out instead of failing the whole
        // count.
        if (::lstat(it->path().c_str(), &entry) == 0 && S_ISREG(entry.st_mode)) total += entry.st_size;
    }
    if (error) throw FileError::fromErrno(error.value(), path, true);
    return total;
}

FileSystemAttributes FileManager::attributesOfFileSystem(const fs::path& path) const {
    FileFaults::check(FileOperation::attributes, path);
    auto capacity = capacityOf(path);
    // A provider may answer none without setting errno, hence EIO when it is 0.
    if (!capacity) throw FileError::fromErrno(errno == 0 ? EIO : errno, path, true);
    return {capacity->totalBytes, capacity->freeBytes};
}

// Answers none where attributesOfFileSystem throws, injected faults included. It reports the
// available bytes, not the free ones, which may include space reserved for privileged processes.
std::optional<int64_t> FileManager::volumeAvailableCapacityForImportantUsage(const URL& url) const {
    if (!url.isFileURL()) return std::nullopt;
    try {
        FileFaults::check(FileOperation::attributes, url.path());
    } catch (const FileError&) {
        return std::nullopt;
    }
    auto capacity = capacityOf(url.path());
    if (!capacity) return std::nullopt;
    return capacity->availableBytes;
}

// Holds for later queries; one already running finishes with the provider it copied. An empty
// provider brings back statvfs.
void FileManager::setCapacityProvider(CapacityProvider provider) {
    std::lock_guard lock(providerMutex);
    capacityProvider = std::move(provider);
}

// The result ends in a slash, so a name can be appended directly: home /h gives "/h/tmp/". Without
// a home the system's temporary folder is used, or /tmp when that cannot be found. The folder is
// not created here.
std::string NSTemporaryDirectory() {
    auto base = home();
    fs::path folder;
    if (!base.empty()) {
        folder = base / "tmp";
    } else {
        std::error_code error;
        folder = fs::temp_directory_path(error);
        if (error) folder = "/tmp";
    }
    auto text = folder.string();
    if (text.empty() || text.back() != '/') text += "/";
    return text;
}

// Empty when the environment has no home folder.
std::string NSHomeDirectory() { return home().string(); }

}  // namespace foundation
