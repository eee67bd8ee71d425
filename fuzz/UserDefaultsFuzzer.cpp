// The user-defaults file as a launch finds it: whatever is on disk is read into a suite.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace {
// The run's scratch folder, removed when the fuzzer exits.
struct Scratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("nimbora-fuzz-defaults-" + std::to_string(::getpid()));
    // Runs once per process, on the first call of folder(), so these settings are in place before
    // a suite is opened.
    Scratch() {
        std::filesystem::create_directories(path);
        foundation::fileio::setFlushToDisk(false);
        foundation::setLogSink(foundation::LogChannel::systemLog, [](std::string_view) {});
    }
    // The error_code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would terminate the process.
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& folder() {
    static const Scratch scratch;
    return scratch.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& preferences = folder();
    // Empties the folder first, so that a run depends on its own input and not on files an earlier
    // run left.
    for (const auto& entry : std::filesystem::directory_iterator(preferences)) std::filesystem::remove_all(entry.path());
    {
        // The enclosing block closes the stream, which flushes the bytes to disk before the
        // defaults are read.
        std::ofstream out(preferences / "fuzz.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    foundation::ProcessEnvironment environment;
    environment.preferencesDirectory = preferences;
    // Same name as the stem of fuzz.json written above.
    environment.bundleIdentifier = "fuzz";
    foundation::setEnvironment(environment);
    auto defaults = foundation::UserDefaults::standard();
    // Each key is asked for in three forms, whatever type its value was stored with.
    for (const auto& [key, value] : defaults->dictionaryRepresentation()) {
        defaults->objectForKey(key);
        defaults->stringForKey(key);
        defaults->dataForKey(key);
    }
    return 0;
}
