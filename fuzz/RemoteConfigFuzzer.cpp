// The remote configuration's stored state as a launch finds it (the active values and the last fetch
// time), read by the configuration client; every value it holds is read as the app reads values: as
// text, number, flag and JSON.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Services/RemoteConfig.hpp"

namespace {
// The run's scratch home, removed when the fuzzer exits.
struct RemoteConfigScratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("nimbora-fuzz-remote-config-" + std::to_string(::getpid()));
    RemoteConfigScratch() {
        std::filesystem::create_directories(path / "Library" / "Services");
        foundation::fileio::setFlushToDisk(false);
        foundation::setLogSink(foundation::LogChannel::systemLog, [](std::string_view) {});
    }
    ~RemoteConfigScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& remoteConfigHome() {
    static const RemoteConfigScratch scratch;
    return scratch.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& home = remoteConfigHome();
    {
        std::ofstream out(home / "Library" / "Services" / "remoteConfig.state.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    foundation::ProcessEnvironment environment;
    environment.homeDirectory = home;
    environment.bundleIdentifier = "fuzz";
    foundation::setEnvironment(environment);
    sdk::RemoteConfig config;
    for (const auto& key : config.allKeys(sdk::RemoteConfigSource::remote)) {
        auto value = config.configValue(key);
        (void)value.numberValue();
        (void)value.boolValue();
        (void)value.jsonValue();
    }
    (void)config.lastFetchTime();
    return 0;
}
