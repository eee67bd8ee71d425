#include "Platform/Device/DeviceLog.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <mutex>
#include <string>

#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"

namespace device {

namespace {
constexpr foundation::LogChannel deviceLogChannels[] = {foundation::LogChannel::debugConsole,
                                                        foundation::LogChannel::systemLog,
                                                        foundation::LogChannel::standardOutput};
}  // namespace

struct DeviceLog::State {
    std::mutex mutex;
    int file = -1;
    std::ostream* echo = nullptr;
    ~State() {
        if (file >= 0) ::close(file);
    }
    void write(std::string_view line) {
        auto now = std::chrono::system_clock::now();
        auto seconds = std::chrono::system_clock::to_time_t(now);
        auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char stamp[80];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
        std::lock_guard lock(mutex);
        if (file >= 0) {
            std::string text = stamp + std::string(line) + '\n';
            for (size_t done = 0; done < text.size();) {
                const auto n = ::write(file, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;  // a full disk costs the line, not the process
                done += static_cast<size_t>(n);
            }
        }
        if (echo) *echo << line << '\n' << std::flush;
    }
};

DeviceLog::DeviceLog(const std::filesystem::path& file, std::ostream* echo) : state_(std::make_shared<State>()) {
    // The folder from its parent (the device's folder) and the file in it, neither through a link, the
    // file only when regular and opened without blocking: a FIFO there must not hold the launch. What
    // is refused is said where logging went so far; the process then logs to its echo only.
    try {
        const auto folder =
            foundation::fileio::OpenFolder::openWithin({}, file.parent_path(), true);
        state_->file = foundation::fileio::openForAppending(folder, file.filename().string());
    } catch (const foundation::FileError& error) {
        foundation::systemLog("The device log is not kept: " + error.localizedDescription());
    }
    state_->echo = echo;
    auto sink = [state = state_](std::string_view line) { state->write(line); };
    for (auto channel : deviceLogChannels) previous_.push_back(foundation::setLogSink(channel, sink));
}

DeviceLog::~DeviceLog() {
    if (keepToExit) return;
    for (size_t i = 0; i < std::size(deviceLogChannels); ++i)
        foundation::setLogSink(deviceLogChannels[i], std::move(previous_[i]));
}

}  // namespace device
