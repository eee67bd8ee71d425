/*
 * Checks the Google and Apple sign-in clients against scripted sheet answers and, where tokens
 * come from an endpoint, a loopback server. The device's prompt script decides how a sheet is
 * answered; a helper starts the sign-in, runs the main loop until the callback has come, and
 * returns what it brought. For Google, the tests follow the user further through the keychain,
 * token refresh and sign-out. Tests that replace the shared build settings set them back to null
 * at their end.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/JWT.hpp"
#include "Platform/Services/AuthorizationController.hpp"
#include "Platform/Services/GoogleSignIn.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "tests/Support/LoopbackServer.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using nimbora::testing::deviceWith;
using nimbora::testing::LoopbackServer;
using nimbora::testing::waitUntil;
using sdk::GoogleSignIn;

const std::vector<std::string> gmailScopes{"https://www.googleapis.com/auth/gmail.modify",
                                           "https://www.googleapis.com/auth/gmail.settings.basic"};

// user and errorCode stay empty unless the callback brings them, so a test can tell success from
// failure by which one is set.
struct SignInOutcome {
    std::shared_ptr<sdk::GoogleUser> user;
    std::optional<long> errorCode;
    bool done = false;
};

// Makes one Google sign-in and waits for its end, since the callback writes to a local by
// reference. Where the script has a queue, a call takes its next answer, so the order of calls in
// a test has to match the order of the script.
SignInOutcome signIn() {
    SignInOutcome outcome;
    GoogleSignIn::shared()->signIn(std::make_shared<foundation::Object>(), std::nullopt, gmailScopes,
                                   [&](auto result, auto error) {
                                       if (result) outcome.user = result->user;
                                       if (error) outcome.errorCode = error->code();
                                       outcome.done = true;
                                   });
    EXPECT_TRUE(waitUntil([&] { return outcome.done; }));
    return outcome;
}

TEST(GoogleSignInTests, SignInRestoreAndSignOutFollowTheSheetsAnswers) {
    // The queue is used up before the default applies, so the three sign-ins below meet allow,
    // cancel and fail in that order.
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"googleSignIn": {"default": "fail",
        "queue": [{"value": "allow", "email": "me@mail.test", "name": "Me"}, "cancel"]}})")));
    EXPECT_FALSE(GoogleSignIn::shared()->hasPreviousSignIn());
    auto first = signIn();
    ASSERT_TRUE(first.user);
    EXPECT_EQ(first.user->profile().email, "me@mail.test");
    EXPECT_FALSE(first.user->accessToken().tokenString.empty());
    auto scopes = first.user->grantedScopes();
    for (const auto& scope : gmailScopes) EXPECT_NE(std::find(scopes.begin(), scopes.end(), scope), scopes.end());
    // Compared with the number of granted scopes and not with the two in gmailScopes, as the loop
    // above allows for additional ones.
    EXPECT_EQ(device.device().promptLog().at(0).context["scopes"].size(), scopes.size());

    // A cancelled and a failed sheet leave the signed-in user in place.
    EXPECT_EQ(signIn().errorCode, sdk::GoogleSignInError::canceled);
    EXPECT_EQ(signIn().errorCode, sdk::GoogleSignInError::unknown);
    EXPECT_EQ(GoogleSignIn::shared()->currentUser(), first.user);

    // A fresh client (the next launch) restores the account from the keychain, where it is sealed.
    auto relaunched = std::make_shared<GoogleSignIn>();
    std::shared_ptr<sdk::GoogleUser> restored;
    relaunched->restorePreviousSignIn([&](auto user, auto) { restored = user; });
    ASSERT_TRUE(waitUntil([&] { return restored != nullptr; }));
    EXPECT_EQ(restored->profile().email, "me@mail.test");
    // The same token string must come back, which shows that it made the round trip through the
    // keychain and was not issued anew.
    EXPECT_EQ(restored->accessToken().tokenString, first.user->accessToken().tokenString);
    // Searches the raw file, because reading through the keychain would return the record already
    // opened.
    auto sealed = nimbora::testing::fileContents(device.folder().keychainFile());
    EXPECT_EQ(sealed.find(first.user->accessToken().tokenString), std::string::npos);

    relaunched->signOut();
    EXPECT_FALSE(relaunched->hasPreviousSignIn());
    std::optional<long> code;
    // 0 stands for a callback without an error, so the optional itself tells only whether the
    // callback has come.
    relaunched->restorePreviousSignIn([&](auto, auto error) { code = error ? error->code() : 0; });
    ASSERT_TRUE(waitUntil([&] { return code.has_value(); }));
    // Sign-out removed the stored account, and a restore that finds none reports this through a
    // code of its own.
    EXPECT_EQ(*code, sdk::GoogleSignInError::hasNoAuthInKeychain);
}

// The stored record is outside input: members of another type read as absent instead of stopping
// the restore at launch with the JSON library's exception.
TEST(GoogleSignInTests, AMistypedStoredRecordRestoresWhatReads) {
    device::TestDevice device(deviceWith(nlohmann::json::object()));
    // Stored under the key and service that the client itself uses, so the restore takes it for
    // its own record.
    foundation::Keychain::shared()->add(
        "googleSignIn",
        R"({"userID":7,"email":"me@mail.test","name":null,"accessToken":"x","refreshToken":{"token":5},"scopes":["email",3]})",
        "sdk");
    std::shared_ptr<sdk::GoogleUser> restored;
    GoogleSignIn::shared()->restorePreviousSignIn([&](auto user, auto) { restored = user; });
    ASSERT_TRUE(waitUntil([&] { return restored != nullptr; }));
    EXPECT_EQ(restored->profile().email, "me@mail.test");
    // The record has a number as userID, null as name, bare text as accessToken and a number
    // inside refreshToken. These read as empty, while the well-formed email survives. Of the
    // scopes, only the entry that is text is kept.
    EXPECT_EQ(restored->userID(), "");
    EXPECT_EQ(restored->profile().name, "");
    EXPECT_EQ(restored->accessToken().tokenString, "");
    EXPECT_EQ(restored->refreshToken().tokenString, "");
    EXPECT_EQ(restored->grantedScopes(), std::vector<std::string>{"email"});
}

TEST(GoogleSignInTests, TokensAreRefreshedAtTheConfiguredTokenEndpointOnlyWhenNeeded) {
    LoopbackServer server;
    // Answers for one path are given in the order they are added: the first refresh gets the new
    // token, the next one is rejected with 400.
    server.answer("POST", "/token", LoopbackServer::Answer::json(200, R"({"access_token":"fresh","expires_in":3600})"));
    server.answer("POST", "/token", LoopbackServer::Answer::json(400, R"({"error":"invalid_grant"})"));
    server.start();
    // The settings need the server's address, so they are made once it is running.
    net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(std::map<std::string, std::string>{
        {"googleTokenURL", server.url("/token")}, {"googleClientID", "client-1"}}));
    // There is no queue here: the single answer serves both sign-ins of this test, and both start
    // with a token that has 60 seconds left.
    device::TestDevice device(deviceWith(nlohmann::json::parse(
        R"({"googleSignIn": {"value": "allow", "refreshToken": "rt-1", "expiresIn": 60}})")));
    auto user = signIn().user;
    ASSERT_TRUE(user);

    struct Outcome {
        bool done = false;
        std::optional<long> code;
    };
    // Captures user by reference, so after user is assigned again further down, the same lambda
    // refreshes the new one.
    auto refresh = [&] {
        Outcome outcome;
        user->refreshTokensIfNeeded([&](auto, auto error) {
            if (error) outcome.code = error->code();
            outcome.done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return outcome.done; }));
        return outcome;
    };
    EXPECT_FALSE(refresh().code);  // expires within a minute: refreshed
    EXPECT_EQ(user->accessToken().tokenString, "fresh");
    EXPECT_FALSE(refresh().code);  // an hour left: nothing sent
    ASSERT_EQ(server.requests().size(), 1u);
    // The refresh token is the one from the sheet's answer and the client ID comes from the build
    // settings.
    EXPECT_EQ(server.requests()[0].body, "grant_type=refresh_token&refresh_token=rt-1&client_id=client-1");

    // A rejected refresh is an error and keeps the old token.
    user = signIn().user;
    // The new sign-in starts with 60 seconds left again, so the refresh really is sent and meets
    // the 400. Remembering the token first gives the check below something to compare with.
    auto before = user->accessToken().tokenString;
    EXPECT_EQ(refresh().code, sdk::GoogleSignInError::tokenRefresh);
    EXPECT_EQ(user->accessToken().tokenString, before);
    // The settings point to this test's server, which is gone once the test returns.
    net::BuildSettings::setShared(nullptr);
}

// Without tokens in the sheet's answer, the tokens are the token endpoint's, for the sign-in's code;
// a refused exchange is a failed sign-in that keeps the earlier user.
TEST(GoogleSignInTests, TokensOfASignInComeFromTheTokenEndpointWhenOneIsConfigured) {
    LoopbackServer server;
    server.answer("POST", "/token", LoopbackServer::Answer::json(
                                        200, R"({"access_token":"issued-1","refresh_token":"rt-issued","expires_in":120})"));
    // Meant for the second sign-in, whose exchange has to fail while the first user is still
    // signed in.
    server.answer("POST", "/token", LoopbackServer::Answer::json(500, R"({"error":"server_error"})"));
    server.start();
    net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(std::map<std::string, std::string>{
        {"googleTokenURL", server.url("/token")}, {"googleClientID", "client-1"}}));
    // The first answer brings a code and the second is a bare allow. Neither brings tokens, so
    // both sign-ins turn to the endpoint.
    device::TestDevice device(deviceWith(nlohmann::json::parse(
        R"({"googleSignIn": {"queue": [{"value": "allow", "code": "c/1"}, "allow"]}})")));
    auto first = signIn();
    ASSERT_TRUE(first.user);
    EXPECT_EQ(first.user->accessToken().tokenString, "issued-1");
    EXPECT_EQ(first.user->refreshToken().tokenString, "rt-issued");
    ASSERT_TRUE(first.user->accessToken().expirationDate);
    // The check is one-sided because time moves on: the expiry was worked out from an earlier
    // moment plus 120 seconds, so it cannot lie beyond the present moment plus 120.
    EXPECT_LE(first.user->accessToken().expirationDate->timeIntervalSinceReferenceDate(),
              foundation::Date().timeIntervalSinceReferenceDate() + 120);
    ASSERT_EQ(server.requests().size(), 1u);
    // The code "c/1" travels as "c%2F1", since the body is form-encoded and the slash has to be
    // escaped.
    EXPECT_EQ(server.requests()[0].body, "grant_type=authorization_code&code=c%2F1&client_id=client-1");

    EXPECT_EQ(signIn().errorCode, sdk::GoogleSignInError::unknown);
    EXPECT_EQ(GoogleSignIn::shared()->currentUser(), first.user);
    // The second request shows that the failure came from the refused exchange and not from an
    // earlier step.
    EXPECT_EQ(server.requests().size(), 2u);
    net::BuildSettings::setShared(nullptr);
}

// A token longer than any real one, from the sheet or a token endpoint, fails the sign-in or the
// refresh with its error; it is not kept, so it cannot grow the keychain past its read bound.
TEST(GoogleSignInTests, ATokenPastItsBoundFailsTheSignInOrTheRefreshAndIsNotKept) {
    // One byte past the bound and exactly at it, to check both sides of the limit. The different
    // letters keep the two from being mistaken for each other when the stored record is searched.
    const std::string huge(GoogleSignIn::maximumTokenBytes + 1, 'x');
    const std::string fits(GoogleSignIn::maximumTokenBytes, 'y');
    LoopbackServer server;
    // The sign-in's code exchange, then two refreshes: one that fits and one that does not.
    server.answer("POST", "/token", LoopbackServer::Answer::json(200, nlohmann::json{{"access_token", huge}}.dump()));
    // Exactly at the bound, so it has to be accepted. It brings no refresh token, and the user
    // must then keep the one it has.
    server.answer("POST", "/token", LoopbackServer::Answer::json(200, nlohmann::json{{"access_token", fits}}.dump()));
    // Only the refresh token is too long here, yet the answer has to be refused as a whole: the
    // short access token "a" must not replace the current one.
    server.answer("POST", "/token", LoopbackServer::Answer::json(
                                        200, nlohmann::json{{"access_token", "a"}, {"refresh_token", huge}}.dump()));
    server.start();
    // Four answers for four sign-ins: a long access token, a long refresh token, a code to
    // exchange, and an acceptable one whose refresh token the refreshes below depend on.
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"googleSignIn": {"queue": [
        {"value": "allow", "accessToken": ")" + huge + R"("},
        {"value": "allow", "refreshToken": ")" + huge + R"("},
        {"value": "allow", "code": "c"},
        {"value": "allow", "refreshToken": "rt-1", "expiresIn": 60}]}})")));
    EXPECT_EQ(signIn().errorCode, sdk::GoogleSignInError::unknown) << "from the sheet, as the access token";
    EXPECT_EQ(signIn().errorCode, sdk::GoogleSignInError::unknown) << "from the sheet, as the refresh token";
    // Set only now, so the first two sign-ins are judged on the sheet's own tokens and the
    // server's first answer is left for the code exchange.
    net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(
        std::map<std::string, std::string>{{"googleTokenURL", server.url("/token")}}));
    EXPECT_EQ(signIn().errorCode, sdk::GoogleSignInError::unknown) << "from the token endpoint";
    // None of the three failed sign-ins may have stored an account.
    EXPECT_FALSE(GoogleSignIn::shared()->hasPreviousSignIn());

    // The sheet brings a refresh token this time, so no code is exchanged and the server's two
    // remaining answers are left for the refreshes.
    auto user = signIn().user;
    ASSERT_TRUE(user);
    auto refresh = [&] {
        std::optional<long> code;
        bool done = false;
        // Not the IfNeeded form used in the earlier test, because both refreshes have to reach the
        // server whatever time the token has left.
        user->refreshTokens([&](auto, auto error) {
            if (error) code = error->code();
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return code;
    };
    EXPECT_FALSE(refresh()) << "a token of the bound is kept";
    EXPECT_EQ(user->accessToken().tokenString, fits);
    EXPECT_EQ(refresh(), sdk::GoogleSignInError::tokenRefresh);
    EXPECT_EQ(user->accessToken().tokenString, fits);
    EXPECT_EQ(user->refreshToken().tokenString, "rt-1");
    // Reads the stored record itself, because the user object in memory does not show what was
    // written to the keychain.
    auto stored = foundation::Keychain::shared()->read("googleSignIn", std::string("sdk")).value;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find(huge), std::string::npos);
    net::BuildSettings::setShared(nullptr);
}

// Keeps the outcome of one Apple sign-in. It is the delegate and also provides the window to
// present on, so one object is enough for a request. Both callbacks note the thread, whichever of
// them comes.
struct AppleDelegate : sdk::AuthorizationControllerDelegate, sdk::AuthorizationControllerPresentationContextProviding {
    std::optional<sdk::Authorization> authorization;
    std::optional<long> errorCode;
    bool onMain = false;
    std::shared_ptr<foundation::Object> window = std::make_shared<foundation::Object>();
    void didCompleteWithAuthorization(sdk::AuthorizationController&, const sdk::Authorization& value) override {
        authorization = value;
        onMain = foundation::isMainThread();
    }
    void didCompleteWithError(sdk::AuthorizationController&, const foundation::Error& error) override {
        errorCode = error.code();
        onMain = foundation::isMainThread();
    }
    std::shared_ptr<foundation::Object> presentationAnchor(sdk::AuthorizationController&) override { return window; }
};

// Runs one Apple sign-in to its end and returns the delegate, so that a test can look at the
// credential, the error code and the thread. The delegate and the presentation provider are set
// before the requests start, and the local controller stays alive until the wait is over.
std::shared_ptr<AppleDelegate> performAppleSignIn(std::vector<sdk::AuthorizationScope> scopes) {
    auto request = sdk::AuthorizationAppleIDProvider().createRequest();
    request->requestedScopes = std::move(scopes);
    auto controller = sdk::AuthorizationController::make({request});
    auto delegate = std::make_shared<AppleDelegate>();
    controller->setDelegate(delegate);
    controller->setPresentationContextProvider(delegate);
    controller->performRequests();
    // Either field ends the wait, so the same helper serves successful, cancelled and failed
    // requests.
    EXPECT_TRUE(waitUntil([&] { return delegate->authorization || delegate->errorCode; }));
    return delegate;
}

TEST(AppleSignInTests, CredentialsCarryWhatTheScopesAskedAndCancelIsAnError) {
    // The answers are taken in the order of the calls below: allowed with an email, allowed
    // without one, cancelled, failed.
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"appleSignIn": {"queue": [
        {"value": "allow", "user": "001.abc", "email": "me@relay.test"}, {"value": "allow", "user": "001.abc"},
        "cancel", "fail"]}})")));
    auto withEmail = performAppleSignIn({sdk::AuthorizationScope::email});
    ASSERT_TRUE(withEmail->authorization);
    EXPECT_TRUE(withEmail->onMain);
    // A reference into the delegate's stored authorization, so withEmail has to outlive its use.
    const auto& credential = withEmail->authorization->credential;
    EXPECT_EQ(credential.user, "001.abc");
    EXPECT_EQ(credential.email, "me@relay.test");
    // Only the email scope was requested, so the name has to be absent and not merely empty.
    EXPECT_FALSE(credential.fullName);
    ASSERT_TRUE(credential.identityToken);
    // The identity token is a JWT, and its subject has to name the same user as the credential.
    EXPECT_EQ(net::JWT::decode(std::string(credential.identityToken->stringView())).stringClaim("sub"), "001.abc");
    EXPECT_EQ(sdk::ServiceLog::shared().calls("appleSignIn").at(0).arguments["anchor"], true);

    auto noScopes = performAppleSignIn({});
    ASSERT_TRUE(noScopes->authorization);
    EXPECT_FALSE(noScopes->authorization->credential.email);
    // Asking for nothing is logged as an empty array and not left out. Index 1 is the second sheet
    // shown in this test.
    EXPECT_EQ(device.device().promptLog().at(1).context["scopes"], nlohmann::json::array());

    EXPECT_EQ(performAppleSignIn({})->errorCode, sdk::AuthorizationError::canceled);
    EXPECT_EQ(performAppleSignIn({})->errorCode, sdk::AuthorizationError::failed);
}

}  // namespace
