#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Net/NetError.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using Answer = nimbora::testing::LoopbackServer::Answer;

class JWTAuthPluginTests : public testing::BackendFixture {
protected:
    const std::string oldAccess = jwt({{"internalId", "old"}});
    const std::string newAccess = jwt({{"internalId", "new"}});

    void signedIn() {
        storage->setApiJwtToken(oldAccess);
        storage->setApiJwtRefresh("refresh-old");
        defaults->set(foundation::Value(true), "isRefreshedJwtAuth");
    }

    struct Sent {
        std::optional<net::Result> result;
        size_t handlingSeen = 0;  // turns on which the plug-in was handling a 401
        size_t mainTurned = 0;    // of those, the turns on which main ran a posted task
    };
    // Sends a request through the facade's backend provider and waits for what its caller gets. Once
    // `held()` says the request the plug-in waits for will not be answered and the plug-in's wait is on
    // the clock, the manual clock moves past the whole wait; held answers are released only when the
    // server stops, so neither the machine's speed nor real time decides the outcome.
    static Sent send(API& api, const VevizorEndpoint& target = VevizorEndpoint::registerPush("ab12"),
                     const std::function<bool()>& held = [] { return false; }) {
        auto clock = std::static_pointer_cast<foundation::ManualClock>(foundation::Clock::currentShared());
        auto result = std::make_shared<std::optional<net::Result>>();
        auto mutex = std::make_shared<std::mutex>();
        api.provider().request(target, [result, mutex](const net::Result& value) {
            std::lock_guard lock(*mutex);
            *result = value;
        });
        auto done = [&] {
            std::lock_guard lock(*mutex);
            return result->has_value();
        };
        Sent sent;
        for (int step = 0; step < 400 && !done(); ++step) {
            foundation::RunLoop::main().runUntil(done, 0.05);
            if (done() || !api.authPlugin()->isHandling()) continue;
            ++sent.handlingSeen;
            bool turned = false;
            foundation::DispatchQueue::main()->async([&turned] { turned = true; });
            sent.mainTurned += foundation::RunLoop::main().runUntil([&] { return turned; }, 5);
            if (!done() && held() && clock->deadlines().pendingCount() > 0)
                clock->advance(jwtauth::waitLimit);
        }
        std::lock_guard lock(*mutex);
        sent.result = *result;
        return sent;
    }
};

