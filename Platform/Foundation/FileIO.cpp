/*
 * Reads, writes, replaces and removes files through descriptors, and reports failures mostly as
 * FileError. An OpenFolder holds a folder's descriptor, and calls that take one work relative to
 * it, so renaming the folder or putting a link at its path later does not redirect them. File
 * reads meet in readBounded and atomic writes in writeAtomicallyAt; both take a directory
 * descriptor, a target to open and a path to show. Temporary names carry the process id and a
 * token of the run, which the clean-up uses to tell leftovers from writes in flight.
 */
#include "Platform/Foundation/FileIO.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileFaults.hpp"

namespace foundation::fileio {

namespace {
constexpr const char* temporaryMarker = ".tmp-";

// Owns one descriptor and closes it on the way out of a scope, a throw included. A negative value
// stands for a failed open or a descriptor already given up, and the destructor leaves it alone.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now so the caller sees a close error.
    int close() {
        int result = ::close(fd_);
        // Cleared even when the close failed: the number may already belong to another file, which
        // a second close would hit.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Loops because a write may take only part of the bytes: if 4 of 10 are accepted, done is 4 and
// the next call offers the other 6. An interrupted call is retried, and empty input makes no call.
void writeAll(int fd, std::span<const uint8_t> bytes, const std::filesystem::path& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError::fromErrno(errno, path, false);
        }
        done += static_cast<size_t>(n);
    }
}

// Makes a rename durable: the changed entry belongs to the folder, so syncing the file alone does
// not cover it. An empty path means the current folder. EINVAL is let pass because some file
// systems cannot sync a folder.
void syncDirectory(const std::filesystem::path& directory) {
    Descriptor fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError::fromErrno(errno, directory, false);
    if (::fsync(fd.get()) != 0 && errno != EINVAL) throw FileError::fromErrno(errno, directory, false);
}

// A name that stays in the folder it is taken in: no separator, not "." or "..".
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Keeps names apart within this process, even when two threads write the same target at once.
std::atomic<uint64_t> temporaryCounter{0};
std::atomic<bool> flushToDisk{true};

// Tells this run's temporary files from those of an earlier run that had the same process id.
uint64_t runToken() {
    static const uint64_t token = [] {
        std::random_device device;
        // The mask keeps the token's decimal form within the 19 digits that isLeftover accepts; a
        // full 64-bit value can have 20.
        return (static_cast<uint64_t>(device()) << 32 | device()) & 0xffffffffffffull;
    }();
    return token;
}

// ".<name>.tmp-<pid>-<run>-<n>"; files of earlier versions have no run part.
std::filesystem::path temporaryPath(const std::filesystem::path& path) {
    // The temporary lies in the target's own folder, because a rename is atomic only within one
    // file system. For "/a/b.txt" in process 12 the name starts with "/a/.b.txt.tmp-12-".
    return path.parent_path() / ("." + path.filename().string() + temporaryMarker + std::to_string(::getpid()) + "-" +
                                 std::to_string(runToken()) + "-" + std::to_string(temporaryCounter.fetch_add(1)));
}

// Whether the temporary file `fileName` belongs to no write that may still be in flight.
bool isLeftover(const std::string& fileName) {
    if (!isTemporaryName(fileName)) return false;
    // The last marker counts, since the target's own name may hold one too: ".a.tmp-b.tmp-12-99-0"
    // gives the tail "12-99-0".
    auto tail = fileName.substr(fileName.rfind(temporaryMarker) + std::char_traits<char>::length(temporaryMarker));
    std::vector<unsigned long long> parts;
    size_t start = 0;
    // Equality is let in so that a tail ending in a dash, such as "12-", yields an empty last part
    // and is rejected.
    while (start <= tail.size()) {
        size_t end = tail.find('-', start);
        if (end == std::string::npos) end = tail.size();
        auto part = tail.substr(start, end - start);
        // Nineteen digits fit in 64 unsigned bits, so stoull below cannot overflow and throw.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 19) return false;
        parts.push_back(std::stoull(part));
        start = end + 1;
    }
    if (parts.size() != 2 && parts.size() != 3) return false;
    auto pid = static_cast<pid_t>(parts[0]);
    // Under our own id, a file with this run's token may be a write in flight on another thread
    // and must stay.
    if (pid == ::getpid()) return parts.size() == 2 || parts[1] != runToken();
    // Signal 0 sends nothing and just asks whether the process exists. Only ESRCH shows that it is
    // gone; EPERM means it runs under another user, so its file stays.
    return pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
}
}  // namespace

