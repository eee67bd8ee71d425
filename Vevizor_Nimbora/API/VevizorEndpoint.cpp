/*
 * Turns one variant value into the parts of a backend request: base URL, path, method, body task,
 * headers and whether the bearer token is needed. The accessors are const and keep no result, so
 * asking twice computes twice. A sign-up body also depends on two identifier callbacks that the
 * whole process shares under a mutex. When a request gets a 401, the JWT plug-in calls
 * refreshTarget() for the request that renews the tokens and sends it before repeating the first
 * one.
 */
#include "Vevizor_Nimbora/API/VevizorEndpoint.hpp"

#include <cctype>
#include <mutex>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/TimeZone.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/API/Overloaded.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Platform/Services/TrackingManager.hpp"
#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"

namespace vevizor {

namespace {

std::mutex identifiersMutex;
// Returns a reference to shared state, so callers hold identifiersMutex for as long as they use
// it. The defaults are set on the first call, but the SDKs are asked only when a callback runs.
VevizorEndpoint::SignUpIdentifiers& signUpIdentifiers() {
    static VevizorEndpoint::SignUpIdentifiers identifiers{
        [] { return sdk::IdentifierManager::advertisingIdentifier().uuidString(); },
        [] { return sdk::AppsFlyer::shared()->appsFlyerUID(); },
    };
    return identifiers;
}

std::filesystem::path downloadFile(Animation animation) { return localVideoURL(animation).path(); }

}  // namespace

// Swaps both callbacks together. Both must be callable: an empty one is accepted here and throws
// std::bad_function_call only when task() builds a sign-up body.
void VevizorEndpoint::setSignUpIdentifiers(SignUpIdentifiers identifiers) {
    std::lock_guard lock(identifiersMutex);
    signUpIdentifiers() = std::move(identifiers);
}

foundation::URL VevizorEndpoint::baseURL() const {
    return net::BuildSettings::shared()->requireURL(SettingKey::backendBaseURL);
}

// There is no catch-all lambda, so a new case does not compile until it gets a path here and a
// body in task(). The other accessors fall back to defaults and must be checked by hand.
std::string VevizorEndpoint::path() const {
    return std::visit(Overloaded{
                          [](const RefreshOldUser&) { return std::string("v1/refresh"); },
                          [](const Refresh&) { return std::string("v3/refresh"); },
                          [](const RegisterPush&) { return std::string("v3/user"); },
                          [](const Feedback&) { return std::string("v3/feedback"); },
                          [](const User&) { return std::string("v3/user"); },
                          [](const SaveAnimation&) { return std::string(); },
                          [](const SignInApple&) { return std::string("v3/signin/apple"); },
                          [](const SignOutApple&) { return std::string("v3/signout/apple"); },
                          [](const SignUp&) { return std::string("v3/signup"); },
                      },
                      value_);
}

// Any case not named here is a POST, including a newly added one.
net::Method VevizorEndpoint::method() const {
    if (std::holds_alternative<RegisterPush>(value_) || std::holds_alternative<User>(value_)) return net::Method::put;
    return net::Method::post;
}

net::Task VevizorEndpoint::task() const {
    using JSON = nlohmann::json;
    // A braced list of pairs that start with a string becomes a JSON object, so {{"refresh",
    // "abc"}} is sent as {"refresh":"abc"}.
    return std::visit(Overloaded{
                          [](const RefreshOldUser& c) { return net::Task::requestJSON(JSON{{"refresh", c.refresh}}); },
                          [](const Refresh& c) { return net::Task::requestJSON(JSON{{"refresh", c.refresh}}); },
                          [](const RegisterPush& c) { return net::Task::requestJSON(JSON{{"pushToken", c.token}}); },
                          [](const Feedback& c) {
                              return net::Task::requestJSON(JSON{{"text", c.message}, {"mail", c.email}});
                          },
                          [](const User& c) {
                              return net::Task::requestJSON(
                                  JSON{{"fbp", c.capi.fbp}, {"fbc", c.capi.fbc}, {"ua", c.capi.ua}});
                          },
                          [](const SaveAnimation& c) { return net::Task::downloadDestination(downloadFile(c.animation)); },
                          [](const SignInApple& c) { return net::Task::requestJSON(JSON{{"token", c.token}}); },
                          [](const SignOutApple& c) {
                              return net::Task::requestJSON(JSON{{"token", c.token}, {"refresh_token", c.refreshToken}});
                          },
                          [](const SignUp&) {
                              // Built anew for every request: the zone and identifiers of this moment.
                              VevizorEndpoint::SignUpIdentifiers identifiers;
                              {
                                  // Only the copy is made under the lock. The callbacks run after
                                  // it is released, so a slow one blocks nobody and one that calls
                                  // setSignUpIdentifiers() cannot deadlock.
                                  std::lock_guard lock(identifiersMutex);
                                  identifiers = signUpIdentifiers();
                              }
                              // timeZone is an offset in seconds: UTC+2 gives 7200, UTC-5 gives
                              // -18000.
                              JSON body{
                                  {"uuid", AuthorizationUserInfo::uuid()},
                                  {"os", "iOS"},
                                  {"timeZone", foundation::TimeZone::current().secondsFromGMT()},
                                  {"IDFA", identifiers.advertisingIdentifier()},
                                  {"appsFlyerId", identifiers.attributionIdentifier()},
                                  {"app", "gen.halvren.app.vevizor"},
                              };
                              return net::Task::requestJSON(std::move(body));
                          },
                      },
                      value_);
}

std::optional<foundation::HTTPHeaders> VevizorEndpoint::headers() const {
    if (std::holds_alternative<RefreshOldUser>(value_)) {
        auto token = DefaultStorage::shared()->apiJwtToken();
        if (!token) return std::nullopt;
        return foundation::HTTPHeaders{{"Bearer", *token}};
    }
    return foundation::HTTPHeaders{{"Content-type", "application/json"}};
}

// Written as exclusions, so a new case needs the token unless it is named here. Refresh needs it
// too; a 401 on the plug-in's own refresh starts no second one, because skipNext_ is set
// meanwhile.
bool VevizorEndpoint::requiresAuthorization() const {
    return !std::holds_alternative<SaveAnimation>(value_) && !std::holds_alternative<SignUp>(value_);
}

// The plug-in casts the result to its RefreshTarget type and gives up on the refresh if that
// fails, so the concrete type returned here matters.
std::shared_ptr<const net::TargetType> VevizorEndpoint::refreshTarget(const std::string& refreshToken) {
    return std::make_shared<VevizorEndpoint>(refresh(refreshToken));
}

}  // namespace vevizor
