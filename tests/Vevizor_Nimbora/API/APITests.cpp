/*
 * Runs the API client against a loopback HTTP server and checks both what a call reports and what
 * it leaves behind. A test queues answers, calls start(), makes an API and awaits its calls one at
 * a time. Answers for the same method and path are used up in the order they were queued, so
 * adding or moving a call shifts the expectations after it. An awaited result holds the values,
 * the error and a completed flag. Side effects are read from the fixture: storage, defaults, the
 * recorded requests and the captured console.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Net/NetError.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"
#include "Vevizor_Nimbora/Services/EncodedUserDefaults.hpp"
#include "tests/Vevizor_Nimbora/Support/BackendFixture.hpp"

namespace vevizor {
namespace {

using Answer = nimbora::testing::LoopbackServer::Answer;
using Unit = rx::Unit;

class APITests : public testing::BackendFixture {
protected:
    // Built with an internalId claim, unlike plain strings such as "old-access". The pairs that
    // must be accepted and stored carry it.
    const std::string access = jwt({{"internalId", "42"}});
    // Reads the flag straight from the defaults, so a test sees what a call wrote and not what it
    // returned. Sign-up and a successful refresh leave it true, a refresh with no refresh token
    // leaves it false, and an Apple sign-in does not touch it.
    bool refreshedFlag() const { return defaults->boolForKey("isRefreshedJwtAuth"); }
    // An exception_ptr cannot be inspected directly, so the error is rethrown and sorted by type.
    // Only a DecodingError, or a type derived from it, counts; a network error gives false, so a
    // test cannot pass on the wrong kind of failure.
    static bool isDecodingError(std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const foundation::DecodingError&) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

TEST_F(APITests, SignUp) {
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(access, "refresh-1")));
    server.answer("POST", "/v3/signup", Answer::json(500, R"({"message":"down"})"));
    start();
    API api;
    auto stored = await(api.signUp());
    ASSERT_EQ(stored->values.size(), 1u);
    EXPECT_EQ(stored->values[0], (API::JWTTokenType{access, "refresh-1"}));
    EXPECT_EQ(storage->apiJwtToken(), access);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-1");
    EXPECT_TRUE(refreshedFlag());
    EXPECT_FALSE(storage->isUserAccount());  // a device user, not an Apple account

    // The body of the 500 has no token pair, and the call reports an error rather than an empty
    // value. Offline, below, is the other way round: one value holding nullopt.
    auto failed = await(api.signUp());
    EXPECT_TRUE(isDecodingError(failed->error));

    server.stop();  // no connection: no value, no error
    auto offline = await(api.signUp());
    ASSERT_EQ(offline->values.size(), 1u);
    EXPECT_EQ(offline->values[0], std::nullopt);
}

// Whoever answers for the backend cannot stop the app with a deep answer: sign-up fails as any bad
// answer does, the log holds a bounded start of it, and the next sign-up works.
TEST_F(APITests, ADeeplyNestedAnswerIsADecodingErrorNotACrash) {
    // 60000 bytes of nested arrays. The second answer puts its nesting under "token", where a
    // string belongs, so depth is tried both at the top level and inside a field.
    const std::string nested = std::string(30000, '[') + std::string(30000, ']');
    const std::string deepObject = R"({"token":)" + std::string(30000, '{') + std::string(30000, '}') + "}";
    server.answer("POST", "/v3/signup", Answer::json(200, nested));
    server.answer("POST", "/v3/signup", Answer::json(200, deepObject));
    server.answer("POST", "/v3/signup", Answer::json(200, tokenBody(access, "refresh-1")));
    start();
    API api;
    // Both deep answers must fail and leave storage empty before the third, ordinary one is used.
    for (int i = 0; i < 2; ++i) {
        auto failed = await(api.signUp());
        EXPECT_TRUE(isDecodingError(failed->error)) << failed->errorText();
    }
    EXPECT_EQ(storage->apiJwtToken(), std::nullopt);
    auto stored = await(api.signUp());
    ASSERT_EQ(stored->values.size(), 1u);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-1");
    // The log leaves out what lies beyond 8192 bytes and counts it: 60000 - 8192 = 51808 for the
    // array answer. The limit of 10000 below leaves room for the other text on the same line.
    EXPECT_TRUE(consoleContains(std::to_string(nested.size() - 8192) + " more bytes not shown"));
    for (const auto& line : console.lines()) EXPECT_LT(line.size(), 10000u);
}

// A refresh counts only when it brought new tokens.
TEST_F(APITests, RefreshResults) {
    // A 200 without tokens, a 500 with tokens, then a 200 with tokens: neither a good status nor a
    // good body is enough alone.
    server.answer("POST", "/v3/refresh", Answer::json(200, R"({"message":"ok"})"));
    server.answer("POST", "/v3/refresh", Answer::json(500, tokenBody("t-500", "r-500")));
    server.answer("POST", "/v3/refresh", Answer::json(200, tokenBody(access, "refresh-2")));
    start();
    storage->setApiJwtToken("old-access");
    storage->setApiJwtRefresh("old-refresh");
    API api;
    EXPECT_TRUE(isDecodingError(await(api.refresh())->error));
    auto server500 = await(api.refresh());
    ASSERT_TRUE(server500->error);
    // The 500 carried t-500 and r-500, yet the old pair stays. Had it been stored, the next
    // refresh would go out with tokens from a failed answer.
    EXPECT_EQ(storage->apiJwtToken(), "old-access");
    auto renewed = await(api.refresh());
    EXPECT_EQ(renewed->values.size(), 1u);
    EXPECT_TRUE(renewed->completed);
    EXPECT_EQ(storage->apiJwtRefresh(), "refresh-2");
    EXPECT_TRUE(refreshedFlag());
    // The first refresh went out before any new pair was stored, so it shows the old one: the
    // refresh token in the body, the access token in the header.
    auto requests = server.requests();
    EXPECT_EQ(nlohmann::json::parse(requests[0].body), (nlohmann::json{{"refresh", "old-refresh"}}));
    EXPECT_EQ(requests[0].headers.find("Authorization")->second, "Bearer old-access");

    // Signed out: nothing to refresh with, and the next authorisation signs up.
    storage->setApiJwtRefresh(std::nullopt);
    auto nothing = await(api.refresh());
    EXPECT_TRUE(nothing->error);
    EXPECT_FALSE(refreshedFlag());
    // Still three, one for each queued answer: without a refresh token the call fails before
    // anything is sent.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(APITests, UserUpdateOnlyWithAStoredClick) {
    server.answer("PUT", "/v3/user", Answer::json(500, "{}"));
    start();
    API api;
    // No click is stored yet. The call still gives one value and completes, so a caller waiting
    // for it can go on, and no request is made.
    auto none = await(api.updateUserWithCapiIfNeeded());
    EXPECT_EQ(none->values.size(), 1u);
    EXPECT_TRUE(none->completed);
    EXPECT_TRUE(server.requests().empty());

    setEncodedValue(*defaults, Capi{"fb.1", "fc.2", "Agent"}, "capi");
    auto sent = await(api.updateUserWithCapiIfNeeded());
    // The queued answer is a 500 and the value still arrives: a refused update does not hold up
    // whatever waits for this call.
    EXPECT_EQ(sent->values.size(), 1u);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(server.requests()[0].body), (nlohmann::json{{"fbp", "fb.1"}, {"fbc", "fc.2"}, {"ua", "Agent"}}));
    EXPECT_TRUE(consoleContains("User updated"));
}

TEST_F(APITests, SignInWithApple) {
    server.answer("POST", "/v3/signin/apple", Answer::json(200, tokenBody(access, "refresh-3")));
    // A pair needs both keys. This answer has no "refresh", so the second sign-in must fail to
    // decode.
    server.answer("POST", "/v3/signin/apple", Answer::json(200, R"({"token":"only"})"));
    start();
    API api;
    auto signedIn = await(api.signInApple("apple-token"));
    ASSERT_EQ(signedIn->values.size(), 1u);
    EXPECT_EQ(signedIn->values[0], (TokenType{access, "refresh-3"}));
    // The answer has the same shape as that of a sign-up, but here storing it marks a user
    // account.
    EXPECT_TRUE(storage->isUserAccount());
    EXPECT_FALSE(refreshedFlag());  // untouched
    EXPECT_TRUE(isDecodingError(await(api.signInApple("apple-token"))->error));
}

// Tokens the keychain will not keep: the sign-in fails, and the device stays as it was.
TEST_F(APITests, ASignInWhoseTokensCannotBeKeptFails) {
    server.answer("POST", "/v3/signin/apple", Answer::json(200, tokenBody(access, "refresh-3")));
    start();
    storage->setApiJwtRefresh("anon-refresh");
    API api;
    foundation::Keychain::FailureScope faults;
    // Only the write of the staged refresh token is made to fail. The server's answer is good, so
    // the error must come from storing it, and the earlier value under its own key must survive.
    foundation::Keychain::injectFailure(foundation::KeychainOperation::write, "apiJwtRefresh.staged");
    auto outcome = await(api.signInApple("apple-token"));
    EXPECT_TRUE(outcome->error);
    EXPECT_TRUE(outcome->values.empty());
    EXPECT_FALSE(storage->isUserAccount());
    EXPECT_EQ(storage->apiJwtRefresh(), "anon-refresh");
}

TEST_F(APITests, SignOutWithApple) {
    server.answer("POST", "/v3/signout/apple", Answer::json(500, "{}"));
    server.answer("POST", "/v3/signout/apple", Answer::json(204, ""));
    start();
    // Saving the pair this way also marks the user account, which the check after the refused
    // sign-out relies on.
    storage->saveTokens(TokenType{access, "refresh-4"});
    API api;
    // All three sign-outs give one value, whether refused, accepted or offline, so storage has to
    // tell them apart: the 500 leaves tokens and account as they were, the 204 clears both.
    EXPECT_EQ(await(api.signOutApple("apple-token", "refresh-4"))->values.size(), 1u);
    EXPECT_EQ(storage->apiJwtToken(), access);
    EXPECT_TRUE(storage->isUserAccount());
    EXPECT_EQ(await(api.signOutApple("apple-token", "refresh-4"))->values.size(), 1u);
    EXPECT_EQ(storage->apiJwtToken(), std::nullopt);
    EXPECT_EQ(storage->apiJwtRefresh(), std::nullopt);
    EXPECT_FALSE(storage->isUserAccount());
    server.stop();
    EXPECT_EQ(await(api.signOutApple("apple-token", "refresh-4"))->values.size(), 1u);
}

// The verbose log shows requests and answers, never a token.
TEST_F(APITests, LogMasksSecrets) {
    server.answer("POST", "/v3/signin/apple", Answer::json(200, tokenBody(access, "refresh-secret")));
    start();
    storage->setApiJwtToken("access-secret");
    API api;
    await(api.signInApple("apple-secret"));
    // Checked first so that the absences below mean something: the log did record this request.
    EXPECT_TRUE(consoleContains("/v3/signin/apple"));
    // One secret for each way in: the stored access token, the Apple token passed to the call, and
    // the refresh and access tokens from the answer.
    for (const std::string& secret : std::vector<std::string>{"access-secret", "apple-secret", "refresh-secret", access})
        EXPECT_FALSE(consoleContains(secret)) << secret;
}

TEST_F(APITests, GmailList) {
    server.answer("GET", "/gmail/v1/users/me/messages",
                  Answer::json(200, R"({"messages":[{"id":"m1","threadId":"t"},{"id":"m2"}],"nextPageToken":"p2"})"));
    server.answer("GET", "/gmail/v1/users/me/messages", Answer::json(200, R"({"resultSizeEstimate":0})"));
    server.answer("GET", "/gmail/v1/users/me/messages", Answer::text(401, "Unauthorized"));
    // Error answers carry no "messages" either: they are errors, not empty pages.
    const std::vector<int> refusals{401, 403, 429, 500, 503};
    for (int status : refusals)
        server.answer("GET", "/gmail/v1/users/me/messages",
                      Answer::json(status, nlohmann::json{{"error", {{"code", status}, {"message", "refused"}}}}.dump()));
    // An id holding a line break would write its own lines into the batch body.
    server.answer("GET", "/gmail/v1/users/me/messages",
                  Answer::json(200, R"({"messages":[{"id":"m1\r\nX-Injected: 1"},{"id":"m2 m3"},{"id":""},{"id":"19a2f0c_-Z"}]})"));
    start();
    // Gmail calls take their token from this provider and not from the stored pair. It is set
    // through a static call, so it outlives the API object; the end of the test replaces it with
    // one that gives no token.
    GmailEndpoint::setAccessTokenProvider([] { return std::optional<std::string>("google-secret"); });
    API api;
    auto page = await(api.messageIDs("me", 500, "from:a@b.c", std::nullopt));
    ASSERT_EQ(page->values.size(), 1u);
    EXPECT_EQ(page->values[0], (EmailMessagesList{{"m1", "m2"}, "p2"}));
    // Nothing matched: the API leaves "messages" out.
    auto empty = await(api.messageIDs("me", 500, std::nullopt, "p2"));
    // An empty result is a value with no ids and no next page token, not an error.
    ASSERT_EQ(empty->values.size(), 1u);
    EXPECT_EQ(empty->values[0], EmailMessagesList{});
    EXPECT_TRUE(await(api.messageIDs("me", 500, std::nullopt, std::nullopt))->error);
    // A refusal must keep its status for the caller: the error is a NetError with the response
    // attached. The catch-all turns any other type into a test failure.
    for (int status : refusals) {
        SCOPED_TRACE(status);
        auto refused = await(api.messageIDs("me", 500, std::nullopt, std::nullopt));
        EXPECT_TRUE(refused->values.empty());
        ASSERT_TRUE(refused->error);
        try {
            std::rethrow_exception(refused->error);
        } catch (const net::NetError& error) {
            ASSERT_TRUE(error.response());
            EXPECT_EQ(error.response()->statusCode, status);
        } catch (...) {
            ADD_FAILURE() << refused->errorText();
        }
    }
    auto plain = await(api.messageIDs("me", 500, std::nullopt, std::nullopt));
    ASSERT_EQ(plain->values.size(), 1u) << plain->errorText();
    // One of four ids is left: the first holds a line break, the second a space, and the third is
    // empty. A bad id is dropped alone and does not fail the page.
    EXPECT_EQ(plain->values[0].ids, (std::vector<std::string>{"19a2f0c_-Z"}));

    auto requests = server.requests();
    EXPECT_EQ(requests[0].headers.find("Authorization")->second, "Bearer google-secret");
    EXPECT_FALSE(consoleContains("google-secret"));
    GmailEndpoint::setAccessTokenProvider([] { return std::optional<std::string>(); });
    // Builds the request without sending it. Absent optional arguments add no parameter, not even
    // an empty one. In the fuller URL below, ':' becomes %3A and '@' becomes %40.
    auto query = net::urlRequest(GmailEndpoint::messagesIDs("me", 500, std::nullopt, std::nullopt)).url;
    EXPECT_EQ(query, server.url("/gmail/v1/users/me/messages?maxResults=500"));
    EXPECT_EQ(net::urlRequest(GmailEndpoint::messagesIDs("me", 20, "from:a@b.c", "p2")).url,
              server.url("/gmail/v1/users/me/messages?maxResults=20&pageToken=p2&q=from%3Aa%40b.c"));
}

// Filters and trash succeed only when Gmail did what was asked.
TEST_F(APITests, GmailFilterAndTrashResults) {
    struct Row {
        int status;
        std::string body;
        bool filterPasses;
        bool trashPasses;
    };
    // A 204 has no body, which is enough for trash but not for a filter. The two 400 rows differ
    // only in their error details: a filter that already exists counts as success, an invalid
    // query does not. Trash accepts neither.
    const std::vector<Row> rows{
        {200, R"({"id":"f1"})", true, true},
        {203, "{}", true, true},
        {204, "", false, true},
        {400, R"({"error":{"code":400,"message":"Filter already exists","status":"FAILED_PRECONDITION"}})", true, false},
        {400, R"({"error":{"code":400,"message":"Invalid query","status":"INVALID_ARGUMENT"}})", false, false},
        {401, "{}", false, false},
        {403, "{}", false, false},
        {409, "{}", false, false},
        {500, "{}", false, false},
    };
    for (const auto& row : rows) {
        // Both paths get the row's answer, so the loop below must make each call exactly once per
        // row to stay in step.
        server.answer("POST", "/gmail/v1/users/me/settings/filters", Answer::json(row.status, row.body));
        server.answer("POST", "/gmail/v1/users/me/messages/batchModify", Answer::json(row.status, row.body));
    }
    start();
    API api;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + " " + row.body);
        auto filter = await(api.createFilter("me", "from:a@b.c"));
        EXPECT_EQ(!filter->error, row.filterPasses);
        if (filter->error) {
            EXPECT_EQ(filter->errorText(), CustomError::unexpexted().message());
        }
        auto trash = await(api.batchTrashModify("me", {"m1", "m2"}));
        EXPECT_EQ(!trash->error, row.trashPasses);
    }
    // The filter call comes first in a row, so request 0 is a filter and request 1 a trash call.
    // In these initialisers {"TRASH"} is an array of one, while a list of key and value pairs
    // becomes an object.
    auto requests = server.requests();
    EXPECT_EQ(nlohmann::json::parse(requests[0].body),
              (nlohmann::json{{"criteria", {{"query", "from:a@b.c"}, {"excludeChats", true}}}, {"action", {{"addLabelIds", {"TRASH"}}}}}));
    EXPECT_EQ(nlohmann::json::parse(requests[1].body), (nlohmann::json{{"ids", {"m1", "m2"}}, {"addLabelIds", {"TRASH"}}}));
}

}  // namespace
}  // namespace vevizor
