// A bundle's Info.json and strings table, read through the bundle as every process reads its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Bundle.hpp"

namespace {
// The run's scratch bundle, removed when the fuzzer exits.
struct ScratchBundle {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nimbora-fuzz-bundle-" + std::to_string(::getpid()));
    ScratchBundle() { std::filesystem::create_directories(folder / "en.lproj"); }
    ~ScratchBundle() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void writeScratch(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchBundle scratch;
    // The same bytes as both: the manifest's JSON and the table's own syntax.
    writeScratch(scratch.folder / "Info.json", data, size);
    writeScratch(scratch.folder / "en.lproj" / "Localizable.strings", data, size);
    auto bundle = foundation::Bundle::make(scratch.folder);
    if (!bundle) return 0;
    (void)bundle->object("bundleIdentifier");
    (void)bundle->object("appGroups");
    (void)bundle->shortVersion();
    (void)bundle->localizedString("main.used", "fallback");
    (void)foundation::parseStringsTable(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
