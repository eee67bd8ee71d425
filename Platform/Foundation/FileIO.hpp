#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class FileError;
}

namespace foundation::fileio {

// A folder held open: what is done in it through this handle stays in it, whatever its path is
// changed into meanwhile, and no link in it is followed.
class OpenFolder {
public:
    // `base` then each of `components` in turn, without following a link at any step below `base`: a
    // link or a file of another kind on the way is refused (a FileError, errno ELOOP or ENOTDIR). With
    // `create`, missing steps are made (0755); without it a missing step is a noSuchFile FileError.
    static OpenFolder open(const std::filesystem::path& base, const std::vector<std::string>& components, bool create);
    // `folder` opened so from `root` when it lies below it (a device's folder from the device's root);
    // otherwise, or without a root, its last step alone is held so (its parent is taken as it is).
    static OpenFolder openWithin(const std::filesystem::path& root, const std::filesystem::path& folder, bool create);
    // The same for a folder a store writes into, sweeps or cleans: a refusal or any other failure is
    // answered with none, so the store goes without its folder instead of reaching through a link,
    // and logged ("<owner>: ...", the system log) the first time for that folder in the process. A
    // missing folder not to be made is answered with none unlogged.
    static std::optional<OpenFolder> openOwn(const std::filesystem::path& root, const std::filesystem::path& folder,
                                             bool create, std::string_view owner);
    // The folder holding `path` when `path` lies below `root` (an item of the device), opened as
    // openWithin does, so what is made, moved or removed at that path stays in the device; a link on
    // the way is refused: logged as openOwn logs it ("<owner>: ...") and thrown. None for a path not
    // below `root` (or without one), or whose folder cannot be opened for another reason (missing, a
    // file in its place): the caller's own call by path then fails as it would. Its name in the folder
    // is `path`'s last step.
    static std::optional<OpenFolder> openParentWithin(const std::filesystem::path& root, const std::filesystem::path& path,
                                                      std::string_view owner);

    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // The entries' names, in no order.
    std::vector<std::string> names() const;
    // The entry itself, a link not followed.
    bool isRegularFile(const std::string& name) const;
    bool isDirectory(const std::string& name) const;
    // Removes an entry that is not a folder (a link goes, not what it points to). False when it failed.
    bool removeEntry(const std::string& name) const;
    // Removes an entry and, when it is a folder, all it holds; links go, never followed. False when
    // something stayed.
    bool removeTree(const std::string& name) const;
    // Renames an entry within the folder over whatever has the new name (a link there goes, unfollowed).
    bool renameEntry(const std::string& from, const std::string& to) const;
    // The subfolder `name`, opened through this one without following a link (made 0755 with `create`).
    OpenFolder folder(const std::string& name, bool create) const;

private:
    OpenFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

// Whole-file reads and writes with FileError on failure and the fault hooks of FileFaults.
// Data, user defaults and the keychain share them.

// The read of every file the app, its extension and the platform read back: at most `maximumBytes`
// (a bound of foundation::readbounds), only a regular file, opened without blocking and without
// following a link at its last component. A link, a FIFO, a device or a folder in its place is a
// fileReadCorruptFile error and a longer file a fileReadTooLarge one (FileError::isDamage), read no
// more than one byte past the bound; a missing one is fileReadNoSuchFile.
std::vector<uint8_t> readRegularFile(const std::filesystem::path& path, size_t maximumBytes);
// The start of such a file: its first `count` bytes, or all of it when shorter (`whole` says which),
// for a reader that needs only a header. The whole file's size is still held to `maximumBytes`.
struct FileStart {
    std::vector<uint8_t> bytes;
    bool whole = false;
};
FileStart readRegularFileStart(const std::filesystem::path& path, size_t count, size_t maximumBytes);
// The same for `name` in `folder` (a folder that may itself be reached through a link: it was opened
// step by step without following one).
std::vector<uint8_t> readRegularFileAt(const OpenFolder& folder, const std::string& name, size_t maximumBytes);
// The first `count` bytes of `name` in `folder` (all of it when shorter), under the same rules.
std::vector<uint8_t> readRegularFileHeadAt(const OpenFolder& folder, const std::string& name, size_t count);

// Reads of the build tools and test programs over their own files: anything, links followed, unbounded
// or at most `maximumBytes` (a longer file, or an endless one such as /dev/zero, is a fileReadTooLarge
// error after reading no more than one byte past the bound). Nothing read back by the app uses them.
std::vector<uint8_t> readFile(const std::filesystem::path& path);
std::vector<uint8_t> readFile(const std::filesystem::path& path, size_t maximumBytes);

// Plain write: truncates or creates the file in place. New files get `mode` (less the umask).
void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode = 0666);
// The same for `name` in `folder`, a link in its place not followed.
void writeFileAt(const OpenFolder& folder, const std::string& name, std::span<const uint8_t> bytes, mode_t mode = 0666);

// Removes the entry at `path` (a file, a link, an empty folder) through its folder, reached from `root`
// as OpenFolder::openParentWithin does: nothing outside the device goes through a linked folder of it.
// False when nothing was removed (none there, refused, a folder that still holds something).
bool removeEntryWithin(const std::filesystem::path& root, const std::filesystem::path& path, std::string_view owner);

// Logs that `folder` was refused to `owner` (as openOwn does: once per folder and process).
void logRefusedFolder(std::string_view owner, const std::filesystem::path& folder, const FileError& error);

// Opens `name` in `folder` for appending (a log, a record of lines), made with `mode` when missing: never
// through a link and only a regular file, opened without blocking (a FIFO in its place is refused, not
// waited on). A link, a FIFO, a device or a folder there is a fileReadCorruptFile FileError
// (isDamage), other failures their errno's. The caller owns the descriptor (O_APPEND, blocking writes).
int openForAppending(const OpenFolder& folder, const std::string& name, mode_t mode = 0644);

// Writes `bytes` into `fd`, a file of `path` open for writing, then closes it (also on failure).
void writeAndClose(int fd, const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Atomic and durable write: a temporary file in the same folder is written, flushed to disk and renamed
// over `path`, then the folder is flushed. Readers see the old or the new content, never a part; a
// failure at any step leaves the old file as it was. The file gets exactly `mode`.
void writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode = 0644);
// The same for `name` in `folder`: the file and its temporary are made there, a link never followed.
void writeFileAtomicallyAt(const OpenFolder& folder, const std::string& name, std::span<const uint8_t> bytes,
                           mode_t mode = 0644);

// Whether atomic writes flush file and folder to the disk (on by default). The flush is what makes a
// write survive a power loss and costs milliseconds; test programs turn it off for speed (atomicity,
// the temporary file and the rename, is unaffected).
void setFlushToDisk(bool enabled);
bool flushesToDisk();

// The process's file-creation mask, read once.
mode_t currentUmask();

// True for the temporary files that writeFileAtomically leaves behind when interrupted.
bool isTemporaryName(const std::string& fileName);
// A name for a new temporary file beside `path` (".<name>.tmp-<pid>-<run>-<n>"): what an interrupted
// write leaves under it is removed as a leftover once this process is gone.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);
// True for a temporary file that no write still in flight can own (its process is gone, or it is of an
// earlier run that had this process's id).
bool isLeftoverTemporaryName(const std::string& fileName);

// Removes from `folder` (not its subfolders) the temporary files that interrupted atomic writes left:
// those of a process that is gone or of an earlier run that had this process's id. A write in flight
// (this process's or a live one's) keeps its file. Returns how many were removed. Every store that
// writes atomically calls it on its folder when it opens.
// Only regular files of the folder go (a link, never followed, stays).
size_t removeLeftoverTemporaryFiles(const OpenFolder& folder);
// The same, the first time this process asks for the folder (for stores that have no moment of opening).
void removeLeftoverTemporaryFilesOnce(const OpenFolder& folder);

// Marks `folder` (before it is made) as a temporary folder of this run: removeLeftoverTemporaryFolders
// leaves it while this process lives.
void noteTemporaryFolder(const std::filesystem::path& folder);
// Removes from the subfolder `name` of `parent` (opened without following a link) every subfolder
// whose name `isOwnName` accepts and that is no temporary folder of this run, with all it holds: what a
// killed run left. Links and other files are left alone and nothing is followed. Returns how many went.
size_t removeLeftoverTemporaryFolders(const OpenFolder& parent, const std::string& name,
                                      const std::function<bool(const std::string& name)>& isOwnName);

}  // namespace foundation::fileio
