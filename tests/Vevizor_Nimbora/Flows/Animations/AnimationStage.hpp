#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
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
    void start() {
        server.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
            std::map<std::string, std::string>{{SettingKey::animationStorageBaseURL, server.url("")}}));
    }
    size_t requestsFor(const std::string& name) {
        size_t count = 0;
        for (const auto& request : server.requests())
            if (request.path == "/animations/" + name) ++count;
        return count;
    }
    // Pumps main until `done` holds; false after a few seconds of real time (the transfer is real).
    static bool waitFor(const std::function<bool()>& done) { return foundation::RunLoop::main().runUntil(done, 10); }
};

}  // namespace vevizor::testing
