#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "Tools/Console/Command.hpp"

namespace console {

// Runs the main loop until the app is idle and the screen is still: queued work drained, background
// work done, and the timers due within `horizon` seconds fired, at most `limit` seconds. With `quiet`,
// it ends once no animation is under way and the screen has not changed for that long, so a
// repeating timer that changes nothing on screen (a poll, a progress tick) does not hold it; a
// controller transition under way (push, pop, presentation, dismissal) counts as a change to come.
// Without, the clock decides: on the system clock `terminalQuiet()`; on a manual clock none, so a
// script sees what the timers within the horizon do, at no cost in real time, whatever the machine's speed.
void settle(double horizon = 1.0, double limit = 3.0, std::optional<double> quiet = std::nullopt);
double terminalQuiet();

// Keeps the app running (its main loop, timers and the work they start) until `inputReady` says a
// line can be read. `inputReady(seconds)` waits up to that long for input and returns whether it is
// there (or the input ended).
void runUntilInput(const std::function<bool(double seconds)>& inputReady);

// Drives the app the way a person would, one command at a time, through the UI's interaction API
// and the device's system prompts, and prints the screen after every command that changes it.
// Main thread only.
class Console {
public:
    explicit Console(std::ostream& out);

    // Runs one command; throws ConsoleError when it cannot be done. Returns false for quit.
    bool execute(const Command& command);
    // Reads commands until quit or the end. Interactive (`stopAtFailure` false): errors are printed
    // and reading goes on; otherwise the first failure ends the run with 1, after printing why (on
    // `errors`, prefixed by `source` and the line number) and the screen. `echo` prints each command;
    // `prompt` asks for each line with "> ", and `whileWaiting` (when given) runs before each read,
    // until input is there.
    int run(std::istream& in, std::ostream& errors, bool stopAtFailure, const std::string& source, bool echo,
            bool prompt = false, const std::function<void()>& whileWaiting = {});

    // Prints the screen now.
    void printScreen();

private:
    void printIfChanged();
    void charger(const Command& command);
    std::ostream& out_;
    std::optional<std::string> lastScreen_;
};

}  // namespace console