// The atomic writes consult this flag before syncing the file and its folder; the plain writes do
// not sync in either case.
void setFlushToDisk(bool enabled) { flushToDisk = enabled; }
bool flushesToDisk() { return flushToDisk.load(); }

namespace {
// Reads at most `maximumBytes` (a longer file is refused), or only its first `prefix` bytes.
std::vector<uint8_t> readBounded(int directoryFd, const std::filesystem::path& target, const std::filesystem::path& shown,
                                 size_t maximumBytes, bool regularOnly, bool followLinks,
                                 size_t prefix = std::numeric_limits<size_t>::max()) {
    // Hooks and errors get the full shown path, since the target may be a bare name that says
    // nothing without its folder.
    FileFaults::check(FileOperation::read, shown);
    // Not blocking: a FIFO with no writer would hold the open for good.
    Descriptor fd(::openat(directoryFd, target.c_str(),
                           O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0) | (followLinks ? 0 : O_NOFOLLOW)));
    if (fd.get() < 0 && errno == ELOOP && !followLinks) throw FileError::notARegularFile(shown, "a link");
    if (fd.get() < 0) throw FileError::fromErrno(errno, shown, true);
    struct stat info {};
    // Asked of the open descriptor, so the checks below hold for the very file that is read, even
    // if its name is given to another meanwhile.
    if (::fstat(fd.get(), &info) != 0) throw FileError::fromErrno(errno, shown, true);
    if (regularOnly && S_ISDIR(info.st_mode)) throw FileError::notARegularFile(shown, "a folder");
    if (S_ISDIR(info.st_mode)) throw FileError::fromErrno(EISDIR, shown, true);
    if (regularOnly && !S_ISREG(info.st_mode)) throw FileError::notARegularFile(shown, "not a regular file");
    // Applies to the whole file, even when only a prefix is wanted.
    if (static_cast<uint64_t>(info.st_size) > maximumBytes) throw FileError::tooLarge(shown, maximumBytes);
    std::vector<uint8_t> bytes;
    bytes.reserve(std::min(static_cast<size_t>(info.st_size), prefix));
    uint8_t buffer[65536];
    while (bytes.size() < prefix) {
        // Devices and growing files report no size or a wrong one: the bound holds while reading too.
        size_t room = std::min({sizeof buffer, maximumBytes - bytes.size() + 1, prefix - bytes.size()});
        // The room includes one byte past the bound. With a bound of 100 and 100 bytes held, one
        // more is asked for: getting it means the file is too large, end of file means it has
        // exactly 100.
        ssize_t n = ::read(fd.get(), buffer, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError::fromErrno(errno, shown, true);
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maximumBytes) throw FileError::tooLarge(shown, maximumBytes);
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

std::vector<uint8_t> readBounded(const std::filesystem::path& path, size_t maximumBytes, bool regularOnly) {
    // What another process may have placed is not followed at its last step; the tools' reads are.
    return readBounded(AT_FDCWD, path, path, maximumBytes, regularOnly, !regularOnly);
}

}  // namespace

std::vector<uint8_t> readRegularFileAt(const OpenFolder& folder, const std::string& name, size_t maximumBytes) {
    // A name with a separator, or "..", could lead out of the folder, so it fails with EINVAL
    // before anything is opened.
    if (!isPlainName(name)) throw FileError::fromErrno(EINVAL, folder.path() / name, true);
    return readBounded(folder.fd(), name, folder.path() / name, maximumBytes, true, false);
}

std::vector<uint8_t> readRegularFileHeadAt(const OpenFolder& folder, const std::string& name, size_t count) {
    if (!isPlainName(name)) throw FileError::fromErrno(EINVAL, folder.path() / name, true);
    // One below the largest size_t stands for no bound: readBounded adds 1 to the room left, which
    // at the full maximum would wrap to 0 and read nothing.
    return readBounded(folder.fd(), name, folder.path() / name, std::numeric_limits<size_t>::max() - 1, true, false, count);
}

std::vector<uint8_t> readFile(const std::filesystem::path& path, size_t maximumBytes) {
    return readBounded(path, maximumBytes, false);
}

std::vector<uint8_t> readRegularFile(const std::filesystem::path& path, size_t maximumBytes) {
    return readBounded(path, maximumBytes, true);
}

// Returns the head of a file and whether that was all of it. The bound still covers the whole
// file, so a file longer than maximumBytes throws even when its head would fit.
FileStart readRegularFileStart(const std::filesystem::path& path, size_t count, size_t maximumBytes) {
    // One byte more tells a file of exactly `count` bytes from a longer one.
    const size_t wanted = count == std::numeric_limits<size_t>::max() ? count : count + 1;
    FileStart start;
    start.bytes = readBounded(AT_FDCWD, path, path, maximumBytes, true, false, wanted);
    // For a count of 10, a 10-byte file yields 10 bytes and is whole; a longer one yields 11, is
    // not whole and is cut back to 10.
    start.whole = start.bytes.size() <= count;
    if (!start.whole) start.bytes.resize(count);
    return start;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    return readFile(path, std::numeric_limits<size_t>::max() - 1);
}

// Empties the target before writing, so a failure midway leaves a partial file;
// writeFileAtomically is the one that keeps the old content. The mode matters only when the file
// is created, and the umask narrows it.
void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode) {
    FileFaults::check(FileOperation::write, path);
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (fd.get() < 0) throw FileError::fromErrno(errno, path, false);
    writeAll(fd.get(), bytes, path);
    if (fd.close() != 0) throw FileError::fromErrno(errno, path, false);
}

