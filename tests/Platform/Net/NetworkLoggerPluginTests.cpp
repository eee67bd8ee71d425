/*
 * Checks that secrets are masked in bodies, URLs and headers, and that the logging plug-in writes
 * masked, bounded lines. The first test calls the masking directly with a table of texts, each
 * with the pieces that have to vanish and the pieces that have to stay. The other two send targets
 * through a provider with a fake transport and the plug-in, then search what was logged, taken
 * from the console in one and from the output callback in the other.
 */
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
    enum class Place { body, url, header };
    struct Case {
        Place place;
        std::string text;
        // Both lists are searched for as plain substrings of the masked text. The token "a" in the
        // second row is therefore not listed: the letter also occurs in access_token, so it would
        // be found however the value was masked.
        std::vector<std::string> secrets, kept;
    };
    // Whole names decide, not parts of them and not values: token_type=Bearer stays although its
    // name contains token, and grant_type=refresh_token stays although its value is a secret name.
    // Percent escapes in a name count as their characters, so client%5Fsecret is client_secret.
    const std::vector<Case> cases = {
        {Place::body, R"({"token":"tok-123","refresh":"ref-456","uuid":"u-1"})", {"tok-123", "ref-456"}, {"u-1", "uuid"}},
        {Place::body, R"({"token":"a","refresh_token":"rt-9","nested":{"access_token":"at-7","list":[{"code":"c-5"}]}})",
         {"rt-9", "at-7", "c-5"}, {"nested", "list"}},
        // Names in other cases and spellings.
        {Place::body, R"({"accessToken":"at-1","Token":"t-2","RefreshToken":"rt-3","code_verifier":"cv-4","ID-Token":"it-5"})",
         {"at-1", "t-2", "rt-3", "cv-4", "it-5"}, {"accessToken", "Token", "code_verifier"}},
        // Numbers and whole objects under a secret name; pairs inside string values.
        {Place::body, R"({"code":123456,"password":{"old":"pw-1"},"next":"https://h/cb#access_token=at-8&state=s1"})",
         {"123456", "pw-1", "at-8"}, {"state=s1", "https://h/cb#access_token="}},
        {Place::body, "grant_type=refresh_token&refresh_token=rt-1&client_id=app", {"rt-1"},
         {"grant_type=refresh_token", "client_id=app"}},
        // A form body with raw spaces in its values.
        {Place::body, "user=Ann Lee&Password=pass word 1&code_verifier=cv 22&keep=a b", {"pass word 1", "cv 22"},
         {"user=Ann Lee", "keep=a b", "Password=***"}},
        // Not JSON (cut off), still masked where a field is quoted: strings, numbers, cut-off values.
        {Place::body, R"(oops {"token": "tok-cut", "Code": 991, "refresh":"ref-cut)", {"tok-cut", "991", "ref-cut"}, {"oops"}},
        {Place::body, "--batch_boundary\nGET /gmail/v1/users/me/messages/A\n--batch_boundary--", {}, {"/messages/A"}},
        // Too deep to parse: masked as text, without a crash.
        {Place::body, std::string(20000, '[') + R"({"accessToken":"deep-1"})" + std::string(20000, ']'), {"deep-1"},
         {"accessToken"}},
        {Place::url, "https://h/t?code=abc&state=1#f", {"abc"}, {"https://h/t?code=", "&state=1#f"}},
        {Place::url, "https://h/cb#access_token=at-9&token_type=Bearer&expires_in=3600", {"at-9"},
         {"token_type=Bearer", "expires_in=3600", "#access_token="}},
        {Place::url, "https://h/t?AccessToken=A1&client%5Fsecret=S2&code_verifier=V3&q=x", {"A1", "S2", "V3"},
         {"q=x", "AccessToken="}},
        // Authorization and X-Token lose the whole value; Location keeps it (no pair in it).
        {Place::header, "Bearer ya29.secret", {}, {"\nBearer ya29.secret\n"}},
        {Place::header, "https://h/cb#id_token=it-4&state=2", {"it-4"}, {"state=2"}},
    };
    for (const auto& c : cases) {
        std::string masked;
        switch (c.place) {
        case Place::body: masked = masking.maskBody(c.text); break;
        case Place::url: masked = masking.maskURL(c.text); break;
        case Place::header: {
            // A header row goes through all three names at once. The lookups below spell the names
            // in another case than they were passed in, so they also need a map that ignores case.
            auto headers = masking.maskHeaders({{"authorization", c.text}, {"Location", c.text}, {"X-Token", c.text}});
            // Newlines fence the three values off. For "Bearer ya29.secret" the result is ***, the
            // untouched Location value and *** on three lines, so finding the text between two
            // newlines shows that Location kept it.
            masked = headers["Authorization"] + "\n" + headers["location"] + "\n" + headers["x-token"];
            EXPECT_EQ(headers["Authorization"], SecretMasking::mask);
            EXPECT_EQ(headers["X-Token"], SecretMasking::mask);
            break;
        }
        }
        // Keeps failure messages readable: the deeply nested row is over 40,000 characters long.
        auto shown = masked.size() > 300 ? masked.substr(0, 300) + "..." : masked;
        for (const auto& secret : c.secrets) EXPECT_EQ(masked.find(secret), std::string::npos) << secret << " in " << shown;
        for (const auto& text : c.kept) EXPECT_NE(masked.find(text), std::string::npos) << text << " not in " << shown;
        // Rows without secrets, such as the batch body, need not contain a mask at all.
        if (!c.secrets.empty()) {
            EXPECT_NE(masked.find(SecretMasking::mask), std::string::npos) << shown;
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
    // Created before the first send, since the plug-in is given no output of its own here and its
    // lines are collected from the log.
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
    // The copy keeps the base and the Authorization header, so the log of the failed request has
    // to mask jwt-old as well.
    auto down = signUp;
    down.route = "down";
    down.verb = net::Method::get;
    down.work = net::Task::requestPlain();
    ASSERT_TRUE(nimbora::testing::send(provider, down));

    std::string all;
    for (const auto& line : console.lines()) all += line + "\n";
    // The first two come from the response body, refresh-old from the request body and jwt-old
    // from the request header.
    for (const auto* secret : {"jwt-access-1", "refresh-2", "refresh-old", "jwt-old"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
    for (const auto* shown : {"Request: POST https://backend.test/v3/signup", "Authorization: ***", "\"uuid\":\"u-1\"",
                              "Response: 200 https://backend.test/v3/signup", "Content-Type: application/json",
                              "Request: GET https://backend.test/down", "Response: failed"})
        EXPECT_NE(all.find(shown), std::string::npos) << shown << " missing from\n" << all;
}

// Whatever a server answers, the log holds a bounded, masked start of it and says how much is left out.
TEST(NetworkLoggerPluginTests, BodiesAreCutToTheLimitAndSayHowMuchIsLeftOut) {
    // Nothing in here is secret, so masking leaves the length alone: 60,000 bytes less the 100
    // shown gives 59,900.
    const std::string nested = std::string(30000, '[') + std::string(30000, ']');
    // 29 + 20,000 + 2 = 20,031 bytes, of which 19,931 have to be reported as left out. That count
    // goes by the unmasked size, although masking shortens tok-long by five characters.
    const std::string longJSON = R"({"token":"tok-long","items":[)" + std::string(20000, '1') + "]}";
    struct Case {
        std::string body;
        size_t leftOut;  // 0: written whole
        // The whole body when leftOut is 0, otherwise only how it has to begin.
        std::string shown;
    };
    // The last row is exactly 100 bytes before masking (15 + 83 + 2). Masking turns 1 into "***"
    // with its quotes, four bytes more, so 104 bytes are cut to 100 and 4 are reported.
    const std::vector<Case> cases = {
        {nested, nested.size() - 100, std::string(100, '[')},
        {longJSON, longJSON.size() - 100, R"({"token":"***")"},
        {R"({"token":"short"})", 0, R"({"token":"***"})"},
        // Over the limit only once masked: the mask is longer than the value.
        {std::string(R"({"code":1,"n":")") + std::string(83, 'x') + "\"}", 4, R"({"code":"***")"},
    };
    for (const auto& c : cases) {
        auto transport = net::FakeTransport::make();
        transport->enqueue("GET", "/answer", net::FakeTransport::Answer::status(200, c.body));
        std::vector<std::string> lines;
        auto configuration = net::NetworkLoggerPlugin::Configuration::verbose();
        configuration.bodyLimit = 100;
        configuration.output = [&lines](std::string_view line) { lines.emplace_back(line); };
        net::Provider<nimbora::testing::TestTarget> provider(net::ProviderOptions{
            .transport = transport, .plugins = {std::make_shared<net::NetworkLoggerPlugin>(configuration)}});
        nimbora::testing::TestTarget target;
        target.route = "answer";
        ASSERT_TRUE(nimbora::testing::send(provider, target));
        // One line for the request and one for the response, in that order; lines[1] below relies
        // on it.
        ASSERT_EQ(lines.size(), 2u);
        const auto& line = lines[1];
        // The body is the last part of a line, so everything after the six characters of the label
        // belongs to it, the note included.
        auto body = line.substr(line.find("Body: ") + 6);
        EXPECT_EQ(body.find("tok-long"), std::string::npos) << body;
        EXPECT_EQ(body.rfind(c.shown, 0), 0u) << body;
        if (c.leftOut == 0) {
            EXPECT_EQ(body, c.shown);
        } else {
            auto note = "... (" + std::to_string(c.leftOut) + " more bytes not shown)";
            // Stops here if the note cannot fit, because the unsigned subtractions below would
            // wrap around.
            ASSERT_GT(body.size(), note.size()) << body;
            EXPECT_EQ(body.substr(body.size() - note.size()), note) << body;
            EXPECT_LE(body.size() - note.size(), 100u) << body;
        }
    }
}

}  // namespace
