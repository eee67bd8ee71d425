#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"

namespace nimbora::testing {

// The bytes of a file ("" when it cannot be read).
inline std::string fileContents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder under the system's temporary folder, removed with everything in it when destroyed.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nimbora-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        path_ = pattern;
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A resources folder whose Info.json manifest is `info` (a JSON object's text): how a test names the
// app to the platform, as an installed app's bundle does.
class TemporaryBundle : public TemporaryDirectory {
public:
    explicit TemporaryBundle(const std::string& info) {
        std::ofstream(path() / "Info.json", std::ios::binary) << info;
    }
};

// A process environment whose folders all live in a temporary folder; the previous environment comes
// back when destroyed.
class TemporaryEnvironment {
public:
    TemporaryEnvironment() : previous_(foundation::environment()) {
        foundation::ProcessEnvironment env;
        env.deviceFolder = folder_.path();
        env.homeDirectory = folder_ / "home";
        env.preferencesDirectory = env.homeDirectory / "Library" / "Preferences";
        env.keychainFile = folder_ / "keychain" / "items.json";
        env.keychainKeyFile = folder_ / "keychain" / "device.key";
        env.appGroupContainers["group.test"] = folder_ / "group";
        env.bundleIdentifier = "app.test";
        std::filesystem::create_directories(env.preferencesDirectory);
        std::filesystem::create_directories(env.homeDirectory / "Documents");
        std::filesystem::create_directories(env.homeDirectory / "tmp");
        std::filesystem::create_directories(folder_ / "group");
        foundation::setEnvironment(env);
    }
    TemporaryEnvironment(const TemporaryEnvironment&) = delete;
    TemporaryEnvironment& operator=(const TemporaryEnvironment&) = delete;
    ~TemporaryEnvironment() { foundation::setEnvironment(previous_); }

    const TemporaryDirectory& folder() const { return folder_; }
    const foundation::ProcessEnvironment& environment() const { return foundation::environment(); }

private:
    TemporaryDirectory folder_;
    foundation::ProcessEnvironment previous_;
};

// Atomic writes flush to the disk while alive (test programs run without the flush).
class FlushingToDisk {
public:
    FlushingToDisk() : previous_(foundation::fileio::flushesToDisk()) { foundation::fileio::setFlushToDisk(true); }
    FlushingToDisk(const FlushingToDisk&) = delete;
    FlushingToDisk& operator=(const FlushingToDisk&) = delete;
    ~FlushingToDisk() { foundation::fileio::setFlushToDisk(previous_); }

private:
    bool previous_;
};

}  // namespace nimbora::testing