// What the caller of a guarded request gets when the backend answers it with 401, per refresh outcome.
TEST_F(JWTAuthPluginTests, FailureTable) {
    struct Row {
        std::string name;
        bool refreshStored = true;
        std::vector<Answer> refresh;  // answers of POST /v3/refresh
        std::vector<Answer> user;     // answers of PUT /v3/user
        // The caller's result: a status, or else a kind of error.
        std::optional<int64_t> status;
        std::optional<net::NetError::Kind> error;
        bool tokensKept = true;
        bool tokensRenewed = false;
        size_t signUps = 0;
    };
    const Answer unauthorized = Answer::json(401, R"({"error":"expired"})");
    // Held until the row's server stops: the plug-in's wait always runs out first.
    constexpr double heldSeconds = 24 * 3600;
    const std::vector<Row> rows{
        {"no refresh token", false, {}, {unauthorized}, 401},
        {"refresh times out",
         true,
         {Answer::slow(heldSeconds, Answer::json(200, tokenBody(newAccess, "refresh-new")))},
         {unauthorized},
         401},
        {"refresh fails in transport",
         true,
         {Answer::dropped()},
         {unauthorized},
         std::nullopt,
         net::NetError::Kind::underlying},
        {"refresh rejected 401", true, {Answer::json(401, "{}")}, {unauthorized}, 401, std::nullopt, false},
        {"refresh rejected 402", true, {Answer::json(402, "{}")}, {unauthorized}, 402, std::nullopt, false},
        {"refresh rejected 403",
         true,
         {Answer::json(403, "{}")},
         {unauthorized},
         403,
         std::nullopt,
         false,
         false,
         1},
        {"refresh answers no token pair",
         true,
         {Answer::json(200, R"({"token":")" + newAccess + R"("})")},
         {unauthorized},
         std::nullopt,
         net::NetError::Kind::jsonMapping},
        {"repeated request answers",
         true,
         {Answer::json(200, tokenBody(newAccess, "refresh-new"))},
         {unauthorized, Answer::json(200, "{}")},
         200,
         std::nullopt,
         true,
         true},
        {"repeated request answers 401 again",
         true,
         {Answer::json(200, tokenBody(newAccess, "refresh-new"))},
         {unauthorized, unauthorized},
         401,
         std::nullopt,
         true,
         true},
        {"repeated request times out",
         true,
         {Answer::json(200, tokenBody(newAccess, "refresh-new"))},
         {unauthorized, Answer::slow(heldSeconds, Answer::json(200, "{}"))},
         401,
         std::nullopt,
         true,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        device::TestDevice rowDevice(device::TestDevice::Options{.manualClock = true});
        nimbora::testing::LoopbackServer rowServer;
        for (const auto& answer : row.refresh) rowServer.answer("POST", "/v3/refresh", answer);
        for (const auto& answer : row.user) rowServer.answer("PUT", "/v3/user", answer);
        rowServer.answer("POST", "/v3/signup", Answer::json(200, tokenBody(jwt({{"internalId", "again"}}), "refresh-again")));
        rowServer.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
            std::map<std::string, std::string>{{"backendBaseURL", rowServer.url("")}}));
        auto rowStorage = DefaultStorage::shared();
        auto rowDefaults = foundation::UserDefaults::standard();
        rowStorage->setApiJwtToken(oldAccess);
        if (row.refreshStored) rowStorage->setApiJwtRefresh("refresh-old");
        rowDefaults->set(foundation::Value(true), "isRefreshedJwtAuth");
        foundation::LogCapture log;

        API api;
        // The held answers: the refresh, or the repeated request once the new tokens are in.
        auto held = [&] {
            if (row.name == "refresh times out") return true;
            return row.name == "repeated request times out" && rowStorage->apiJwtRefresh() == "refresh-new";
        };
        auto sent = send(api, VevizorEndpoint::registerPush("ab12"), held);
        ASSERT_TRUE(sent.result);
        // While the plug-in waits for the refresh, main keeps turning.
        EXPECT_EQ(sent.mainTurned, sent.handlingSeen);
        if (row.name.find("times out") != std::string::npos) {
            EXPECT_GT(sent.handlingSeen, 0u);
        }
        const auto& outcome = *sent.result;
        if (row.status) {
            ASSERT_TRUE(outcome.response()) << outcome.error()->localizedDescription();
            EXPECT_EQ(outcome.response()->statusCode, *row.status);
        } else {
            ASSERT_TRUE(outcome.error());
            EXPECT_EQ(outcome.error()->kind(), *row.error);
        }
        if (row.tokensRenewed) {
            EXPECT_EQ(rowStorage->apiJwtToken(), newAccess);
            EXPECT_EQ(rowStorage->apiJwtRefresh(), "refresh-new");
            // The repeated request went out with the token just stored.
            auto requests = rowServer.requests();
            if (row.status == 200) {
                EXPECT_EQ(requests.back().headers.find("Authorization")->second, "Bearer " + newAccess);
            }
        } else if (row.tokensKept) {
            EXPECT_EQ(rowStorage->apiJwtToken(), oldAccess);
            EXPECT_TRUE(rowDefaults->boolForKey("isRefreshedJwtAuth"));
        } else if (row.signUps == 0) {
            EXPECT_EQ(rowStorage->apiJwtToken(), std::nullopt);
            EXPECT_EQ(rowStorage->apiJwtRefresh(), std::nullopt);
            EXPECT_FALSE(rowDefaults->boolForKey("isRefreshedJwtAuth"));
        }
        if (row.signUps) {
            // A 403 means the backend forgot the user: the device signs up anew.
            EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return rowStorage->apiJwtRefresh() == "refresh-again"; }, 10));
        }
        size_t signUps = 0;
        for (const auto& request : rowServer.requests()) signUps += request.path == "/v3/signup";
        EXPECT_EQ(signUps, row.signUps);
        EXPECT_FALSE(api.authPlugin()->isHandling());
        for (const auto& secret : {oldAccess, newAccess, std::string("refresh-old"), std::string("refresh-new")})
            for (const auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        rowServer.stop();
        net::BuildSettings::setShared(nullptr);
    }
}

// Only a 401 of a request that needs the token starts a refresh, and every handling ends idle.
TEST_F(JWTAuthPluginTests, WhatStartsARefresh) {
    server.answer("PUT", "/v3/user", Answer::json(403, "{}"));
    server.answer("POST", "/v3/signup", Answer::json(401, "{}"));
    server.answer("POST", "/v3/refresh", Answer::json(200, tokenBody(newAccess, "refresh-new")));
    start();
    signedIn();
    API api;
    EXPECT_EQ(send(api).result->response()->statusCode, 403);
    EXPECT_EQ(send(api, VevizorEndpoint::signUp()).result->response()->statusCode, 401);
    EXPECT_EQ(requestsTo("/v3/refresh"), 0u);
    EXPECT_EQ(storage->apiJwtToken(), oldAccess);
}

