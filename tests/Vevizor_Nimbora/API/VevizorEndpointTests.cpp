/*
 * Checks how backend endpoints become HTTP requests: an endpoint goes through net::urlRequest, and
 * the resulting URL, method, headers and JSON body are compared with expected values without
 * sending anything. Stored tokens, user defaults and the device's time zone feed into some of
 * these results, so those tests change the state first and then build the endpoint again. The last
 * test leaves the loopback fixture aside and checks the hosts read from the resources directory.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Net/Provider.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Vevizor_Nimbora/API/VevizorEndpoint.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

class VevizorEndpointTests : public testing::BackendFixture {
protected:
    // The server has to be up before a test builds a request, because the expected URLs come from
    // server.url().
    void SetUp() override { start(); }
    // A request without a body yields a null JSON value, so a missing body shows up as a failed
    // comparison and not as a dereference of an empty optional.
    static nlohmann::json body(const VevizorEndpoint& endpoint) {
        auto request = net::urlRequest(endpoint);
        return request.httpBody ? nlohmann::json::parse(request.httpBody->stringView()) : nlohmann::json();
    }
};

TEST_F(VevizorEndpointTests, RequestTable) {
    struct Row {
        VevizorEndpoint endpoint;
        std::string path;
        std::string method;
        bool authorized;
        nlohmann::json body;
    };
    const std::vector<Row> rows{
        {VevizorEndpoint::refreshOldUser("r1"), "/v1/refresh", "POST", true, {{"refresh", "r1"}}},
        {VevizorEndpoint::refresh("r2"), "/v3/refresh", "POST", true, {{"refresh", "r2"}}},
        {VevizorEndpoint::registerPush("0aff"), "/v3/user", "PUT", true, {{"pushToken", "0aff"}}},
        {VevizorEndpoint::feedback("Nice", "a@b.c"), "/v3/feedback", "POST", true, {{"text", "Nice"}, {"mail", "a@b.c"}}},
        {VevizorEndpoint::user(Capi{"p", "c", "ua/1"}), "/v3/user", "PUT", true, {{"fbp", "p"}, {"fbc", "c"}, {"ua", "ua/1"}}},
        {VevizorEndpoint::signInApple("apple"), "/v3/signin/apple", "POST", true, {{"token", "apple"}}},
        {VevizorEndpoint::signOutApple("apple", "backend-refresh"), "/v3/signout/apple", "POST", true,
         {{"token", "apple"}, {"refresh_token", "backend-refresh"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        auto request = net::urlRequest(row.endpoint);
        EXPECT_EQ(request.url, server.url(row.path));
        EXPECT_EQ(request.httpMethod, row.method);
        EXPECT_EQ(row.endpoint.requiresAuthorization(), row.authorized);
        EXPECT_EQ(body(row.endpoint), row.body);
        // For refreshOldUser this value cannot come from headers(), which gives at most a Bearer
        // entry; it has to be added while the request is built.
        EXPECT_EQ(request.value("Content-Type"), "application/json");
    }
    EXPECT_FALSE(VevizorEndpoint::signUp().requiresAuthorization());
    EXPECT_FALSE(VevizorEndpoint::saveAnimation(Animation::dream).requiresAuthorization());
    EXPECT_EQ(net::urlRequest(VevizorEndpoint::saveAnimation(Animation::dream)).url, server.url(""));
    // refreshTarget returns a pointer that must be cast back to the concrete endpoint before
    // body() can take it; the assertion stops the test before a null dereference.
    auto refresh = std::dynamic_pointer_cast<const VevizorEndpoint>(VevizorEndpoint::refreshTarget("r3"));
    ASSERT_TRUE(refresh);
    EXPECT_EQ(body(*refresh), (nlohmann::json{{"refresh", "r3"}}));
}

TEST_F(VevizorEndpointTests, Headers) {
    EXPECT_EQ(VevizorEndpoint::registerPush("x").headers(), (foundation::HTTPHeaders{{"Content-type", "application/json"}}));
    // With no stored token the result is nullopt, not an empty map.
    EXPECT_EQ(VevizorEndpoint::refreshOldUser("r").headers(), std::nullopt);
    storage->setApiJwtToken("access-1");
    // The header's name is itself "Bearer" and its value is the bare token, unlike the
    // Authorization header that the plug-in adds.
    EXPECT_EQ(VevizorEndpoint::refreshOldUser("r").headers(), (foundation::HTTPHeaders{{"Bearer", "access-1"}}));
}

TEST_F(VevizorEndpointTests, SignUpBodyIsBuiltAnew) {
    // A zone change installs a new environment: read the defaults afresh.
    device.device().update([](device::DeviceSettings& settings) { settings.timeZone = "America/Bogota"; });
    auto first = body(VevizorEndpoint::signUp());
    EXPECT_EQ(first["uuid"], foundation::UserDefaults::standard()->stringForKey("userId").value());
    EXPECT_EQ(first["os"], "iOS");
    // Seconds, not hours: Bogota is five hours behind, so -5 * 3600 = -18000.
    EXPECT_EQ(first["timeZone"], -18000);  // a number, west of GMT negative
    EXPECT_EQ(first["IDFA"], "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(first["appsFlyerId"], sdk::AppsFlyer::shared()->appsFlyerUID());
    EXPECT_EQ(first["app"], "gen.halvren.app.vevizor");

    device.device().update([](device::DeviceSettings& settings) { settings.timeZone = "Africa/Cairo"; });
    auto second = body(VevizorEndpoint::signUp());
    // The identifier must survive the zone change, while the offset beside it is worked out again
    // for each body.
    EXPECT_EQ(second["uuid"], first["uuid"]);
    EXPECT_EQ(second["timeZone"], 7200);
}

TEST_F(VevizorEndpointTests, AnimationDownloadReplacesItsFile) {
    auto caches = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::cachesDirectory).front().path();
    auto task = VevizorEndpoint::saveAnimation(Animation::dream).task();
    ASSERT_TRUE(task.download());
    // The name depends on the animation alone, so a repeated download aims at the same path.
    EXPECT_EQ(task.download()->file, std::filesystem::path(caches) / "Dream.mp4");
    EXPECT_EQ(VevizorEndpoint::saveAnimation(Animation::triangles).task().download()->file.filename(), "Triangles.mp4");
}

}  // namespace
}  // namespace vevizor

namespace vevizor {
namespace {

// The hosts ship as a settings file beside the app, read at run time.
TEST(AppSettingsTests, HostsComeFromTheSettingsFile) {
    device::TestDevice device({.resourcesDirectory = NIMBORA_RESOURCES_DIR});
    // Drops settings left by an earlier test, so that the next shared() call reads this device's
    // resources.
    net::BuildSettings::setShared(nullptr);
    auto settings = net::BuildSettings::shared();
    // Only the scheme is pinned, so a host can change in the settings file without touching this
    // test.
    for (const char* key : {"backendBaseURL", "gmailUsersBaseURL", "googleAPIsRootURL"})
        EXPECT_EQ(settings->requireURL(key).scheme(), "https") << key;
    EXPECT_EQ(VevizorEndpoint::signUp().baseURL().absoluteString(), settings->value("backendBaseURL"));
    EXPECT_TRUE(settings->value("mailFallbackDomain"));
    // Keeps settings loaded for this temporary device from reaching later tests.
    net::BuildSettings::setShared(nullptr);
}

}  // namespace
}  // namespace vevizor
