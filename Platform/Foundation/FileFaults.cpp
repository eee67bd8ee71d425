/*
 * Keeps a process-wide list of injected faults and one optional observer, guarded by a single
 * mutex. The check tells the observer first, then throws for the first fault that fits the
 * operation and path. Two atomic flags mirror whether a fault or an observer is set, so with
 * neither set a check takes no lock.
 */
#include "Platform/Foundation/FileFaults.hpp"

#include <fnmatch.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Foundation/FileError.hpp"

namespace foundation {

namespace {
struct Fault {
    FileOperation operation;
    std::string pattern;
    std::optional<int> remaining;
    std::optional<std::string> message;
};

std::mutex faultsMutex;
std::vector<Fault> faults;
std::atomic<bool> anyFault{false};
std::shared_ptr<const FileFaults::Observer> observer;
std::atomic<bool> anyObserver{false};

bool isReading(FileOperation operation) {
    return operation == FileOperation::read || operation == FileOperation::contentsOfDirectory ||
           operation == FileOperation::attributes;
}
}  // namespace

void FileFaults::inject(FileOperation operation, std::string pattern, std::optional<int> times,
                        std::optional<std::string> message) {
    std::lock_guard lock(faultsMutex);
    faults.push_back({operation, std::move(pattern), times, std::move(message)});
    anyFault = true;
}

void FileFaults::clear() {
    std::lock_guard lock(faultsMutex);
    faults.clear();
    anyFault = false;
}

void FileFaults::observe(Observer newObserver) {
    std::lock_guard lock(faultsMutex);
    observer = newObserver ? std::make_shared<const Observer>(std::move(newObserver)) : nullptr;
    anyObserver = observer != nullptr;
}

void FileFaults::check(FileOperation operation, const std::filesystem::path& path) {
    if (anyObserver.load()) {
        std::shared_ptr<const Observer> current;
        {
            std::lock_guard lock(faultsMutex);
            // The shared pointer keeps the observer alive once the lock is dropped. The callback
            // therefore runs unlocked and may itself call observe, inject or clear without a
            // deadlock.
            current = observer;
        }
        if (current) (*current)(operation, path);
    }
    if (!anyFault.load()) return;
    std::optional<std::string> message;
    {
        std::lock_guard lock(faultsMutex);
        auto text = path.string();
        auto it = faults.begin();
        for (; it != faults.end(); ++it) {
            // A used-up fault stays in the list but is passed over, so a later fault for the same
            // path can still match.
            if (it->operation != operation || (it->remaining && *it->remaining <= 0)) continue;
            if (fnmatch(it->pattern.c_str(), text.c_str(), 0) == 0) break;
        }
        if (it == faults.end()) return;
        // Only the fault that matched is counted down: with times 2, two checks fail and the third
        // looks further down the list.
        if (it->remaining) --*it->remaining;
        message = it->message;
    }
    bool reading = isReading(operation);
    auto code = reading ? FileError::fileReadUnknown : FileError::fileWriteUnknown;
    auto name = "\"" + path.filename().string() + "\"";
    throw FileError(code, path,
                    message.value_or(reading ? "The file " + name + " couldn't be opened."
                                             : "The file " + name + " couldn't be saved."));
}

}  // namespace foundation