TEST_F(JWTAuthPluginTests, BearerHeaderIsAppendedAndALaterRefreshRunsAgain) {
    server.answer("PUT", "/v3/user", Answer::json(401, "{}"));
    server.answer("PUT", "/v3/user", Answer::json(200, "{}"));
    server.answer("PUT", "/v3/user", Answer::json(401, "{}"));
    server.answer("PUT", "/v3/user", Answer::json(200, "{}"));
    server.answer("POST", "/v3/refresh", Answer::json(200, tokenBody(newAccess, "refresh-new")));
    start();
    storage->setApiJwtRefresh("refresh-old");  // no access token: the first request carries none
    API api;
    EXPECT_EQ(send(api).result->response()->statusCode, 200);
    EXPECT_EQ(send(api).result->response()->statusCode, 200);  // handled again: the flag was cleared
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].headers.count("Authorization"), 0u);
    EXPECT_EQ(requests[1].path, "/v3/refresh");
    EXPECT_EQ(requests[1].headers.count("Authorization"), 0u);
    EXPECT_EQ(requests[2].headers.find("Authorization")->second, "Bearer " + newAccess);
    EXPECT_EQ(requests[4].headers.find("Authorization")->second, "Bearer " + newAccess);
    EXPECT_TRUE(consoleContains("JWTAuthPlugin: JWT rejected (401)"));
    EXPECT_TRUE(consoleContains("JWTAuthPlugin: Tokens updated"));
}

// A facade made for one request and let go once it has its answer (as every resolution of the API
// service makes one): the new sign-up its rejected refresh (403) started still runs to its end.
TEST_F(JWTAuthPluginTests, TheSignUpAfterA403OutlivesTheFacadeThatStartedIt) {
    server.answer("PUT", "/v3/user", Answer::json(401, "{}"));
    server.answer("POST", "/v3/refresh", Answer::json(403, "{}"));
    std::atomic<int> signUps{0};
    const std::string body = tokenBody(jwt({{"internalId", "again"}}), "refresh-again");
    server.routes().Post("/v3/signup", [&](const httplib::Request&, httplib::Response& response) {
        ++signUps;
        server.waitForRelease(24 * 3600);  // until the facade is gone
        response.set_content(body, "application/json");
    });
    start();
    signedIn();
    {
        API api;
        EXPECT_EQ(send(api).result->response()->statusCode, 403);
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return signUps == 1; }, 10));
    }
    server.release();
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return storage->apiJwtRefresh() == "refresh-again"; }, 10));
    EXPECT_TRUE(defaults->boolForKey("isRefreshedJwtAuth"));
    EXPECT_EQ(signUps, 1);
}

// New tokens the keychain refuses to keep: the caller gets the first answer, nothing is repeated with
// tokens that were not kept, the flag says nothing new, and the plug-in is idle again.
TEST_F(JWTAuthPluginTests, RenewedTokensThatCannotBeKeptHandBackTheFirstAnswer) {
    server.answer("PUT", "/v3/user", Answer::json(401, "{}"));
    server.answer("PUT", "/v3/user", Answer::json(200, "{}"));
    server.answer("POST", "/v3/refresh", Answer::json(200, tokenBody(newAccess, "refresh-new")));
    start();
    signedIn();
    defaults->set(foundation::Value(false), "isRefreshedJwtAuth");
    API api;
    Sent sent;
    {
        foundation::Keychain::FailureScope faults;
        foundation::Keychain::injectFailure(foundation::KeychainOperation::write, "apiJwtRefresh");
        sent = send(api);
    }
    ASSERT_TRUE(sent.result && sent.result->response());
    EXPECT_EQ(sent.result->response()->statusCode, 401);
    EXPECT_EQ(requestsTo("/v3/user"), 1u);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-old");
    EXPECT_FALSE(defaults->boolForKey("isRefreshedJwtAuth"));
    EXPECT_FALSE(api.authPlugin()->isHandling());
    // The next 401 is handled as usual.
    EXPECT_EQ(send(api).result->response()->statusCode, 200);
}

TEST(JWTAuthPluginUnitTests, PrepareAddsToAnExistingHeaderAndQuietModePrintsNothing) {
    using Plugin = JWTAuthPlugin<APIJWTTokenType, VevizorEndpoint, VevizorEndpoint>;
    foundation::LogCapture log;
    auto plugin = Plugin::make(false, [] { return std::optional<std::string>("t1"); },
                               [] { return std::optional<std::string>(); }, [](const APIJWTTokenType&) {},
                               [](const net::Result&) {});
    foundation::URLRequest request("http://127.0.0.1:1/v3/user");
    request.setValue("Bearer earlier", "Authorization");
    auto prepared = plugin->prepare(request, VevizorEndpoint::registerPush("x"));
    EXPECT_EQ(prepared.value("Authorization"), "Bearer earlier, Bearer t1");
    EXPECT_FALSE(plugin->prepare(foundation::URLRequest("http://127.0.0.1:1/v3/signup"), VevizorEndpoint::signUp())
                     .value("Authorization"));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace vevizor