void writeFileAt(const OpenFolder& folder, const std::string& name, std::span<const uint8_t> bytes, mode_t mode) {
    const auto shown = folder.path() / name;
    if (!isPlainName(name)) throw FileError::fromErrno(EINVAL, shown, false);
    FileFaults::check(FileOperation::write, shown);
    // Not blocking, and only a regular file: a FIFO in its place must not hold the write.
    Descriptor fd(::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    if (fd.get() < 0) throw FileError::fromErrno(errno, shown, false);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw FileError::notARegularFile(shown, "not a regular file");
    writeAll(fd.get(), bytes, shown);
    if (fd.close() != 0) throw FileError::fromErrno(errno, shown, false);
}

// Takes over fd at once, so it is closed even when the fault hook or a write throws. The caller
// must not close it again.
void writeAndClose(int fd, const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    Descriptor file(fd);
    FileFaults::check(FileOperation::write, path);
    writeAll(file.get(), bytes, path);
    if (file.close() != 0) throw FileError::fromErrno(errno, path, false);
}

namespace {
// The atomic write, with `target` taken relative to `directoryFd` (AT_FDCWD: as a path). `shown` names
// the file in errors and fault hooks.
void writeAtomicallyAt(int directoryFd, const std::filesystem::path& target, const std::filesystem::path& shown,
                       std::span<const uint8_t> bytes, mode_t mode) {
    FileFaults::check(FileOperation::write, shown);
    // Built from the target, so it is relative to the same descriptor: the bare name "a" gives a
    // temporary in that same folder.
    auto temporary = temporaryPath(target);
    // No link is followed for the temporary: it is always a new file in the folder itself.
    Descriptor fd(::openat(directoryFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (fd.get() < 0) throw FileError::fromErrno(errno, shown, false);
    // From here on the temporary exists, so a failure, injected ones included, must remove it
    // before the error goes on.
    try {
        // The umask must not narrow or widen what the caller asked for (the keychain wants 0600).
        if (::fchmod(fd.get(), mode) != 0) throw FileError::fromErrno(errno, shown, false);
        writeAll(fd.get(), bytes, shown);
        // The data goes to disk before the rename. In the other order, a crash could leave the
        // target's name on an empty or partial file.
        if (flushesToDisk() && ::fsync(fd.get()) != 0) throw FileError::fromErrno(errno, shown, false);
        if (fd.close() != 0) throw FileError::fromErrno(errno, shown, false);
        FileFaults::check(FileOperation::replace, shown);
        // Swaps the file in one step: whoever opens the target gets the old content or the new,
        // not a mix.
        if (::renameat(directoryFd, temporary.c_str(), directoryFd, target.c_str()) != 0)
            throw FileError::fromErrno(errno, shown, false);
    } catch (...) {
        ::unlinkat(directoryFd, temporary.c_str(), 0);
        throw;
    }
}
}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode) {
    writeAtomicallyAt(AT_FDCWD, path, path, bytes, mode);
    // A failure here throws after the rename, so the new content is already in place and only its
    // survival of a crash is in doubt.
    if (flushesToDisk()) syncDirectory(path.parent_path());
}

void writeFileAtomicallyAt(const OpenFolder& folder, const std::string& name, std::span<const uint8_t> bytes, mode_t mode) {
    if (!isPlainName(name)) throw FileError::fromErrno(EINVAL, folder.path() / name, false);
    writeAtomicallyAt(folder.fd(), name, folder.path() / name, bytes, mode);
    // The folder is open already, so its own descriptor is synced; opening it again by path could
    // reach another folder.
    if (flushesToDisk() && ::fsync(folder.fd()) != 0 && errno != EINVAL)
        throw FileError::fromErrno(errno, folder.path(), false);
}

// Found on the first call and kept, so a later change of the process's mask does not show here.
mode_t currentUmask() {
    static const mode_t mask = [] {
        // /proc gives the mask without changing it; the umask() round trip is the fallback.
        if (FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            unsigned value = 0;
            bool found = false;
            // The value is octal and follows a tab, which the blank in the format matches: "0022"
            // is read as 18.
            while (std::fgets(line, sizeof line, status))
                if (std::sscanf(line, "Umask: %o", &value) == 1) {
                    found = true;
                    break;
                }
            std::fclose(status);
            if (found) return static_cast<mode_t>(value);
        }
        mode_t previous = ::umask(022);
        ::umask(previous);
        return previous;
    }();
    return mask;
}

// Takes a new number at each call, so a caller must keep the result; asking twice gives two names.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path) { return temporaryPath(path); }

bool isLeftoverTemporaryName(const std::string& fileName) { return isLeftover(fileName); }

// Opens base as it stands, following links in it, then goes down one component at a time through
// folder(), which refuses a link at each step.
OpenFolder OpenFolder::open(const std::filesystem::path& base, const std::vector<std::string>& components, bool create) {
    std::filesystem::path path = base;
    if (create && !base.empty()) {
        std::error_code ignored;
        // A failure is ignored here because the open below then fails and its errno gives the
        // reason.
        std::filesystem::create_directories(base, ignored);
    }
    int fd = ::open(base.empty() ? "." : base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError::fromErrno(errno, base, true);
    OpenFolder folder(fd, path);
    // The child is opened from the current handle first; the move assignment then closes the
    // parent's descriptor.
    for (const auto& component : components) folder = folder.folder(component, create);
    return folder;
}

// Decides where the link checks begin. With root /d, the folder /d/a/b is opened from root through
// the steps a and b, and neither may be a link. A folder outside root, or one given with an empty
// root, is opened from its parent, so only its last component is checked.
OpenFolder OpenFolder::openWithin(const std::filesystem::path& root, const std::filesystem::path& folder, bool create) {
    if (!root.empty()) {
        // Compares the paths as text and resolves no link. A folder outside root gives a result
        // that starts with "..", or an empty one when a relative path meets an absolute one.
        const auto relative = folder.lexically_normal().lexically_relative(root.lexically_normal());
        if (relative == ".") return open(root, {}, create);
        std::vector<std::string> steps;
        for (const auto& step : relative)
            if (!step.empty() && step != ".") steps.push_back(step.string());  // a trailing separator
        if (!relative.empty() && (steps.empty() || steps.front() != "..")) return open(root, steps, create);
    }
    auto normal = folder.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();  // a trailing separator
    const auto last = normal.filename().string();
    // Nothing can be split off from "/" or a bare "a", so the path itself becomes the base, and
    // links in it are followed.
    if (last.empty() || last == "." || last == ".." || !normal.has_parent_path()) return open(normal, {}, create);
    return open(normal.parent_path(), {last}, create);
}

// Said once per folder and process: a cache asks at every image.
void logRefusedFolder(std::string_view owner, const std::filesystem::path& folder, const FileError& error) {
    static std::mutex mutex;
    static std::set<std::string> said;
    std::lock_guard lock(mutex);
    // Keyed by owner and folder together, so two stores refused at the same folder are each
    // reported.
    if (said.insert(std::string(owner) + "\n" + folder.string()).second)
        systemLog(std::string(owner) + ": " + error.what() + " Nothing is written, swept or removed there.");
}

// For stores that can go on without their folder: a FileError becomes an empty result, logged
// unless the folder is just missing. Other exceptions pass through.
std::optional<OpenFolder> OpenFolder::openOwn(const std::filesystem::path& root, const std::filesystem::path& folder,
                                             bool create, std::string_view owner) {
    try {
        return openWithin(root, folder, create);
    } catch (const FileError& error) {
        // A folder simply not there yet is no refusal: the store has nothing in it.
        if (!create && error.fileCode() == FileError::fileReadNoSuchFile) return std::nullopt;
        logRefusedFolder(owner, folder, error);
        return std::nullopt;
    }
}

// Has three outcomes. A path below root gives a handle to its parent folder. A path outside root,
// root itself, or a failure that is not due to a link gives nullopt, which leaves the caller to
// its plain path. A link in the way is logged and thrown.
std::optional<OpenFolder> OpenFolder::openParentWithin(const std::filesystem::path& root, const std::filesystem::path& path,
                                                       std::string_view owner) {
    if (root.empty()) return std::nullopt;
    auto normal = path.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    const auto relative = normal.lexically_relative(root.lexically_normal());
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    try {
        return openWithin(root, normal.parent_path(), false);
    } catch (const FileError& error) {
        // Only a link is refused. Anything else (a step missing, a file in a folder's place) is left to
        // the caller's own call, which fails as it always has.
        std::error_code ignored;
        // The error carries the step that failed, so the link itself is tested and not the longer
        // path that was asked for.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(error.path(), ignored))) return std::nullopt;
        logRefusedFolder(owner, normal.parent_path(), error);
        throw;
    }
}

OpenFolder OpenFolder::folder(const std::string& name, bool create) const {
    const auto path = path_ / name;
    if (!isPlainName(name)) throw FileError::fromErrno(EINVAL, path, true);
    // EEXIST is accepted because the child may be there already or be made by another process just
    // now. Whether it is a real folder is settled by the open that follows.
    if (create && ::mkdirat(fd_, name.c_str(), 0755) != 0 && errno != EEXIST) throw FileError::fromErrno(errno, path, false);
    int next = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // With both flags set, a link may be reported as either error, and a plain file gives ENOTDIR.
    if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) throw FileError::notAFolder(path);
    if (next < 0) throw FileError::fromErrno(errno, path, true);
    return OpenFolder(next, path);
}

// Leaves -1 in the source, so one handle alone closes the descriptor.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
    // The old descriptor is closed before it is overwritten, or it would leak. Without this test,
    // a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> OpenFolder::names() const {
    std::vector<std::string> names;
    // The listing reads its own descriptor: the handle's stays as it is.
    int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be listed gives the same result as an empty one, so callers cannot tell
    // the two apart.
    if (listing < 0) return names;
    // On success the stream owns the descriptor and closedir closes it; only after a failure is it
    // closed by hand.
    DIR* directory = ::fdopendir(listing);
    if (!directory) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(directory);
    return names;
}

// Looks at the entry itself: a link to a regular file gives false, and so does a missing name.
bool OpenFolder::isRegularFile(const std::string& name) const {
    struct stat info {};
    return ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

bool OpenFolder::isDirectory(const std::string& name) const {
    struct stat info {};
    return ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// False covers a bad name and a failed unlink alike, a folder included, while an injected fault
// still throws. For a link, the link goes and its target stays.
bool OpenFolder::removeEntry(const std::string& name) const {
    if (!isPlainName(name)) return false;
    FileFaults::check(FileOperation::removeItem, path_ / name);
    return ::unlinkat(fd_, name.c_str(), 0) == 0;
}

// Both names stay in this folder, and an existing file called `to` is replaced in one step.
bool OpenFolder::renameEntry(const std::string& from, const std::string& to) const {
    if (!isPlainName(from) || !isPlainName(to)) return false;
    return ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0;
}

bool removeEntryWithin(const std::filesystem::path& root, const std::filesystem::path& path, std::string_view owner) {
    try {
        const auto name = path.lexically_normal().filename().string();
        // With a handle, the entry is unlinked as a file or link first, then as an empty folder if
        // the system answers EISDIR. A failure ends here with false; the path is not tried again.
        if (auto parent = OpenFolder::openParentWithin(root, path, owner))
            return ::unlinkat(parent->fd(), name.c_str(), 0) == 0 ||
                   (errno == EISDIR && ::unlinkat(parent->fd(), name.c_str(), AT_REMOVEDIR) == 0);
    } catch (const FileError&) {
        return false;  // refused (logged) or not there
    }
    std::error_code ignored;
    // Reached only when there was no handle to work from. A folder that still has entries stays,
    // and the result is false.
    return std::filesystem::remove(path, ignored);
}

// Returns a descriptor that the caller must close; until the release at the end, a throw closes
// it. O_APPEND puts each write at the file's current end, even when others append too.
int openForAppending(const OpenFolder& folder, const std::string& name, mode_t mode) {
    const auto shown = folder.path() / name;
    if (!isPlainName(name)) throw FileError::fromErrno(EINVAL, shown, false);
    FileFaults::check(FileOperation::write, shown);
    // Not blocking: a FIFO with a reader would take the lines, one without would hold the open.
    Descriptor fd(::openat(folder.fd(), name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    if (fd.get() < 0 && errno == ELOOP) throw FileError::notARegularFile(shown, "a link");
    // ENXIO comes from a FIFO without a reader. One with a reader opens and is caught by the type
    // check below.
    if (fd.get() < 0 && (errno == ENXIO || errno == EISDIR)) throw FileError::notARegularFile(shown, "not a regular file");
    if (fd.get() < 0) throw FileError::fromErrno(errno, shown, false);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError::fromErrno(errno, shown, false);
    if (!S_ISREG(info.st_mode)) throw FileError::notARegularFile(shown, "not a regular file");
    // The open alone needed the non-blocking mode. It is taken off so that the caller gets an
    // ordinary blocking descriptor.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw FileError::fromErrno(errno, shown, false);
    return fd.release();
}

// Tests the shape only: ".a.tmp-x" passes here, but isLeftover rejects it because "x" is not a
// number.
bool isTemporaryName(const std::string& fileName) {
    return !fileName.empty() && fileName[0] == '.' && fileName.find(temporaryMarker) != std::string::npos;
}

size_t removeLeftoverTemporaryFiles(const OpenFolder& folder) {
    size_t removed = 0;
    // A folder or link that happens to bear such a name is left alone, and a file that cannot be
    // unlinked is just not counted.
    for (const auto& name : folder.names())
        if (isLeftover(name) && folder.isRegularFile(name) && ::unlinkat(folder.fd(), name.c_str(), 0) == 0) ++removed;
    return removed;
}

namespace {
std::mutex temporaryFoldersMutex;
std::set<std::filesystem::path>& temporaryFoldersOfThisRun() {
    static std::set<std::filesystem::path> folders;
    return folders;
}

// Removes `name` in the folder `parentFd` and, when it is a folder, all it holds; links are removed,
// never followed. False when something stayed.
bool removeTreeAt(int parentFd, const std::string& name) {
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A file or a link ends up here and is unlinked itself. A folder that could not be opened
    // fails this call too and gives false.
    if (fd < 0) return ::unlinkat(parentFd, name.c_str(), 0) == 0;
    DIR* directory = ::fdopendir(fd);
    if (!directory) {
        ::close(fd);
        return false;
    }
    // The names are gathered first, so the listing is not still being read while its entries
    // disappear.
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(directory)) {
        std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") entries.push_back(std::move(entryName));
    }
    bool all = true;
    // The recursive call stands before "&& all", so one entry that stays does not keep the rest
    // from being removed.
    for (const auto& entry : entries) all = removeTreeAt(::dirfd(directory), entry) && all;
    ::closedir(directory);
    return all && ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}
}  // namespace

bool OpenFolder::removeTree(const std::string& name) const {
    return isPlainName(name) && removeTreeAt(fd_, name);
}

void noteTemporaryFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(temporaryFoldersMutex);
    // Normalised because the sweep of leftover folders compares normalised paths; a folder noted
    // here is passed over by it.
    temporaryFoldersOfThisRun().insert(folder.lexically_normal());
}

size_t removeLeftoverTemporaryFolders(const OpenFolder& parent, const std::string& folderName,
                                      const std::function<bool(const std::string& name)>& isOwnName) {
    std::optional<OpenFolder> folder;
    try {
        folder.emplace(parent.folder(folderName, false));
    } catch (const FileError&) {
        return 0;  // none there, or not a folder of ours
    }
    size_t removed = 0;
    for (const auto& name : folder->names()) {
        // The caller's test knows its naming scheme, and the folder test leaves files and links
        // with such names alone.
        if (!isOwnName(name) || !folder->isDirectory(name)) continue;
        {
            // Held for the lookup alone, so a long removal does not block noteTemporaryFolder.
            std::lock_guard lock(temporaryFoldersMutex);
            if (temporaryFoldersOfThisRun().count((folder->path() / name).lexically_normal())) continue;
        }
        if (removeTreeAt(folder->fd(), name)) ++removed;
    }
    return removed;
}

void removeLeftoverTemporaryFilesOnce(const OpenFolder& folder) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> cleaned;
    {
        std::lock_guard lock(mutex);
        // Marked before the sweep and keyed by path: a second caller returns at once, perhaps
        // while the first is still sweeping, and files that could not be removed are not tried
        // again through here.
        if (!cleaned.insert(folder.path()).second) return;
    }
    removeLeftoverTemporaryFiles(folder);
}

}  // namespace foundation::fileio
