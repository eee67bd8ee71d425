#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "Platform/Foundation/URL.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace nimbora::testing {

// Clips written once per test program into one temporary folder, by name.
inline std::filesystem::path mediaClip(const std::string& name, const mediafixtures::ClipSettings& settings) {
    static TemporaryDirectory folder;
    static std::mutex mutex;
    static std::map<std::string, std::filesystem::path> written;
    std::lock_guard lock(mutex);
    auto found = written.find(name);
    if (found != written.end()) return found->second;
    std::filesystem::path path = folder / name;
    mediafixtures::writeClip(path, settings);
    return written[name] = path;
}

inline foundation::URL mediaClipURL(const std::string& name, const mediafixtures::ClipSettings& settings) {
    return foundation::URL::fileURL(mediaClip(name, settings));
}

// Two seconds of 30 fps H.264 video, 64 × 48, no audio.
inline mediafixtures::ClipSettings plainClip() {
    mediafixtures::ClipSettings settings;
    settings.duration = 2;
    return settings;
}

}  // namespace nimbora::testing
