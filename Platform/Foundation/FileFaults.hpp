#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace foundation {

// The file operations a test can make fail. `replace` is the last step of an atomic write (the
// rename of the finished temporary file over the target): failing it leaves the old file in place.
enum class FileOperation {
    read,
    write,
    replace,
    createDirectory,
    contentsOfDirectory,
    removeItem,
    moveItem,
    copyItem,
    attributes,
};

// Process-wide fault injection for FileManager, Data's file reads and writes, and the stores built on
// them (user defaults, keychain). Thread-safe.
class FileFaults {
public:
    // Makes `operation` on every path matching `pattern` fail with a FileError until cleared.
    // `pattern` is a glob over the whole path ("*" also matches "/"). `times` limits how many
    // operations fail (none: every one). `message` replaces the default error text.
    static void inject(FileOperation operation, std::string pattern, std::optional<int> times = std::nullopt,
                       std::optional<std::string> message = std::nullopt);
    static void clear();

    // Calls `observer` at every checked operation, before any fault (none: stops). A test uses it to
    // stop a process at a chosen step of a write.
    using Observer = std::function<void(FileOperation operation, const std::filesystem::path& path)>;
    static void observe(Observer observer);

    // Throws the injected FileError when `operation` on `path` is set to fail.
    static void check(FileOperation operation, const std::filesystem::path& path);

    // Clears every injected fault when it goes out of scope.
    class Scope {
    public:
        Scope() = default;
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { clear(); }
    };
};

}  // namespace foundation
