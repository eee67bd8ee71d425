/*
 * Signs an account in through a system prompt, keeps it in the keychain as JSON and renews its
 * access token over HTTP. A sign-in takes its tokens from the prompt's answer, the token endpoint
 * or random text, then stores the user and makes it current before the completion runs. A restore
 * goes the other way, from keychain record to current user. Refreshes change the user object in
 * place and store it again, so holders of the pointer see the new tokens. The user's fields and
 * the client's own state sit behind separate mutexes.
 */
#include "Platform/Services/GoogleSignIn.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/JSONMember.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/Response.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"

namespace sdk {

namespace {

constexpr const char* googleSignInService = "googleSignIn";
constexpr const char* keychainAccount = "googleSignIn";
constexpr const char* keychainService = "sdk";
// In seconds: how long before its expiry an access token already counts as due for renewal.
constexpr double refreshMargin = 300;

// Two UUID texts make 72 characters with 8 hyphens; dropping those leaves 64 hex digits after the
// prefix, so "at-" gives a token of 67 characters.
std::string randomToken(const char* prefix) {
    auto text = foundation::UUID().uuidString() + foundation::UUID().uuidString();
    std::string token(prefix);
    for (char c : text)
        if (c != '-') token += c;
    return token;
}

nlohmann::json tokenJSON(const GoogleToken& token) {
    nlohmann::json json{{"token", token.tokenString}};
    // Written as seconds since the reference date, the form tokenFrom reads. A token without an
    // expiry gets no "expires" member and so reads back without one.
    if (token.expirationDate) json["expires"] = token.expirationDate->timeIntervalSinceReferenceDate();
    return json;
}

// A member of a stored record; a member of another type reads as absent (the record is outside input).
std::string textMember(const nlohmann::json& json, const char* name) {
    auto found = json.find(name);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

GoogleToken tokenFrom(const nlohmann::json& json) {
    GoogleToken token;
    // Anything but an object gives an empty token with no expiry, which refreshTokensIfNeeded
    // treats as due for renewal.
    if (!json.is_object()) return token;
    token.tokenString = textMember(json, "token");
    if (json.contains("expires") && json["expires"].is_number()) token.expirationDate = foundation::Date(json["expires"].get<double>());
    return token;
}

std::string formEscaped(const std::string& text) {
    // Characters such as "&", "=" and "+" must be escaped, or a token holding one would end its
    // form field early or change its meaning. For example, "a+b=c" becomes "a%2Bb%3Dc".
    static const auto allowed = foundation::CharacterSet::alphanumerics().inserting("-._~");
    return foundation::addingPercentEncoding(text, allowed).value_or("");
}

// Queued rather than called directly, so a completion runs after the current call has returned,
// even when the caller is already on main.
void onMain(std::function<void()> work) { foundation::DispatchQueue::main()->async(std::move(work)); }

// A form post to the "googleTokenURL" build setting; the answer's JSON when it carries an access token,
// else none and why. The reply comes on the session's queue.
void postToTokenEndpoint(const std::string& form, std::function<void(std::optional<nlohmann::json>, std::string)> reply) {
    auto tokenURL = net::BuildSettings::shared()->value("googleTokenURL");
    // Here the reply runs synchronously, on the caller's thread, before this function returns.
    // Both callers therefore go through onMain themselves instead of relying on the reply's
    // thread.
    if (!tokenURL) return reply(std::nullopt, "No token endpoint is configured");
    foundation::URLRequest request(*tokenURL);
    request.httpMethod = "POST";
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    request.httpBody = foundation::Data::fromString(form);
    foundation::URLSession::shared()
        ->dataTask(request,
                   [reply](std::optional<foundation::Data> data, std::shared_ptr<foundation::URLResponse> response,
                           std::optional<foundation::URLError> error) {
                       // A missing response, or one that is not HTTP, casts to null and is
                       // reported below as status 0.
                       auto http = std::dynamic_pointer_cast<foundation::HTTPURLResponse>(response);
                       // Missing data is parsed as an empty body, which yields no answer. A 200
                       // with an unusable body fails too, with "The token endpoint answered 200"
                       // as the reason.
                       auto json = GoogleSignIn::tokenAnswer(data ? data->stringView() : "");
                       if (error || !http || http->statusCode() != 200 || !json)
                           return reply(std::nullopt, error ? error->localizedDescription()
                                                            : "The token endpoint answered " +
                                                                  std::to_string(http ? http->statusCode() : 0));
                       // Checked before the answer is passed on, so an oversized token from the
                       // endpoint reaches neither the user object nor the keychain.
                       if (auto refused = GoogleSignIn::refusedTokens(*json, "access_token", "refresh_token"))
                           return reply(std::nullopt, "The token endpoint answered " + *refused);
                       reply(std::move(*json), "");
                   })
        ->resume();
}

}  // namespace

void GoogleUser::takeTokens(const std::string& accessToken, double lifetime, const std::optional<std::string>& refreshToken) {
    std::lock_guard lock(mutex_);
    fields_.accessToken.tokenString = accessToken;
    // The lifetime is relative, so it is fixed to a date at the moment of receipt. With 3600 the
    // token expires in an hour, and refreshTokensIfNeeded leaves it alone for the first 55
    // minutes.
    fields_.accessToken.expirationDate = foundation::Date(foundation::Date().timeIntervalSinceReferenceDate() + lifetime);
    // An answer without a refresh token keeps the old one, which the next refresh request will
    // need.
    if (refreshToken) fields_.refreshToken.tokenString = *refreshToken;
}

// "access_token" must be present and a string, as the last line reads it without a check;
// tokenAnswer ensures that. The other two members are checked here, so an "expires_in" sent as the
// text "1800" counts as 3600.
void GoogleUser::takeTokens(const nlohmann::json& answer) {
    auto lifetime = answer.contains("expires_in") && answer["expires_in"].is_number() ? answer["expires_in"].get<double>() : 3600.0;
    std::optional<std::string> refresh;
    if (answer.contains("refresh_token") && answer["refresh_token"].is_string()) refresh = answer["refresh_token"].get<std::string>();
    takeTokens(answer["access_token"].get<std::string>(), lifetime, refresh);
}

// Copies all the fields under one lock, so a caller that needs several, such as record(), gets
// tokens from the same moment. Two getter calls in a row take two snapshots, and a refresh may
// fall between them.
GoogleUser::Fields GoogleUser::snapshot() const {
    std::lock_guard lock(mutex_);
    return fields_;
}
std::string GoogleUser::userID() const { return snapshot().userID; }
GoogleProfile GoogleUser::profile() const { return snapshot().profile; }
GoogleToken GoogleUser::accessToken() const { return snapshot().accessToken; }
GoogleToken GoogleUser::refreshToken() const { return snapshot().refreshToken; }
std::vector<std::string> GoogleUser::grantedScopes() const { return snapshot().scopes; }

std::string GoogleUser::description() const {
    auto fields = snapshot();
    return "GoogleUser(" + fields.userID + ", " + fields.profile.email + ")";
}

void GoogleUser::refreshTokensIfNeeded(Completion completion) {
    // The captured pointer keeps the user alive until the completion has run.
    auto self = sharedAs<GoogleUser>();
    auto fields = snapshot();
    ServiceLog::shared().record(googleSignInService, "refreshTokensIfNeeded");
    auto now = foundation::Date().timeIntervalSinceReferenceDate();
    // With 301 seconds left the current token is kept; with exactly 300 it is renewed, as the
    // comparison is strict. A token without an expiry date is renewed too.
    if (fields.accessToken.expirationDate &&
        fields.accessToken.expirationDate->timeIntervalSinceReferenceDate() - now > refreshMargin)
        return onMain([self, completion] { completion(self, std::nullopt); });
    requestNewTokens(std::move(completion));
}

void GoogleUser::refreshTokens(Completion completion) {
    ServiceLog::shared().record(googleSignInService, "refreshTokens");
    requestNewTokens(std::move(completion));
}

void GoogleUser::requestNewTokens(Completion completion) {
    auto self = sharedAs<GoogleUser>();
    auto fields = snapshot();
    auto clientID = GoogleSignIn::shared()->clientID().value_or("");
    postToTokenEndpoint(
        "grant_type=refresh_token&refresh_token=" + formEscaped(fields.refreshToken.tokenString) +
            "&client_id=" + formEscaped(clientID),
        [self, completion](std::optional<nlohmann::json> json, std::string reason) {
            // A failed refresh leaves the user's tokens and the stored record as they were; the
            // completion gets a null user and the reason.
            if (!json)
                return onMain([completion, reason] {
                    completion(nullptr, GoogleSignInError(GoogleSignInError::tokenRefresh, reason));
                });
            // The tokens must be taken before the store, or the keychain would get the old ones
            // again. The completion comes last, when the user object already holds the new tokens.
            self->takeTokens(*json);
            GoogleSignIn::shared()->store(*self);
            onMain([self, completion] { completion(self, std::nullopt); });
        });
}

std::shared_ptr<GoogleSignIn> GoogleSignIn::shared() {
    static foundation::PerEnvironment<GoogleSignIn> instances;
    return instances.get([] { return std::make_shared<GoogleSignIn>(); });
}

std::optional<std::string> GoogleSignIn::clientID() const {
    {
        // The lock covers the member only and is released before the build settings are read. An
        // identifier that was set wins, even an empty one.
        std::lock_guard lock(mutex_);
        if (clientID_) return clientID_;
    }
    return net::BuildSettings::shared()->value("googleClientID");
}

void GoogleSignIn::setClientID(std::string clientID) {
    std::lock_guard lock(mutex_);
    clientID_ = std::move(clientID);
}

std::string GoogleSignIn::record(const GoogleUser& user) {
    auto fields = user.snapshot();
    nlohmann::json json{{"userID", fields.userID},
                        {"email", fields.profile.email},
                        {"name", fields.profile.name},
                        {"accessToken", tokenJSON(fields.accessToken)},
                        {"refreshToken", tokenJSON(fields.refreshToken)},
                        {"scopes", fields.scopes}};
    return json.dump();
}

std::shared_ptr<GoogleUser> GoogleSignIn::userFromRecord(std::string_view record) {
    // Text that does not parse becomes a null JSON value, so it is turned away by the same object
    // test as a list or a number.
    auto json = foundation::json::parseIfValid<nlohmann::json>(record, net::Response::bodyLimits).value_or(nlohmann::json());
    if (!json.is_object()) return nullptr;
    // Missing members leave fields empty instead of rejecting the record: "{}" gives a user with
    // an empty userID, empty tokens and no scopes.
    GoogleUser::Fields fields;
    fields.userID = textMember(json, "userID");
    fields.profile = {textMember(json, "email"), textMember(json, "name")};
    fields.accessToken = tokenFrom(foundation::json::memberOr(json, "accessToken", nlohmann::json::object()));
    fields.refreshToken = tokenFrom(foundation::json::memberOr(json, "refreshToken", nlohmann::json::object()));
    // Entries that are not text are dropped one by one, so ["email", 7, "openid"] gives two
    // scopes.
    if (auto scopes = json.find("scopes"); scopes != json.end() && scopes->is_array())
        for (const auto& scope : *scopes)
            if (scope.is_string()) fields.scopes.push_back(scope.get<std::string>());
    return std::shared_ptr<GoogleUser>(new GoogleUser(std::move(fields)));
}

std::optional<nlohmann::json> GoogleSignIn::tokenAnswer(std::string_view body) {
    auto json = foundation::json::parseIfValid<nlohmann::json>(body, net::Response::bodyLimits).value_or(nlohmann::json());
    if (!json.is_object() || !json.contains("access_token") || !json["access_token"].is_string()) return std::nullopt;
    return json;
}

std::optional<std::string> GoogleSignIn::refusedTokens(const nlohmann::json& answer, const char* accessKey,
                                                      const char* refreshKey) {
    for (const char* key : {accessKey, refreshKey}) {
        auto found = answer.find(key);
        // Exactly 8192 bytes pass and 8193 are refused. A member that is missing or not a string
        // is not refused here. The message names the key and the limit but leaves the token out.
        if (found != answer.end() && found->is_string() && found->get_ref<const std::string&>().size() > maximumTokenBytes)
            return std::string("a token (\"") + key + "\") longer than " + std::to_string(maximumTokenBytes) + " bytes";
    }
    return std::nullopt;
}

void GoogleSignIn::store(const GoogleUser& user) {
    auto text = record(user);
    auto keychain = foundation::Keychain::shared();
    // The first store finds nothing to update and adds the item; later sign-ins and refreshes
    // overwrite it. The account name is fixed, so a new user's record replaces the previous one.
    if (keychain->update(keychainAccount, text, keychainService) == foundation::KeychainStatus::itemNotFound)
        keychain->add(keychainAccount, text, keychainService);
}

void GoogleSignIn::signIn(const std::shared_ptr<foundation::Object>& presenting, const std::optional<std::string>& hint,
                          const std::vector<std::string>& additionalScopes, SignInCompletion completion) {
    foundation::assertOnMain("GoogleSignIn::signIn");
    ServiceLog::shared().record(googleSignInService, "signIn",
                                {{"presenting", presenting != nullptr},
                                 {"hint", hint ? foundation::JSON(*hint) : foundation::JSON(nullptr)},
                                 {"scopes", additionalScopes}});
    std::vector<std::string> scopes{"email", "profile", "openid"};
    // The base scopes come first and duplicates are kept: a caller that passes "email" again finds
    // it twice in grantedScopes().
    scopes.insert(scopes.end(), additionalScopes.begin(), additionalScopes.end());
    // The closures below hold the client through this pointer, so it lives until the prompt and
    // any exchange are done.
    auto self = shared();
    presentSystemPrompt(
        device::PromptKind::googleSignIn, {{"scopes", scopes}}, foundation::DispatchQueue::main(),
        [self, scopes, completion](const device::PromptAnswer& answer) {
            // "cancel" gets its own error code, so that callers can tell a user's choice from a
            // failure; any other value except "allow" becomes unknown.
            if (answer.value == "cancel")
                return completion(std::nullopt, GoogleSignInError(GoogleSignInError::canceled, "The user canceled the sign-in flow."));
            if (answer.value != "allow")
                return completion(std::nullopt, GoogleSignInError(GoogleSignInError::unknown, "The sign-in failed."));
            const auto& detail = answer.detail;
            if (auto refused = refusedTokens(detail, "accessToken", "refreshToken"))
                return completion(std::nullopt, GoogleSignInError(GoogleSignInError::unknown, "The sign-in failed: " + *refused));
            GoogleUser::Fields fields;
            fields.profile.email = foundation::json::memberOr(detail, "email", std::string("user@example.com"));
            fields.profile.name = foundation::json::memberOr(detail, "name", std::string());
            fields.userID = foundation::json::memberOr(detail, "userID", std::string());
            // Two answers without a userID give two different users, as each gets fresh random
            // text.
            if (fields.userID.empty()) fields.userID = randomToken("");
            fields.accessToken.tokenString = foundation::json::memberOr(detail, "accessToken", std::string());
            fields.refreshToken.tokenString = foundation::json::memberOr(detail, "refreshToken", std::string());
            // With a token endpoint and no tokens in the answer, the tokens are the endpoint's, as a
            // real sign-in's code exchange gives them: a server then accepts what it issued.
            bool exchange = fields.accessToken.tokenString.empty() && fields.refreshToken.tokenString.empty() &&
                            net::BuildSettings::shared()->value("googleTokenURL").has_value();
            // The exchange test has to come before this line, since the random text would make the
            // token look given. When an exchange follows, this access token is only a placeholder
            // that takeTokens replaces.
            if (fields.accessToken.tokenString.empty()) fields.accessToken.tokenString = randomToken("at-");
            fields.accessToken.expirationDate =
                foundation::Date(foundation::Date().timeIntervalSinceReferenceDate() + foundation::json::memberOr(detail, "expiresIn", 3600.0));
            if (fields.refreshToken.tokenString.empty()) fields.refreshToken.tokenString = randomToken("rt-");
            fields.scopes = scopes;
            auto user = std::shared_ptr<GoogleUser>(new GoogleUser(std::move(fields)));
            // The user becomes current before the completion runs, so code in it already sees the
            // new currentUser(). The lock is released first because currentUser() takes the same
            // mutex, which is not recursive.
            auto finish = [self, user, completion] {
                self->store(*user);
                {
                    std::lock_guard lock(self->mutex_);
                    self->currentUser_ = user;
                }
                completion(GoogleSignInResult{user}, std::nullopt);
            };
            // Called directly, as the prompt's answer is already delivered on main.
            if (!exchange) return finish();
            auto code = detail.value("code", randomToken("code-"));
            postToTokenEndpoint("grant_type=authorization_code&code=" + formEscaped(code) +
                                    "&client_id=" + formEscaped(self->clientID().value_or("")),
                                [user, finish, completion](std::optional<nlohmann::json> json, std::string reason) {
                                    // Taken before finish is queued, so finish stores the
                                    // endpoint's tokens. If the exchange fails, finish does not
                                    // run, and both the keychain and the current user stay as they
                                    // were.
                                    if (json) user->takeTokens(*json);
                                    onMain([json, finish, completion, reason] {
                                        if (json) return finish();
                                        completion(std::nullopt, GoogleSignInError(GoogleSignInError::unknown,
                                                                                   "The sign-in failed: " + reason));
                                    });
                                });
        });
}

void GoogleSignIn::restorePreviousSignIn(GoogleUser::Completion completion) {
    ServiceLog::shared().record(googleSignInService, "restorePreviousSignIn");
    auto read = foundation::Keychain::shared()->read(keychainAccount, keychainService);
    // A missing item and an unreadable record end alike, in hasNoAuthInKeychain with the current
    // user unchanged. No request is made on success, so the restored access token may have
    // expired; refreshTokensIfNeeded deals with that.
    auto user = read.value ? userFromRecord(*read.value) : nullptr;
    if (!user)
        return onMain([completion] {
            completion(nullptr, GoogleSignInError(GoogleSignInError::hasNoAuthInKeychain,
                                                  "The user has never signed in before, or they have since signed out."));
        });
    {
        std::lock_guard lock(mutex_);
        currentUser_ = user;
    }
    onMain([user, completion] { completion(user, std::nullopt); });
}

bool GoogleSignIn::hasPreviousSignIn() const {
    // Asks only whether an item exists. A record that userFromRecord cannot read still gives true,
    // although a restore would then fail.
    return foundation::Keychain::shared()->read(keychainAccount, keychainService).value.has_value();
}

void GoogleSignIn::signOut() {
    ServiceLog::shared().record(googleSignInService, "signOut");
    foundation::Keychain::shared()->remove(keychainAccount, keychainService);
    std::lock_guard lock(mutex_);
    // Drops only the client's own hold: code that kept the GoogleUser can still read its tokens.
    // The client identifier stays set.
    currentUser_.reset();
}

std::shared_ptr<GoogleUser> GoogleSignIn::currentUser() const {
    std::lock_guard lock(mutex_);
    return currentUser_;
}

}  // namespace sdk
