#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Three channels kept apart: standard output (print), the debug console (debugPrint) and the system
// log (systemLog). Tests capture the last two.
void print(std::string_view line);
void debugPrint(std::string_view line);
void systemLog(std::string_view line);

// Writes the message to standard error and aborts. For programming errors only.
[[noreturn]] void fatalError(std::string_view message);

// `standardOutput` is what print writes: on a phone it lands in the device's log, not on a terminal.
enum class LogChannel { debugConsole, systemLog, standardOutput };
// Replaces where a channel's lines go (nullptr restores the default: standard output for print,
// standard error for the others, and nothing for the debug console in release builds). Returns the
// previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogChannel channel, LogSink sink);

// Collects a channel's lines while alive; restores the previous sink when destroyed.
class LogCapture {
public:
    explicit LogCapture(LogChannel channel = LogChannel::debugConsole);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view text) const;

private:
    struct State;
    LogChannel channel_;
    State* state_;
    LogSink previous_;
};

}  // namespace foundation
