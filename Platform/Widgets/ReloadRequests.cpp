#include "Platform/Widgets/ReloadRequests.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"

namespace widgets {

namespace fs = std::filesystem;

namespace {

// Touched after each request is in place: its time is that of the last request.
constexpr const char* lastPostedName = ".lastPosted";

bool digitsBetween(std::string_view text, size_t least, size_t most) {
    return text.size() >= least && text.size() <= most && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Says once per folder, until it is a folder again, why its requests are refused: the host asks
// every few seconds.
void reportRefusal(const fs::path& folder, const std::string& reason, bool refused) {
    static std::mutex mutex;
    static std::set<fs::path> reported;
    std::lock_guard lock(mutex);
    if (!refused) {
        reported.erase(folder);
        return;
    }
    if (reported.insert(folder).second)
        foundation::systemLog("WidgetReloadRequests: the request folder is refused: " + reason);
}

}  // namespace

ReloadRequestQueue::ReloadRequestQueue(fs::path groupContainer)
    : container_(std::move(groupContainer)), folder_(container_ / "Library" / "WidgetReloadRequests") {}

bool ReloadRequestQueue::isRequestName(std::string_view name) {
    // "<nanoseconds, 20 digits>-<process, 8>-<sequence, 10>.json", as post() names them.
    constexpr std::string_view extension = ".json";
    if (name.size() <= extension.size() || name.substr(name.size() - extension.size()) != extension) return false;
    name.remove_suffix(extension.size());
    auto first = name.find('-'), second = name.find('-', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return false;
    return digitsBetween(name.substr(0, first), 20, 20) && digitsBetween(name.substr(first + 1, second - first - 1), 8, 10) &&
           digitsBetween(name.substr(second + 1), 10, 20);
}

std::optional<foundation::fileio::OpenFolder> ReloadRequestQueue::openFolder(bool create) const {
    try {
        auto folder = foundation::fileio::OpenFolder::openWithin(foundation::environment().deviceFolder, folder_, create);
        reportRefusal(folder_, "", false);
        return folder;
    } catch (const foundation::FileError& error) {
        // No folder yet: nothing was asked for.
        if (!create && error.fileCode() == foundation::FileError::fileReadNoSuchFile) return std::nullopt;
        reportRefusal(folder_, folder_.string() + ": " + error.localizedDescription(), true);
        if (create) throw;
        return std::nullopt;
    }
}

void ReloadRequestQueue::post(const std::string& kind) const {
    static std::atomic<unsigned long> sequence{0};
    // Made or opened step by step inside the container: a link in its place is refused, never written through.
    auto folder = openFolder(true);
    // Names sort by the moment of writing, then by process and by request within it.
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    char name[96];
    std::snprintf(name, sizeof name, "%020lld-%08d-%010lu.json", static_cast<long long>(now.count()),
                  static_cast<int>(::getpid()), sequence.fetch_add(1));
    std::string text = nlohmann::json{{"kind", kind}}.dump();
    foundation::fileio::writeFileAtomicallyAt(*folder, name, std::vector<uint8_t>(text.begin(), text.end()));
    int record = ::openat(folder->fd(), lastPostedName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (record >= 0) {
        ::futimens(record, nullptr);
        ::close(record);
    }
}

std::optional<fs::file_time_type> ReloadRequestQueue::lastPosted() const {
    auto folder = openFolder(false);
    struct stat info {};
    if (!folder || ::fstatat(folder->fd(), lastPostedName, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::chrono::sys_time<std::chrono::nanoseconds> modified{std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                   std::chrono::nanoseconds(info.st_mtim.tv_nsec)};
    return std::chrono::time_point_cast<fs::file_time_type::duration>(std::chrono::file_clock::from_sys(modified));
}

std::optional<std::string> ReloadRequestQueue::parse(std::span<const uint8_t> bytes) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_object() && json.contains("kind") && json["kind"].is_string()) return json["kind"].get<std::string>();
    return std::nullopt;
}

std::vector<std::string> ReloadRequestQueue::take() const {
    auto folder = openFolder(false);
    if (!folder) return {};
    std::vector<std::string> names;
    for (auto& name : folder->names()) {
        // Only what the app names a request is ever read or removed. A request still being written is a
        // temporary file: it is taken once renamed into place.
        if (!isRequestName(name) || folder->isDirectory(name)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> kinds;
    for (const auto& name : names) {
        try {
            // Only a regular file is read: a FIFO or a device is dropped without waiting on it, a link
            // is not followed.
            if (auto kind = parse(foundation::fileio::readRegularFileAt(*folder, name, maximumRequestBytes)))
                kinds.push_back(*kind);
        } catch (const std::exception& failure) {
            foundation::systemLog("WidgetReloadRequests: dropped " + name + ": " + failure.what());
        }
        try {
            folder->removeEntry(name);
        } catch (const std::exception& failure) {
            foundation::systemLog("WidgetReloadRequests: " + name + " was not removed: " + failure.what());
        }
    }
    return kinds;
}

size_t ReloadRequestQueue::removeLeftovers() const {
    auto folder = openFolder(false);
    if (!folder) return 0;
    size_t removed = 0;
    constexpr std::string_view marker = ".tmp-";
    for (const auto& name : folder->names()) {
        if (!foundation::fileio::isLeftoverTemporaryName(name) || !folder->isRegularFile(name)) continue;
        // ".<request name>.tmp-...": the temporary of a request, nothing else.
        auto at = name.rfind(marker);
        if (at == std::string::npos || !isRequestName(std::string_view(name).substr(1, at - 1))) continue;
        try {
            if (folder->removeEntry(name)) ++removed;
        } catch (const std::exception&) {
        }
    }
    return removed;
}

}  // namespace widgets
