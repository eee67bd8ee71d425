// The build settings file, read as the app reads it at launch.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Net/BuildSettings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto file =
        std::filesystem::temp_directory_path() / ("nimbora-fuzz-settings-" + std::to_string(::getpid()) + ".json");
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
