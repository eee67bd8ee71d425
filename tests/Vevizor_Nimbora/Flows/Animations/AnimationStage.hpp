#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Support/LoopbackServer.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor::testing {

// A test device whose build settings point the animation storage at a loopback server.
struct AnimationStage : ShellStage {
    nimbora::testing::LoopbackServer server;

    AnimationStage() {}
    ~AnimationStage() { net::BuildSettings::setShared(nullptr); }

    // Serves `answer` for the animation's remote file (its capitalised name), then starts the server.
    void serve(const std::string& name, nimbora::testing::LoopbackServer::Answer answer) {
        server.answer("GET", "/animations/" + name, std::move(answer));
    }
    // `settings`: build settings beside the storage's address (the fetch's bounds).
    void start(std::map<std::string, std::string> settings = {}) {
        server.start();
        settings[SettingKey::animationStorageBaseURL] = server.url("");
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::move(settings)));
    }
    size_t requestsFor(const std::string& name) {
        size_t count = 0;
        for (const auto& request : server.requests())
            if (request.path == "/animations/" + name) ++count;
        return count;
    }
    // The bytes of a real short clip (H.264 in MP4 by default), as the storage serves one.
    static std::string clip(const mediafixtures::ClipSettings& settings = {}) {
        nimbora::testing::TemporaryDirectory folder;
        mediafixtures::writeClip(folder / "clip.mp4", settings);
        return nimbora::testing::fileContents(folder / "clip.mp4");
    }
    // The animation's clip in the caches, as a finished download leaves it.
    static void cache(Animation animation) {
        const std::filesystem::path file = localVideoURL(animation).path();
        std::filesystem::create_directories(file.parent_path());
        const auto bytes = clip();
        foundation::fileio::writeFile(file, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // Pumps main until `done` holds; false after a few seconds of real time (the transfer is real).
    static bool waitFor(const std::function<bool()>& done) { return foundation::RunLoop::main().runUntil(done, 10); }
};

}  // namespace vevizor::testing
