// The keychain's items file as the device holds it, opened with a key of its own: every account it
// lists is read, an item is added and removed again. Nothing may crash or hand out a value its seal
// does not vouch for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/Keychain.hpp"

namespace {
// The run's scratch folder, removed when the fuzzer exits.
struct KeychainScratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("nimbora-fuzz-keychain-" + std::to_string(::getpid()));
    KeychainScratch() {
        std::filesystem::create_directories(path);
        foundation::fileio::setFlushToDisk(false);
        foundation::setLogSink(foundation::LogChannel::systemLog, [](std::string_view) {});
    }
    ~KeychainScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& keychainFolder() {
    static const KeychainScratch scratch;
    return scratch.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& folder = keychainFolder();
    const auto items = folder / "keychain.json";
    {
        std::ofstream out(items, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The key stays from run to run, as a device's does.
    foundation::Keychain keychain(items, folder / "keychain.key");
    for (const auto& account : keychain.accounts()) (void)keychain.read(account);
    (void)keychain.read("fuzz", "service");
    if (keychain.add("fuzz.added", "value", "fuzz") == foundation::KeychainStatus::success) {
        auto read = keychain.read("fuzz.added", "fuzz");
        if (read.status != foundation::KeychainStatus::success || read.value != "value") std::abort();
        keychain.remove("fuzz.added", "fuzz");
    }
    return 0;
}
