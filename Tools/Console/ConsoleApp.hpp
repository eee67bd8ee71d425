#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

namespace console {

// How the program was started: `--device DIR` (required), `--script FILE`, `--verbose` (the
// device's log lines also on standard error) and `--manual-clock` (time moves only through the
// script's waits and the settling after each command, from the real time at start: a tour takes the
// time its work takes and does the same on a slow machine).
struct AppOptions {
    std::filesystem::path device;
    std::optional<std::filesystem::path> script;
    bool verbose = false;
    bool manualClock = false;
};
// Throws ConsoleError with what is wrong.
AppOptions parseArguments(int argc, char** argv);
const char* usageText();

// The app program's main(): installs the device named by --device (making a new phone there when
// it holds none), sends what the app prints and logs to the device's log file, calls `launch` (which sets up
// and launches the application), runs the main loop until idle, then reads commands from standard
// input or the --script file. Returns the exit code: 0, 1 when the script failed or the app could
// not start, 2 for bad arguments. When the phone ends the app (a privacy access changed in the Settings
// app), the way back starts it anew on the same device: its screens go untold, `end` ends the objects
// `launch` made (as the program's exit would), and `launch` runs again.
int runApp(int argc, char** argv, std::function<void()> launch, std::function<void()> end = {});
// The same, over given streams. `inputReady(seconds)`, when given, says whether a line of `in` can be
// read, waiting up to `seconds`: until it can, the app keeps running (on the system clock, in real
// time; the manual clock moves only with the commands).
int runApp(int argc, char** argv, std::function<void()> launch, std::istream& in, std::ostream& out, std::ostream& err,
           std::function<bool(double seconds)> inputReady = {}, std::function<void()> end = {});

}  // namespace console
