#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/JWT.hpp"
#include "Tools/BackendLoopbackServer/BackendLoopbackServer.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "tests/Support/ChildProcess.hpp"

namespace vevizor {
namespace accountkills {

// The identity token the system's Sign in with Apple sheet gives: a JWT naming the Apple account.
std::string identityToken(const std::string& subject) {
    return net::base64URLEncode(R"({"alg":"none"})") + "." +
           net::base64URLEncode(nlohmann::json{{"sub", subject}, {"email", subject + "@relay.example"}}.dump()) + ".";
}

// Runs main until the stream ends or gives its first value; its error, if it failed.
template <class T>
std::exception_ptr finish(const rx::Observable<T>& stream) {
    struct Outcome {
        bool ended = false;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto subscription = stream.take(1).subscribe([outcome](const T&) { outcome->ended = true; },
                                                 [outcome](std::exception_ptr error) {
                                                     outcome->error = error;
                                                     outcome->ended = true;
                                                 },
                                                 [outcome] { outcome->ended = true; });
    // The backend answers in real time, from this process's server thread.
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return outcome->ended; }, 20)) << "the stream did not end";
    subscription.dispose();
    return outcome->error;
}

// One account change the backend makes: what is in place before it, and the change as the app asks
// for it (the onboarding's Sign in with Apple, the settings' deletion).
struct Change {
    const char* name;
    std::function<void(const std::string& identity)> before;
    std::function<void(const std::string& identity)> change;
};

void signIn(const std::string& identity) {
    DefaultStorage::shared()->setAppleIDIdentityToken(identity);
    EXPECT_FALSE(finish(API().signInApple(identity).asObservable()));
}

void deleteAccount(const std::string& identity) {
    auto refresh = DefaultStorage::shared()->apiJwtRefresh();
    ASSERT_TRUE(refresh);
    EXPECT_FALSE(finish(API().signOutApple(identity, *refresh)));
}

const std::vector<Change>& changes() {
    static const std::vector<Change> all{
        {"Sign in with Apple", [](const std::string&) {}, signIn},
        {"account deletion", signIn, deleteAccount},
    };
    return all;
}

// A kill -9 at any moment of an account change the backend makes, the moment after the backend's
// answer above all, where the backend has changed and the app has stored nothing: the next launch
// holds a session the backend knows, flagged as an account exactly when it is the Apple account's,
// and what the person does next (sign in, or delete the account) goes through. Each of the change's
// writes is tried in turn as the moment of the kill, in a child process; the backend is this
// process's stand-in, which lives on through the kill as a backend does.
class AccountKillTests : public ::testing::Test {
protected:
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    loopback::BackendLoopbackServer backend;

    void SetUp() override { backend.start(); }
    void TearDown() override {
        backend.stop();
        net::BuildSettings::setShared(nullptr);
    }
    static void pointAt(const std::string& url) {
        net::BuildSettings::setShared(
            std::make_shared<const net::BuildSettings>(std::map<std::string, std::string>{{"backendBaseURL", url}}));
    }
    // A launch of the app on the stores as they are on disk: the device's backend user put in place,
    // and a sign-up the launch's refresh leads to finished.
    static std::shared_ptr<DefaultStorage> launch() {
        foundation::setEnvironment(foundation::environment());
        auto storage = DefaultStorage::shared();
        finish(DeviceService::shared()->authorize());
        foundation::RunLoop::main().runUntil(
            [&] { return storage->apiJwtRefresh() && foundation::UserDefaults::standard()->boolForKey("isRefreshedJwtAuth"); },
            20);
        return storage;
    }
};

TEST_F(AccountKillTests, TheNextLaunchFindsTheAccountAsTheBackendHasIt) {
    if (auto argument = nimbora::testing::childArgument()) {
        std::istringstream words(*argument);
        size_t index = 0;
        int step = 0;
        std::string identity, url;
        words >> index >> step >> identity >> url;
        pointAt(url);
        auto storage = DefaultStorage::shared();
        nimbora::testing::killAtFileWrite(step);
        changes().at(index).change(identity);
        storage->defaults()->synchronize();
        ::_exit(3);  // every write done before the step
    }
    pointAt(backend.url(""));
    for (size_t index = 0; index < changes().size(); ++index) {
        const auto& change = changes()[index];
        int kills = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(change.name) + ", killed at write " + std::to_string(step));
            const std::string identity = identityToken("apple-" + std::to_string(index) + "-" + std::to_string(step));
            {
                // A phone with the device's backend user, and what the change starts from.
                auto storage = launch();
                storage->saveTokens(std::nullopt);
                storage->setAppleIDIdentityToken(std::nullopt);
                foundation::UserDefaults::standard()->set(foundation::Value(false), "isRefreshedJwtAuth");
                storage = launch();
                ASSERT_TRUE(storage->apiJwtRefresh());
                change.before(identity);
                ASSERT_TRUE(storage->defaults()->synchronize());
            }
            foundation::RunLoop::main().runUntilIdle();
            const int status = nimbora::testing::runChild(std::to_string(index) + " " + std::to_string(step) + " " +
                                                          identity + " " + backend.url(""));
            const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 3;
            ASSERT_TRUE(completed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;

            auto storage = launch();
            const bool account = storage->isUserAccount();
            auto access = storage->apiJwtToken();
            ASSERT_TRUE(access) << "the launch left the device without a session";
            const bool applesSession = !net::JWT::decode(*access).stringClaim("email").value_or("").empty();
            EXPECT_EQ(account, applesSession) << "the account flag and the session it holds disagree";
            EXPECT_FALSE(finish(API().refresh())) << "the backend does not know the session the app holds";
            // What the person does next goes through.
            if (account) {
                deleteAccount(identity);
                EXPECT_FALSE(storage->isUserAccount()) << "the listed account cannot be deleted";
            } else {
                signIn(identity);
                EXPECT_TRUE(storage->isUserAccount()) << "the account cannot be made again";
            }
            if (completed) break;
            ++kills;
        }
        EXPECT_GE(kills, 2) << change.name << ": the change writes at several steps";
    }
}

}  // namespace accountkills
}  // namespace vevizor
