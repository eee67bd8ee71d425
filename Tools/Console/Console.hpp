#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Tools/Console/Command.hpp"
#include "Tools/Console/ScreenOutline.hpp"

namespace console {

// How settling after a command knows it is done.
enum class SettleRule {
    // Once the app is idle, at once: nothing to run on main or on other threads, no request in
    // flight, nothing to lay out, no controller transition under way, no animation ending within
    // the horizon and no awaited deadline (a delay, a transition's end, a sleep) within it. A
    // repeating timer's tick or a playing video's end is the app's own time passing and holds
    // nothing. The system clock's rule.
    untilIdle,
    // Every deadline within the horizon plays out, each after the work in flight: a manual clock's
    // rule, so a script sees the same screens on any machine at no cost in real time.
    playOut,
};

// What settling waited for.
struct Settled {
    double seconds = 0;
    double backgroundSeconds = 0;       // of them, with work running on other threads or requests in flight
    std::vector<std::string> heldBy;    // "background work", "a transition", "an animation", "a timer"
    bool reachedLimit = false;
};

// Runs the main loop after a command until the app is settled by `rule` (by the clock's when none:
// a manual clock plays out, the system clock waits for idle), for at most `limit` seconds of clock
// time; deadlines further than `horizon` ahead are the app's later life, not the command's answer.
Settled settle(double horizon = 1.0, double limit = 3.0, std::optional<SettleRule> rule = std::nullopt);
// On the system clock, tells the log what settling after `what` (the launch, a command's line) waited
// for, after the time the command itself took (`acted`: a touch's moves, a wait), when given:
// "console: WHAT acted in A s, settled in S s; held by ...". The bench of the road reads these lines.
void logSettled(const std::string& what, const Settled& settled, std::optional<double> acted = std::nullopt);
// How a command is named there: its line quoted, but a `type` only by its kind ("type"), so nothing
// typed (a PIN above all) reaches the log.
std::string loggedAs(const Command& command, std::string_view line);
// How a script's or a pipe's transcript echoes the command: its line, but a `type` into a secure
// input (a password, a PIN) as the input shows it, a mark for each character.
std::string echoedAs(const Command& command, std::string_view line);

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
    // How the app starts anew when the phone ended it (the way back from a system app where a privacy
    // access changed). Without one, the console only says so.
    void setRelaunch(std::function<void()> relaunch) { relaunch_ = std::move(relaunch); }

private:
    void printIfChanged();
    void charger(const Command& command);
    std::ostream& out_;
    std::optional<std::string> lastScreen_;
    std::optional<Settled> settled_;  // by the last command that acted
    double acted_ = 0;                // its own seconds before the settling
    std::function<void()> relaunch_;
    // The unlabelled controls' lines written to the log so far.
    std::set<std::string> unlabelledLogged_;
    void logUnlabelled(const ScreenOutline& screen);
};

}  // namespace console
