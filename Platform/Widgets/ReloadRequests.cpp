#include "Platform/Widgets/ReloadRequests.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileIO.hpp"

namespace widgets {

namespace fs = std::filesystem;

ReloadRequestQueue::ReloadRequestQueue(fs::path groupContainer)
    : folder_(std::move(groupContainer) / "Library" / "WidgetReloadRequests") {}

void ReloadRequestQueue::post(const std::string& kind) const {
    static std::atomic<unsigned long> sequence{0};
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
    // Names sort by the moment of writing, then by process and by request within it.
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    char name[96];
    std::snprintf(name, sizeof name, "%020lld-%08d-%010lu.json", static_cast<long long>(now.count()),
                  static_cast<int>(::getpid()), sequence.fetch_add(1));
    std::string text = nlohmann::json{{"kind", kind}}.dump();
    foundation::fileio::writeFileAtomically(folder_ / name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::optional<std::string> ReloadRequestQueue::parse(std::span<const uint8_t> bytes) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_object() && json.contains("kind") && json["kind"].is_string()) return json["kind"].get<std::string>();
    return std::nullopt;
}

std::vector<std::string> ReloadRequestQueue::take() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // A request still being written is a temporary file: it is taken once renamed into place.
        if (foundation::fileio::isTemporaryName(name) || it->path().extension() != ".json") continue;
        std::error_code ignored;
        if (it->is_directory(ignored)) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> kinds;
    for (const auto& file : files) {
        try {
            // Only what the app writes is read: a FIFO or a device is dropped without waiting on it.
            if (auto kind = parse(foundation::fileio::readRegularFile(file, maximumRequestBytes))) kinds.push_back(*kind);
        } catch (const std::exception& failure) {
            foundation::systemLog("WidgetReloadRequests: dropped " + file.filename().string() + ": " + failure.what());
        }
        fs::remove(file, error);
    }
    return kinds;
}

}  // namespace widgets
