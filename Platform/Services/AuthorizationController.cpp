/*
 * Turns a list of sign-in requests into one system prompt, and the prompt's answer into a call on
 * the delegate. performRequests merges the requested scopes, asks the context provider for an
 * anchor, records both and presents the prompt. The answer handler, run on the main queue, builds
 * the credential from the answer's detail and fills gaps with generated values. The delegate is
 * looked up when the answer comes, so it may be set or go away while the prompt is open.
 */
#include "Platform/Services/AuthorizationController.hpp"

#include <algorithm>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Net/JWT.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"

namespace sdk {

namespace {

constexpr const char* appleSignInService = "appleSignIn";

const char* scopeName(AuthorizationScope scope) { return scope == AuthorizationScope::email ? "email" : "fullName"; }

// A missing key and a value that is not a string both count as absent, so the caller's default
// applies.
std::optional<std::string> detailText(const nlohmann::json& detail, const char* key) {
    auto found = detail.find(key);
    if (found == detail.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// An unsigned token naming the user, for a sheet whose answer gives none.
std::string madeIdentityToken(const std::string& user, const std::optional<std::string>& email) {
    nlohmann::json claims{{"sub", user}, {"iat", static_cast<int64_t>(foundation::Date().timeIntervalSince1970())}};
    if (email) claims["email"] = *email;
    // The trailing dot matters: a token has three parts, and here the third, the signature, is
    // empty.
    return net::base64URLEncode(R"({"alg":"none"})") + "." + net::base64URLEncode(claims.dump()) + ".";
}

}  // namespace

std::shared_ptr<AuthorizationController> AuthorizationController::make(
    std::vector<std::shared_ptr<AuthorizationAppleIDRequest>> requests) {
    return std::make_shared<AuthorizationController>(std::move(requests));
}

void AuthorizationController::performRequests() {
    foundation::assertOnMain("AuthorizationController::performRequests");
    std::vector<AuthorizationScope> scopes;
    // Null requests are skipped and a repeated scope is kept once, in order of first appearance:
    // {email} and {fullName, email} give email, fullName.
    for (const auto& request : requests_)
        if (request)
            for (auto scope : request->requestedScopes)
                if (std::find(scopes.begin(), scopes.end(), scope) == scopes.end()) scopes.push_back(scope);
    auto scopeNames = nlohmann::json::array();
    for (auto scope : scopes) scopeNames.push_back(scopeName(scope));

    std::shared_ptr<foundation::Object> anchor;
    // A missing provider leaves the anchor null. The prompt is still shown, and the log notes only
    // whether there was an anchor.
    if (auto provider = presentationContextProvider_.lock()) anchor = provider->presentationAnchor(*this);
    ServiceLog::shared().record(
        appleSignInService, "performRequests",
        {{"scopes", foundation::JSON::parse(scopeNames.dump())}, {"anchor", anchor != nullptr}});

    auto self = sharedAs<AuthorizationController>();
    presentSystemPrompt(
        device::PromptKind::appleSignIn, {{"scopes", scopeNames}}, foundation::DispatchQueue::main(),
        [self, scopes](const device::PromptAnswer& answer) {
            auto delegate = self->delegate();
            if (!delegate) return;
            if (answer.value == "cancel")
                return delegate->didCompleteWithError(*self, AuthorizationError(AuthorizationError::canceled,
                                                                                "The user canceled the authorization."));
            // Any answer other than cancel and allow, an empty one included, ends as a failure.
            if (answer.value != "allow")
                return delegate->didCompleteWithError(*self, AuthorizationError(AuthorizationError::failed,
                                                                                "The authorization attempt failed."));
            auto has = [&](AuthorizationScope scope) { return std::find(scopes.begin(), scopes.end(), scope) != scopes.end(); };
            const auto& detail = answer.detail;
            Authorization authorization;
            auto& credential = authorization.credential;
            // Without a user in the detail a new UUID is made per answer, so repeated sign-ins
            // give different users.
            credential.user = detailText(detail, "user").value_or(foundation::UUID().uuidString());
            // The address stays unset unless its scope was asked; if asked but not in the detail,
            // it is derived from the user id.
            if (has(AuthorizationScope::email))
                credential.email = detailText(detail, "email").value_or(credential.user + "@privaterelay.example");
            // With the scope asked, fullName is set even when either or both of its parts are
            // absent.
            if (has(AuthorizationScope::fullName))
                credential.fullName = PersonNameComponents{detailText(detail, "givenName"), detailText(detail, "familyName")};
            // Comes after the user and email are settled, because a generated token carries both.
            // An email not asked for therefore stays out of its claims.
            auto token = detailText(detail, "identityToken").value_or(madeIdentityToken(credential.user, credential.email));
            credential.identityToken = foundation::Data::fromString(token);
            credential.authorizationCode = foundation::Data::fromString(foundation::UUID().uuidString());
            delegate->didCompleteWithAuthorization(*self, authorization);
        });
}

}  // namespace sdk
