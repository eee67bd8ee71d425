/*
 * Runs DeviceService::authorize() against a loopback HTTP server and checks which endpoint it
 * calls, what it leaves in storage and defaults, and what reaches analytics. A stored refresh
 * token together with the isRefreshedJwtAuth flag leads to /v3/refresh; without the token the
 * device signs up at /v3/signup. Success delivers one value and leaves the stream open, while
 * failure ends it with an error. The fixture tests register answers before start() and seed tokens
 * and flags after it. The two table-style tests give each row its own device and server and point
 * the shared BuildSettings at that server before the API is built.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Net/Cancellable.hpp"
#include "Platform/Net/Transport.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using Answer = nimbora::testing::LoopbackServer::Answer;

// Keeps what handleAuthorizedUser receives and ignores the other calls, so the size of users shows
// whether a backend user was announced: one entry after a sign-up, none after a refresh or a
// failure.
struct RecordingAnalytics : AnalyticsServiceProtocol {
    std::vector<AuthorizationUserInfo> users;
    void application(const std::shared_ptr<foundation::Object>&, const foundation::Value::Dictionary&) override {}
    void setUserIdentity(const AuthorizationUserInfo&) override {}
    void handleAuthorizedUser(const AuthorizationUserInfo& info) override { users.push_back(info); }
    void setUserProperty(UserProperty, const foundation::Value&) override {}
    void incrementUserProperty(UserProperty) override {}
};

class DeviceServiceTests : public testing::BackendFixture {
protected:
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    // Builds a new service and API on each call but reuses the fixture's storage and analytics, so
    // two calls in one test behave like two launches over the same saved state. The caller holds
    // the sole reference made here; in await(service()->authorize(), true) the temporary lives
    // until the full expression ends, which covers the wait.
    std::shared_ptr<DeviceService> service() {
        return DeviceService::make(std::make_shared<API>(), storage, analytics);
    }
    // The four claims appear in the same order as the fields of the AuthorizationUserInfo that the
    // sign-up test expects.
    const std::string claims = jwt({{"internalId", "backend-7"},
                                    {"email", "a@b.c"},
                                    {"fullName", "Ann"},
                                    {"created_at", "2024-01-02T03:04:05.000+0000"}});
};

TEST_F(DeviceServiceTests, FirstLaunchSignsUpAndKeepsTheSentIdentifier) {
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(claims, "refresh-1")));
    start();
    auto first = await(service()->authorize(), true);
    ASSERT_EQ(first->values.size(), 1u) << first->errorText();
    // Drains the run loop first, so that a completion queued behind the value would have arrived
    // before ended() is checked.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(first->ended()) << "one value, and no completion after it";
    // The stored id is compared with the uuid in the request body itself, because the backend
    // knows the device by what was sent. at(0) throws if no request was recorded, which fails the
    // test.
    auto sent = nlohmann::json::parse(server.requests().at(0).body);
    EXPECT_EQ(storage->userId(), sent["uuid"].get<std::string>());
    ASSERT_EQ(analytics->users.size(), 1u);
    EXPECT_EQ(analytics->users[0], (AuthorizationUserInfo{"backend-7", "a@b.c", "Ann", "2024-01-02T03:04:05.000+0000"}));
    // Sign-up turns the flag on; with the stored refresh token it makes the following launch
    // refresh instead of signing up again.
    EXPECT_TRUE(defaults->boolForKey("isRefreshedJwtAuth"));
}

// The device's own service, as the launch and the token plug-in reach it: the backend user it puts
// in place reaches the analytics identity, with the first launch's events.
TEST_F(DeviceServiceTests, TheSharedServiceHandsTheNewUserToAnalytics) {
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(claims, "refresh-1")));
    start();
    auto first = await(DeviceService::shared()->authorize(), true);
    ASSERT_EQ(first->values.size(), 1u) << first->errorText();
    // The shared service is not given the recording analytics, so the result is read from the SDK
    // singletons instead.
    EXPECT_EQ(sdk::Amplitude::instance()->userId(), std::optional<std::string>("backend-7"));
    EXPECT_EQ(sdk::AppsFlyer::shared()->customerUserID(), std::optional<std::string>("backend-7"));
    std::vector<std::string> events;
    // The log can hold other kinds of call, so logEvent entries are picked out first. The vector
    // comparison then fixes both the order and the absence of further events.
    for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
        if (call.call == "logEvent") events.push_back(call.arguments["name"].get<std::string>());
    EXPECT_EQ(events, (std::vector<std::string>{"first_launch", "app_launch"}));
    EXPECT_FALSE(storage->isFirstLaunch());
    EXPECT_TRUE(defaults->boolForKey("isForNewUser"));
}

TEST_F(DeviceServiceTests, LaterLaunchesRefresh) {
    server.answer("POST", "/v3/refresh", Answer::json(200, tokenBody(claims, "refresh-2")));
    start();
    // Both conditions for a refresh are set: a stored token and the flag. The answer carries a
    // different token, so finding "refresh-2" afterwards proves that the new one replaced
    // "refresh-1".
    storage->setApiJwtRefresh("refresh-1");
    defaults->set(foundation::Value(true), "isRefreshedJwtAuth");
    auto outcome = await(service()->authorize(), true);
    EXPECT_EQ(outcome->values.size(), 1u);
    EXPECT_EQ(requestsTo("/v3/signup"), 0u);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-2");
    // A refresh renews the session of a user already in place, so nothing is announced.
    EXPECT_TRUE(analytics->users.empty());
}

// Every way the backend user cannot be put in place ends the wait with an error.
TEST_F(DeviceServiceTests, FailuresEndWithAnError) {
    struct Row {
        std::string name;
        // When true, the row starts with a refresh token and the flag set, as on a later launch.
        bool refreshed;
        Answer answer;
        // Expected number of sign-up requests. A value of 1 also rules out a retry, and the 0 of
        // the refresh row shows that a failed refresh does not fall back to creating a new user.
        size_t signUps;
    };
    const std::vector<Row> rows{
        {"sign-up without connection", false, Answer::dropped(), 1},
        {"sign-up with a token that is no JWT", false, Answer::json(200, tokenBody("not-a-jwt", "r")), 1},
        {"sign-up answered with no token pair", false, Answer::json(500, "{}"), 1},
        {"refresh answered 500", true, Answer::json(500, "{}"), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        device::TestDevice rowDevice(device::TestDevice::Options{.manualClock = true});
        nimbora::testing::LoopbackServer rowServer;
        // Both endpoints give the same failure, so a call to the wrong one would still end with an
        // error and would show up in the sign-up count.
        rowServer.answer("POST", "/v3/signup", row.answer);
        rowServer.answer("POST", "/v3/refresh", row.answer);
        rowServer.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
            std::map<std::string, std::string>{{"backendBaseURL", rowServer.url("")}}));
        // Storage is looked up after the row's own device has been created, and the fixture's
        // storage member is not used here.
        auto rowStorage = DefaultStorage::shared();
        if (row.refreshed) {
            rowStorage->setApiJwtRefresh("refresh-1");
            foundation::UserDefaults::standard()->set(foundation::Value(true), "isRefreshedJwtAuth");
        }
        auto rowAnalytics = std::make_shared<RecordingAnalytics>();
        auto rowService = DeviceService::make(std::make_shared<API>(), rowStorage, rowAnalytics);
        auto outcome = await(rowService->authorize(), true);
        EXPECT_TRUE(outcome->error);
        EXPECT_TRUE(outcome->values.empty());
        EXPECT_TRUE(rowAnalytics->users.empty());
        size_t signUps = 0;
        // Each comparison adds 1 or 0, so the sum is the number of sign-up requests.
        for (const auto& request : rowServer.requests()) signUps += request.path == "/v3/signup";
        EXPECT_EQ(signUps, row.signUps);
        rowServer.stop();
    }
}

TEST_F(DeviceServiceTests, AfterSignOutTheDeviceSignsUpAgain) {
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(claims, "refresh-3")));
    start();
    // The flag alone must not select a refresh: with no token to send, the service has to sign up.
    defaults->set(foundation::Value(true), "isRefreshedJwtAuth");  // left true by the sign-out, no tokens
    auto outcome = await(service()->authorize(), true);
    EXPECT_EQ(outcome->values.size(), 1u);
    EXPECT_EQ(requestsTo("/v3/refresh"), 0u);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-3");
}

// A keychain that cannot be read at launch says nothing of the tokens: the signed-in account keeps
// its tokens and its flag, nothing is signed up or refreshed, the launch's wait ends, and the next
// launch, reading again, refreshes the account's session.
TEST_F(DeviceServiceTests, AFailedKeychainReadKeepsTheAccountUntilTheNextLaunch) {
    // Sign-up is given a working answer on purpose. If the failed read were taken for a missing
    // token, the sign-up would succeed and "anon-refresh" would replace the account's token, which
    // the checks below would catch.
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(jwt({{"internalId", "anonymous"}}), "anon-refresh")));
    server.answer("POST", "/v3/refresh", Answer::json(200, tokenBody(claims, "account-refresh-2")));
    start();
    const TokenType account{jwt({{"internalId", "account"}}), "account-refresh"};
    storage->saveTokens(account);
    defaults->set(foundation::Value(true), "isRefreshedJwtAuth");
    ASSERT_TRUE(storage->isUserAccount());
    {
        // The injected fault is confined to this block, so the storage checks after it and the
        // second launch read the keychain normally.
        foundation::Keychain::FailureScope faults;
        foundation::Keychain::injectFailure(foundation::KeychainOperation::read, "apiJwtRefresh");
        auto launch = await(service()->authorize(), true);
        EXPECT_TRUE(launch->error) << "the launch's wait ends";
        EXPECT_TRUE(launch->values.empty());
    }
    // Not even a refresh was tried: with the token unreadable, the service stops before the
    // network.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(storage->apiJwtToken(), account.token);
    EXPECT_EQ(storage->apiJwtRefresh(), account.refresh);
    EXPECT_TRUE(storage->isUserAccount());
    EXPECT_TRUE(defaults->boolForKey("isRefreshedJwtAuth"));

    auto next = await(service()->authorize(), true);
    EXPECT_EQ(next->values.size(), 1u) << next->errorText();
    // Counts cover the whole test, so this one refresh belongs to the second launch.
    EXPECT_EQ(requestsTo("/v3/refresh"), 1u);
    EXPECT_EQ(requestsTo("/v3/signup"), 0u);
    EXPECT_EQ(storage->apiJwtRefresh(), "account-refresh-2");
    EXPECT_TRUE(storage->isUserAccount());
}

TEST_F(DeviceServiceTests, AServiceThatIsGoneEndsTheWait) {
    // The stream outlives the service that made it. Waiting on it must report an error, since a
    // stream that merely stayed silent would leave its subscriber waiting.
    auto stream = service()->authorize();  // the service goes with this statement
    auto outcome = await(stream);
    EXPECT_TRUE(outcome->error);
}

// The default transport, counting what is sent and what is cancelled while still waiting for its answer.
struct CountingTransport final : net::Transport {
    std::atomic<int> sent{0};
    std::atomic<int> cancelled{0};
    std::shared_ptr<net::Cancellable> send(const foundation::URLRequest& request,
                                           Completion completion) override {
        // Shared by the completion and the cancel token, both of which can outlive this call.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto inner = net::URLSessionTransport::shared()->send(
            request, [answered, completion = std::move(completion)](auto&&... outcome) {
                *answered = true;
                // The flag is set before the completion runs, so a cancel triggered from inside
                // the completion is not counted as cutting off a waiting request.
                completion(std::forward<decltype(outcome)>(outcome)...);
            });
        ++sent;
        // The token captures this as a raw pointer, so the transport must outlive it. In the test
        // below, transport is declared before the service and therefore destroyed after it.
        return std::make_shared<net::CancellableToken>([this, inner, answered] {
            // A cancel after the answer is still passed on to the inner request but leaves the
            // counter alone.
            if (!*answered) ++cancelled;
            inner->cancel();
        });
    }
};

// The request is the service's: a subscriber that goes while the backend still holds the answer
// cancels nothing, and the tokens of a sign-up or refresh the backend made are stored. A request that
// finished keeps nothing of its subscriber.
TEST_F(DeviceServiceTests, ASubscriberThatGoesLetsTheRequestFinish) {
    struct Row {
        std::string name;
        bool refreshed;
    };
    for (const auto& row : {Row{"sign-up", false}, Row{"refresh", true}}) {
        SCOPED_TRACE(row.name);
        device::TestDevice rowDevice(device::TestDevice::Options{.manualClock = true});
        nimbora::testing::LoopbackServer rowServer;
        // The first request is held until released; the next is answered (a refresh, once a
        // sign-up stored its tokens).
        std::atomic<int> arrived{0};
        const std::string body = tokenBody(claims, "refresh-2");
        for (const char* path : {"/v3/signup", "/v3/refresh"})
            rowServer.routes().Post(path, [&](const httplib::Request&, httplib::Response& response) {
                // arrived++ yields the old value: the first request sees 0 and blocks, the second
                // sees 1 and is answered at once. The limit is so long that release(), not a
                // timeout, is what frees the first.
                if (arrived++ == 0) rowServer.waitForRelease(24 * 3600);
                response.set_content(body, "application/json");
            });
        rowServer.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
            std::map<std::string, std::string>{{"backendBaseURL", rowServer.url("")}}));
        auto rowStorage = DefaultStorage::shared();
        // Does nothing in the sign-up row. In the refresh row it is called again before the second
        // request to put "refresh-1" back.
        auto setRefreshed = [&] {
            if (!row.refreshed) return;
            rowStorage->setApiJwtRefresh("refresh-1");
            foundation::UserDefaults::standard()->set(foundation::Value(true), "isRefreshedJwtAuth");
        };
        setRefreshed();
        auto transport = std::make_shared<CountingTransport>();
        auto rowAnalytics = std::make_shared<RecordingAnalytics>();
        auto rowService = DeviceService::make(std::make_shared<API>(API::Options{.transport = transport}),
                                              rowStorage, rowAnalytics);

        auto held = std::make_shared<testing::Outcome<rx::Unit>>();
        auto subscription = rowService->authorize().subscribe(
            [held](const rx::Unit& value) { held->values.push_back(value); });
        // Waits until the request is inside the handler, so the subscriber leaves while an answer
        // is truly pending. The dispose must also come before release(), or the value could still
        // reach it.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return arrived == 1; }, 10));
        subscription.dispose();
        rowServer.release();
        const size_t users = row.refreshed ? 0 : 1;  // a sign-up also reaches analytics
        // Storage and analytics are both awaited, with no subscriber left to signal the end. In
        // the refresh row the token goes from "refresh-1" to "refresh-2" with users staying at 0;
        // in the sign-up row users must reach 1.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil(
            [&] { return rowStorage->apiJwtRefresh() == "refresh-2" && rowAnalytics->users.size() == users; }, 20))
            << "the answer was not taken in";
        EXPECT_EQ(transport->cancelled, 0);
        EXPECT_TRUE(held->values.empty());

        // A request that ended lets its subscriber's closures go.
        setRefreshed();
        auto outcome = std::make_shared<testing::Outcome<rx::Unit>>();
        // Watches the outcome without owning it, to tell later whether the subscriber's closures
        // have been destroyed.
        std::weak_ptr<testing::Outcome<rx::Unit>> watched = outcome;
        auto finished = rowService->authorize().subscribe(
            [outcome](const rx::Unit& value) { outcome->values.push_back(value); },
            [outcome](std::exception_ptr error) { outcome->error = error; },
            [outcome] { outcome->completed = true; });
        // Takes over the test's own reference. Once seen is reset too, the three closures are the
        // remaining owners, so watched expires exactly when they are released. The subscription is
        // neither disposed nor out of scope at that point, so the release has to come from the
        // request having finished.
        auto seen = outcome;
        outcome.reset();
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !seen->values.empty() || seen->ended(); }, 20));
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(seen->values.size(), 1u) << seen->errorText();
        EXPECT_FALSE(seen->ended());
        seen.reset();
        EXPECT_TRUE(watched.expired()) << "a finished request still holds its subscriber";
        // One request per authorize() call: the one whose subscriber left was not sent again.
        EXPECT_EQ(transport->sent, 2);
        // Stops the server while arrived and body, which the handlers use by reference, still
        // exist.
        rowServer.stop();
    }
    // Drops the last row's settings, whose URL names a server that has already stopped.
    net::BuildSettings::setShared(nullptr);
}

TEST_F(DeviceServiceTests, UserInfoFromClaims) {
    // A claim of the wrong type (email is the number 5) and an absent one (fullName) both become
    // empty strings, and created_at is passed through as text without being parsed as a date.
    auto info = service()->userInfo(jwt({{"internalId", "9"}, {"email", 5}, {"created_at", "2024"}}));
    EXPECT_EQ(info, (AuthorizationUserInfo{"9", "", "", "2024"}));
    // A JWT has three dot-separated parts; this string has two, so it is rejected with an
    // exception, not turned into an empty user.
    EXPECT_THROW(service()->userInfo("one.two"), foundation::Error);
}

}  // namespace
}  // namespace vevizor
