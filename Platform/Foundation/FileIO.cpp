#include "Platform/Foundation/FileIO.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>

#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileFaults.hpp"

namespace foundation::fileio {

namespace {
constexpr const char* temporaryMarker = ".tmp-";

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now so the caller sees a close error.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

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

void syncDirectory(const std::filesystem::path& directory) {
    Descriptor fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError::fromErrno(errno, directory, false);
    if (::fsync(fd.get()) != 0 && errno != EINVAL) throw FileError::fromErrno(errno, directory, false);
}

std::atomic<uint64_t> temporaryCounter{0};
std::atomic<bool> flushToDisk{true};
}  // namespace

void setFlushToDisk(bool enabled) { flushToDisk = enabled; }
bool flushesToDisk() { return flushToDisk.load(); }

std::vector<uint8_t> readFile(const std::filesystem::path& path, size_t maximumBytes) {
    FileFaults::check(FileOperation::read, path);
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError::fromErrno(errno, path, true);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError::fromErrno(errno, path, true);
    if (S_ISDIR(info.st_mode)) throw FileError::fromErrno(EISDIR, path, true);
    if (static_cast<uint64_t>(info.st_size) > maximumBytes) throw FileError::tooLarge(path, maximumBytes);
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        // Devices and growing files report no size or a wrong one: the bound holds while reading too.
        size_t room = std::min(sizeof buffer, maximumBytes - bytes.size() + 1);
        ssize_t n = ::read(fd.get(), buffer, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError::fromErrno(errno, path, true);
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maximumBytes) throw FileError::tooLarge(path, maximumBytes);
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    return readFile(path, std::numeric_limits<size_t>::max() - 1);
}

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode) {
    FileFaults::check(FileOperation::write, path);
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (fd.get() < 0) throw FileError::fromErrno(errno, path, false);
    writeAll(fd.get(), bytes, path);
    if (fd.close() != 0) throw FileError::fromErrno(errno, path, false);
}

void writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode) {
    FileFaults::check(FileOperation::write, path);
    auto directory = path.parent_path();
    auto temporary = directory / ("." + path.filename().string() + temporaryMarker + std::to_string(::getpid()) + "-" +
                                  std::to_string(temporaryCounter.fetch_add(1)));
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0) throw FileError::fromErrno(errno, path, false);
    try {
        // The umask must not narrow or widen what the caller asked for (the keychain wants 0600).
        if (::fchmod(fd.get(), mode) != 0) throw FileError::fromErrno(errno, path, false);
        writeAll(fd.get(), bytes, path);
        if (flushesToDisk() && ::fsync(fd.get()) != 0) throw FileError::fromErrno(errno, path, false);
        if (fd.close() != 0) throw FileError::fromErrno(errno, path, false);
        FileFaults::check(FileOperation::replace, path);
        if (::rename(temporary.c_str(), path.c_str()) != 0) throw FileError::fromErrno(errno, path, false);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (flushesToDisk()) syncDirectory(directory);
}

mode_t currentUmask() {
    static const mode_t mask = [] {
        // /proc gives the mask without changing it; the umask() round trip is the fallback.
        if (FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            unsigned value = 0;
            bool found = false;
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

bool isTemporaryName(const std::string& fileName) {
    return !fileName.empty() && fileName[0] == '.' && fileName.find(temporaryMarker) != std::string::npos;
}

}  // namespace foundation::fileio
