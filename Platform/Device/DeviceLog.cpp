#include "Platform/Device/DeviceLog.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>

namespace device {

namespace {
constexpr foundation::LogChannel deviceLogChannels[] = {foundation::LogChannel::debugConsole,
                                                        foundation::LogChannel::systemLog,
                                                        foundation::LogChannel::standardOutput};
}  // namespace

struct DeviceLog::State {
    std::mutex mutex;
    std::ofstream file;
    std::ostream* echo = nullptr;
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
        if (file) file << stamp << line << '\n' << std::flush;
        if (echo) *echo << line << '\n' << std::flush;
    }
};

DeviceLog::DeviceLog(const std::filesystem::path& file, std::ostream* echo) : state_(std::make_shared<State>()) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    state_->file.open(file, std::ios::app);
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
