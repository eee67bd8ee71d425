#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace loopback {

// What every stand-in's command line gives: --port-file F, --settings FILE, --record FILE, --seconds
// T, --max-requests R. The figures hold the stand-in's defaults until read.
struct Options {
    std::string portFile, settingsFile, recordFile;
    long seconds = 600;
    long maxRequests = 2000;
};
// The stand-in's own options: false for one it does not know; `value` reads the option's value. It
// may throw std::invalid_argument for a value it cannot take.
using OwnOptions = std::function<bool(const std::string& option, const std::function<std::string()>& value)>;
// Reads the command line into `options` (without --record when `withRecord` is false) and `own`. An
// error text for an unknown option, a missing or unreadable value, no --port-file, or a figure that
// is not positive.
std::optional<std::string> readOptions(int argc, char** argv, Options& options, const OwnOptions& own,
                                       bool withRecord = true);
// "a:b:c" as {"a", "b", "c"}; an empty text as {""}.
std::vector<std::string> colonFields(const std::string& text);

// Written whole to a new file, then moved over the old one: a reader never sees half a file.
bool writeFile(const std::string& path, const std::string& text);

// What a stand-in calls after each change, from any of its threads: writes `snapshot()` to `path`
// whole, one writer at a time, so the file ends with the latest state. False when it cannot write.
std::function<bool()> recordWriter(std::string path, std::function<nlohmann::json()> snapshot);

// Sets `values` in the JSON settings file `path` (made when missing), keeping its other settings. An
// error text when the file holds something other than a JSON object or cannot be written; the file
// is then left as it was.
std::optional<std::string> pointSettings(const std::string& path, const nlohmann::json& values);

// From here on SIGTERM and SIGINT ask `serveUntilStopped` to return instead of ending the process:
// called before the port file is written, so whoever reads it may stop the server at once.
void catchStopSignals();
// Returns once SIGTERM or SIGINT came, after `seconds`, or once `finished()` is true (asked ten
// times a second).
void serveUntilStopped(long seconds, const std::function<bool()>& finished);

}  // namespace loopback
