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
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        auto made = std::filesystem::temp_directory_path() / ("nimbora-fuzz-defaults-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        foundation::fileio::setFlushToDisk(false);
        foundation::setLogSink(foundation::LogChannel::systemLog, [](std::string_view) {});
        return made;
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& preferences = folder();
    for (const auto& entry : std::filesystem::directory_iterator(preferences)) std::filesystem::remove_all(entry.path());
    {
        std::ofstream out(preferences / "fuzz.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    foundation::ProcessEnvironment environment;
    environment.preferencesDirectory = preferences;
    environment.bundleIdentifier = "fuzz";
    foundation::setEnvironment(environment);
    auto defaults = foundation::UserDefaults::standard();
    for (const auto& [key, value] : defaults->dictionaryRepresentation()) {
        defaults->objectForKey(key);
        defaults->stringForKey(key);
        defaults->dataForKey(key);
    }
    return 0;
}
