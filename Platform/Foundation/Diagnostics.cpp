/*
 * Sends text lines to a replaceable sink per channel, falling back to a standard stream when that
 * channel has none. The sinks sit in one table behind one mutex, and setLogSink swaps an entry and
 * hands back the old one. LogCapture builds on that swap: it installs a sink that stores lines,
 * then puts the former one back. fatalError bypasses the sinks and writes straight to standard
 * error before aborting.
 */
#include "Platform/Foundation/Diagnostics.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace foundation {

namespace {
// Never destroyed: objects torn down at exit still log, and must find the sinks alive.
struct Sinks {
    std::mutex mutex;
    LogSink debug, system, output;
};
Sinks& sinks() {
    static Sinks* all = new Sinks;
    return *all;
}

void writeStderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogSink& sinkFor(LogChannel channel) {
    switch (channel) {
    case LogChannel::debugConsole: return sinks().debug;
    case LogChannel::systemLog: return sinks().system;
    case LogChannel::standardOutput: break;
    }
    return sinks().output;
}

void emit(LogChannel channel, std::string_view line) {
    LogSink sink;
    {
        // Copy under the lock, call outside it: the mutex is not recursive, so a sink that itself
        // logs or calls setLogSink would otherwise deadlock.
        std::lock_guard lock(sinks().mutex);
        sink = sinkFor(channel);
    }
    if (sink) {
        sink(line);
        return;
    }
#ifdef NDEBUG
    if (channel == LogChannel::debugConsole) return;
#endif
    writeStderr(line);
}
}  // namespace

void print(std::string_view line) {
    LogSink sink;
    {
        std::lock_guard lock(sinks().mutex);
        sink = sinks().output;
    }
    if (sink) return sink(line);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void debugPrint(std::string_view line) { emit(LogChannel::debugConsole, line); }

void systemLog(std::string_view line) { emit(LogChannel::systemLog, line); }

void fatalError(std::string_view message) {
    std::fputs("Fatal error: ", stderr);
    writeStderr(message);
    std::fflush(stderr);
    std::abort();
}

// The lock spans both steps, so two concurrent swaps can't return the same previous sink.
LogSink setLogSink(LogChannel channel, LogSink sink) {
    std::lock_guard lock(sinks().mutex);
    auto previous = std::move(sinkFor(channel));
    sinkFor(channel) = std::move(sink);
    return previous;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture(LogChannel channel) : channel_(channel), state_(new State) {
    // An inner capture on the same channel hides the outer one, whose list misses those lines
    // until the inner one ends.
    previous_ = setLogSink(channel_, [state = state_](std::string_view line) {
        std::lock_guard lock(state->mutex);
        state->lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    setLogSink(channel_, std::move(previous_));
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

// Looks within single lines, so text spanning two is not found.
bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& line : state_->lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace foundation
