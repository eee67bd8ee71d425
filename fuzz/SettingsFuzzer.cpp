// The build settings file, read as the app reads it at launch.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Net/BuildSettings.hpp"

namespace {
// The run's scratch file, removed when the fuzzer exits.
struct Scratch {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("nimbora-fuzz-settings-" + std::to_string(::getpid()) + ".json");
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Scratch scratch;
    const auto& file = scratch.path;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        auto settings = net::BuildSettings::load(file);
        settings.description();
        settings.value("backendBaseURL");
    } catch (const foundation::Error&) {
    }
    return 0;
}
