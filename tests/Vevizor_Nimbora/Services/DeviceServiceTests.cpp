#include <gtest/gtest.h>

#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using Answer = nimbora::testing::LoopbackServer::Answer;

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
    std::shared_ptr<DeviceService> service() {
        return DeviceService::make(std::make_shared<API>(), storage, analytics);
    }
    const std::string claims = jwt({{"internalId", "backend-7"},
                                    {"email", "a@b.c"},
                                    {"fullName", "Ann"},
                                    {"created_at", "2024-01-02T03:04:05.000+0000"}});
};

TEST_F(DeviceServiceTests, FirstLaunchSignsUpAndKeepsTheSentIdentifier) {
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(claims, "refresh-1")));
    start();
    auto first = await(service()->authorize(), true);
    ASSERT_EQ(first->values.size(), 1u);
    EXPECT_FALSE(first->completed);
    auto sent = nlohmann::json::parse(server.requests().at(0).body);
    EXPECT_EQ(storage->userId(), sent["uuid"].get<std::string>());
    ASSERT_EQ(analytics->users.size(), 1u);
    EXPECT_EQ(analytics->users[0], (AuthorizationUserInfo{"backend-7", "a@b.c", "Ann", "2024-01-02T03:04:05.000+0000"}));
    EXPECT_TRUE(defaults->boolForKey("isRefreshedJwtAuth"));
}

TEST_F(DeviceServiceTests, LaterLaunchesRefresh) {
    server.answer("POST", "/v3/refresh", Answer::json(200, tokenBody(claims, "refresh-2")));
    start();
    storage->setApiJwtRefresh("refresh-1");
    defaults->set(foundation::Value(true), "isRefreshedJwtAuth");
    auto outcome = await(service()->authorize(), true);
    EXPECT_EQ(outcome->values.size(), 1u);
    EXPECT_EQ(requestsTo("/v3/signup"), 0u);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-2");
    EXPECT_TRUE(analytics->users.empty());
}

// Every way the backend user cannot be put in place ends the wait with an error.
TEST_F(DeviceServiceTests, FailuresEndWithAnError) {
    struct Row {
        std::string name;
        bool refreshed;
        Answer answer;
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
        rowServer.answer("POST", "/v3/signup", row.answer);
        rowServer.answer("POST", "/v3/refresh", row.answer);
        rowServer.start();
        net::BuildSettings::setShared(std::make_shared<const net::BuildSettings>(
            std::map<std::string, std::string>{{"backendBaseURL", rowServer.url("")}}));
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
        for (const auto& request : rowServer.requests()) signUps += request.path == "/v3/signup";
        EXPECT_EQ(signUps, row.signUps);
        rowServer.stop();
    }
}

TEST_F(DeviceServiceTests, AfterSignOutTheDeviceSignsUpAgain) {
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(claims, "refresh-3")));
    start();
    defaults->set(foundation::Value(true), "isRefreshedJwtAuth");  // left true by the sign-out, no tokens
    auto outcome = await(service()->authorize(), true);
    EXPECT_EQ(outcome->values.size(), 1u);
    EXPECT_EQ(requestsTo("/v3/refresh"), 0u);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-3");
}

TEST_F(DeviceServiceTests, AServiceThatIsGoneEndsTheWait) {
    auto stream = service()->authorize();  // the service goes with this statement
    auto outcome = await(stream);
    EXPECT_TRUE(outcome->error);
}

TEST_F(DeviceServiceTests, UserInfoFromClaims) {
    auto info = service()->userInfo(jwt({{"internalId", "9"}, {"email", 5}, {"created_at", "2024"}}));
    EXPECT_EQ(info, (AuthorizationUserInfo{"9", "", "", "2024"}));
    EXPECT_THROW(service()->userInfo("one.two"), foundation::Error);
}

}  // namespace
}  // namespace vevizor
