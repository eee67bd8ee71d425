#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/JWT.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Support/LoopbackServer.hpp"

namespace vevizor::testing {

// What a stream delivered, collected on main.
template <class T>
struct Outcome {
    std::vector<T> values;
    std::exception_ptr error;
    bool completed = false;
    bool ended() const { return error || completed; }
    std::string errorText() const { return error ? foundation::localizedDescription(error) : ""; }
};

// A device on the manual clock, a loopback server for the backend and Gmail, and the build settings
// pointing at it. The debug console is captured so tests can read what was logged.
class BackendFixture : public ::testing::Test {
protected:
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    nimbora::testing::LoopbackServer server;
    foundation::LogCapture console{foundation::LogChannel::debugConsole};
    std::shared_ptr<foundation::UserDefaults> defaults = foundation::UserDefaults::standard();
    std::shared_ptr<DefaultStorage> storage = DefaultStorage::shared();

    void TearDown() override {
        server.stop();
        net::BuildSettings::setShared(nullptr);
    }

    // Starts the server (add routes first) and points the hosts at it.
    void start() {
        server.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{
            {"backendBaseURL", server.url("")},
            {"gmailUsersBaseURL", server.url("/gmail/v1/users")},
            {"googleAPIsRootURL", server.url("")},
            {"mailFallbackDomain", "gmail.com"},
        }));
    }

    static std::string jwt(const nlohmann::json& claims) {
        return net::base64URLEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + net::base64URLEncode(claims.dump()) +
               ".c2lnbmF0dXJl";
    }
    static std::string tokenBody(const std::string& token, const std::string& refresh) {
        return nlohmann::json{{"token", token}, {"refresh", refresh}}.dump();
    }

    template <class T>
    std::shared_ptr<Outcome<T>> collect(const rx::Observable<T>& stream, rx::DisposeBag& bag) {
        auto outcome = std::make_shared<Outcome<T>>();
        stream
            .subscribe([outcome](const T& value) { outcome->values.push_back(value); },
                       [outcome](std::exception_ptr error) { outcome->error = error; },
                       [outcome] { outcome->completed = true; })
            .disposed(bag);
        return outcome;
    }
    // Waits (pumping main) until the stream ended, or gave a value when `firstValue`.
    template <class T>
    std::shared_ptr<Outcome<T>> await(const rx::Observable<T>& stream, bool firstValue = false) {
        auto outcome = collect(stream, bag);
        bool done = foundation::RunLoop::main().runUntil(
            [&] { return outcome->ended() || (firstValue && !outcome->values.empty()); }, 20);
        EXPECT_TRUE(done) << "the stream did not end";
        return outcome;
    }
    template <class T>
    std::shared_ptr<Outcome<T>> await(const rx::Single<T>& single) {
        return await(single.asObservable());
    }

    // Every line of the debug console, for checks that no secret was written.
    bool consoleContains(const std::string& text) const {
        for (const auto& line : console.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    size_t requestsTo(const std::string& path) const {
        size_t count = 0;
        for (const auto& request : server.requests()) count += request.path == path;
        return count;
    }

    rx::DisposeBag bag;
};

}  // namespace vevizor::testing
