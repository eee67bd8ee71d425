#include "Platform/Net/NetworkLoggerPlugin.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Net/FakeTransport.hpp"
#include "Platform/Net/Provider.hpp"
#include "tests/Platform/Net/NetTestSupport.hpp"

namespace {

using net::SecretMasking;

TEST(SecretMaskingTests, SecretsNeverSurviveAndEverythingElseDoes) {
    const auto& masking = SecretMasking::standard();
    struct Case {
        std::string body;
        std::vector<std::string> secrets, kept;
    };
    const std::vector<Case> cases = {
        {R"({"token":"tok-123","refresh":"ref-456","uuid":"u-1"})", {"tok-123", "ref-456"}, {"u-1", "uuid"}},
        {R"({"token":"a","refresh_token":"rt-9","nested":{"access_token":"at-7","list":[{"code":"c-5"}]}})",
         {"rt-9", "at-7", "c-5"}, {"nested", "list"}},
        {"grant_type=refresh_token&refresh_token=rt-1&client_id=app", {"rt-1"}, {"grant_type=refresh_token", "client_id=app"}},
        // Not JSON (cut off), still masked where a field is quoted.
        {R"(oops {"token": "tok-cut", "refresh":"ref-cut)", {"tok-cut", "ref-cut"}, {"oops"}},
        {"--batch_boundary\nGET /gmail/v1/users/me/messages/A\n--batch_boundary--", {}, {"/messages/A"}},
    };
    for (const auto& c : cases) {
        auto masked = masking.maskBody(c.body);
        for (const auto& secret : c.secrets) EXPECT_EQ(masked.find(secret), std::string::npos) << masked;
        for (const auto& text : c.kept) EXPECT_NE(masked.find(text), std::string::npos) << masked;
        if (!c.secrets.empty()) {
            EXPECT_NE(masked.find(SecretMasking::mask), std::string::npos) << masked;
        }
    }

    auto headers = masking.maskHeaders({{"authorization", "Bearer ya29.secret"}, {"Bearer", "jwt.secret"},
                                        {"Content-Type", "application/json"}});
    EXPECT_EQ(headers["Authorization"], SecretMasking::mask);
    EXPECT_EQ(headers["bearer"], SecretMasking::mask);
    EXPECT_EQ(headers["Content-Type"], "application/json");

    EXPECT_EQ(masking.maskURL("https://h/t?code=abc&state=1#f"), "https://h/t?code=***&state=1#f");
}

TEST(NetworkLoggerPluginTests, WritesRequestsAndResponsesVerboselyWithSecretsMasked) {
    auto transport = net::FakeTransport::make();
    transport->enqueue("POST", "/v3/signup",
                       net::FakeTransport::Answer::json(200, {{"token", "jwt-access-1"}, {"refresh", "refresh-2"}}));
    transport->enqueue("GET", "/down", net::FakeTransport::Answer::failure(foundation::URLError::notConnectedToInternet));
    foundation::LogCapture console;
    net::Provider<nimbora::testing::TestTarget> provider(net::ProviderOptions{
        .transport = transport, .plugins = {std::make_shared<net::NetworkLoggerPlugin>()}});

    nimbora::testing::TestTarget signUp;
    signUp.base = "https://backend.test";
    signUp.route = "v3/signup";
    signUp.verb = net::Method::post;
    signUp.work = net::Task::requestJSON({{"uuid", "u-1"}, {"refresh", "refresh-old"}});
    signUp.fields = foundation::HTTPHeaders{{"Authorization", "Bearer jwt-old"}};
    ASSERT_TRUE(nimbora::testing::send(provider, signUp));
    auto down = signUp;
    down.route = "down";
    down.verb = net::Method::get;
    down.work = net::Task::requestPlain();
    ASSERT_TRUE(nimbora::testing::send(provider, down));

    std::string all;
    for (const auto& line : console.lines()) all += line + "\n";
    for (const auto* secret : {"jwt-access-1", "refresh-2", "refresh-old", "jwt-old"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
    for (const auto* shown : {"Request: POST https://backend.test/v3/signup", "Authorization: ***", "\"uuid\":\"u-1\"",
                              "Response: 200 https://backend.test/v3/signup", "Content-Type: application/json",
                              "Request: GET https://backend.test/down", "Response: failed"})
        EXPECT_NE(all.find(shown), std::string::npos) << shown << " missing from\n" << all;
}

}  // namespace
