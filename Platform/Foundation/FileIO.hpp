#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace foundation::fileio {

// Whole-file reads and writes with FileError on failure and the fault hooks of FileFaults.
// Data, user defaults and the keychain share them.

std::vector<uint8_t> readFile(const std::filesystem::path& path);
// At most `maximumBytes`: a longer file (or an endless one, /dev/zero) is a fileReadTooLarge error
// after reading no more than one byte past the bound.
std::vector<uint8_t> readFile(const std::filesystem::path& path, size_t maximumBytes);
// The same for input another process may have placed: only a regular file (no FIFO or device, also
// behind a link), opened without blocking.
std::vector<uint8_t> readRegularFile(const std::filesystem::path& path, size_t maximumBytes);

// Plain write: truncates or creates the file in place. New files get `mode` (less the umask).
void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode = 0666);

// Writes `bytes` into `fd`, a file of `path` open for writing, then closes it (also on failure).
void writeAndClose(int fd, const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Atomic and durable write: a temporary file in the same folder is written, flushed to disk and renamed
// over `path`, then the folder is flushed. Readers see the old or the new content, never a part; a
// failure at any step leaves the old file as it was. The file gets exactly `mode`.
void writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode = 0644);

// Whether atomic writes flush file and folder to the disk (on by default). The flush is what makes a
// write survive a power loss and costs milliseconds; test programs turn it off for speed (atomicity,
// the temporary file and the rename, is unaffected).
void setFlushToDisk(bool enabled);
bool flushesToDisk();

// The process's file-creation mask, read once.
mode_t currentUmask();

// True for the temporary files that writeFileAtomically leaves behind when interrupted.
bool isTemporaryName(const std::string& fileName);

// Removes from `folder` (not its subfolders) the temporary files that interrupted atomic writes left:
// those of a process that is gone or of an earlier run that had this process's id. A write in flight
// (this process's or a live one's) keeps its file. Returns how many were removed. Every store that
// writes atomically calls it on its folder when it opens.
size_t removeLeftoverTemporaryFiles(const std::filesystem::path& folder);
// The same, the first time this process asks for `folder` (for stores that have no moment of opening).
void removeLeftoverTemporaryFilesOnce(const std::filesystem::path& folder);

}  // namespace foundation::fileio
