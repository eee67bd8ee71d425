/*
 * Turns failed file operations into errors that carry a code, the path and a sentence for the
 * user. The named factories hold the fixed wordings, and fromErrno maps a system call's errno onto
 * them or builds the error itself. Messages quote the last path component, while the whole path
 * stays on the error.
 */
#include "Platform/Foundation/FileError.hpp"

#include <cerrno>

namespace foundation {

namespace {
// A path ending in a separator has no filename: "/a/b.txt" gives "b.txt" in quotes, "/a/b/" an
// empty pair of quotes.
std::string quoted(const std::filesystem::path& path) { return "\"" + path.filename().string() + "\""; }
}  // namespace

FileError::FileError(Code code, std::filesystem::path path, std::string localizedDescription)
    : Error("FileError", code, std::move(localizedDescription)), path_(std::move(path)) {}

FileError FileError::noSuchFile(const std::filesystem::path& path, bool reading) {
    // Both codes mean a missing file: 260 for a read, 4 for other operations.
    return FileError(reading ? fileReadNoSuchFile : fileNoSuchFile, path,
                     "The file " + quoted(path) + " couldn't be opened because there is no such file.");
}

FileError FileError::fileExists(const std::filesystem::path& path) {
    return FileError(fileWriteFileExists, path,
                     "The file " + quoted(path) + " couldn't be saved because a file with the same name already exists.");
}

FileError FileError::tooLarge(const std::filesystem::path& path, uint64_t maximumBytes) {
    return FileError(fileReadTooLarge, path,
                     "The file " + quoted(path) + " couldn't be opened because it is larger than " +
                         std::to_string(maximumBytes) + " bytes.");
}

FileError FileError::notAFolder(const std::filesystem::path& path) {
    return FileError(fileReadUnknown, path,
                     "The folder " + quoted(path) + " couldn't be opened because it is a link or not a folder.");
}

FileError FileError::notARegularFile(const std::filesystem::path& path, const std::string& what) {
    return FileError(fileReadCorruptFile, path,
                     "The file " + quoted(path) + " couldn't be opened because it is " + what + ".");
}

FileError FileError::fromErrno(int e, const std::filesystem::path& path, bool reading) {
    switch (e) {
    case ENOENT:
    // A file standing where a parent folder should be means the target cannot exist either, so it
    // counts as missing.
    case ENOTDIR:
        return noSuchFile(path, reading);
    case EEXIST:
    // A folder that still has entries blocks a rename onto it, so it is reported like an existing
    // target.
    case ENOTEMPTY:
        return fileExists(path);
    case EACCES:
    case EPERM:
        if (reading)
            return FileError(fileReadNoPermission, path,
                             "The file " + quoted(path) + " couldn't be opened because you don't have permission to view it.");
        return FileError(fileWriteNoPermission, path, "You don't have permission to save the file " + quoted(path) + ".");
    case ENOSPC:
    case EDQUOT:
        return FileError(fileWriteOutOfSpace, path,
                         "The file " + quoted(path) + " couldn't be saved because there isn't enough space.");
    case EROFS:
        return FileError(fileWriteVolumeReadOnly, path,
                         "The file " + quoted(path) + " couldn't be saved because the volume is read only.");
    // Whatever has no case above, such as EINVAL or EISDIR, gets the unknown code of its family:
    // 256 for reading, 512 for writing.
    default:
        if (reading) return FileError(fileReadUnknown, path, "The file " + quoted(path) + " couldn't be opened.");
        return FileError(fileWriteUnknown, path, "The file " + quoted(path) + " couldn't be saved.");
    }
}

}  // namespace foundation
