#pragma once

#include <filesystem>
#include <string>

#include "Platform/Foundation/Error.hpp"

namespace foundation {

// What goes wrong with a file operation, with the platform's error codes so callers can tell a
// missing file from an existing target.
class FileError : public Error {
public:
    enum Code : long {
        fileNoSuchFile = 4,
        fileReadUnknown = 256,
        fileReadNoPermission = 257,
        fileReadCorruptFile = 259,
        fileReadNoSuchFile = 260,
        fileReadTooLarge = 263,
        fileWriteUnknown = 512,
        fileWriteNoPermission = 513,
        fileWriteFileExists = 516,
        fileWriteOutOfSpace = 640,
        fileWriteVolumeReadOnly = 642,
    };

    FileError(Code code, std::filesystem::path path, std::string localizedDescription);

    // The error for a failed system call on `path`: `errnoValue` picks the code, `reading` the
    // read or write family of codes.
    static FileError fromErrno(int errnoValue, const std::filesystem::path& path, bool reading);
    static FileError noSuchFile(const std::filesystem::path& path, bool reading = false);
    static FileError fileExists(const std::filesystem::path& path);
    static FileError tooLarge(const std::filesystem::path& path, uint64_t maximumBytes);
    // A folder's place holds a link or a file of another kind, which is not used in its stead.
    static FileError notAFolder(const std::filesystem::path& path);
    // A file's place holds a link, a FIFO, a device or a folder (`what`), which is not read.
    static FileError notARegularFile(const std::filesystem::path& path, const std::string& what);

    // A read that found the file's place holding something that is not the file (a link, a FIFO, a
    // device, a folder) or a file past its bound: the file reads as damaged.
    bool isDamage() const { return fileCode() == fileReadCorruptFile || fileCode() == fileReadTooLarge; }

    Code fileCode() const { return static_cast<Code>(code()); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace foundation
