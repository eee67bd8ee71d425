#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "Vevizor_Nimbora/API/TargetTypeJWT.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"
#include "Vevizor_Nimbora/Services/Analytic/Capi.hpp"

namespace vevizor {

// Every request the app can send to its own backend.
class VevizorEndpoint final : public TargetTypeJWT {
public:
    struct RefreshOldUser { std::string refresh; };
    struct Refresh { std::string refresh; };
    struct RegisterPush { std::string token; };
    struct Feedback { std::string message; std::string email; };
    struct User { Capi capi; };
    struct SaveAnimation { Animation animation = Animation::triangles; };
    struct SignInApple { std::string token; };
    struct SignOutApple { std::string token; std::string refreshToken; };
    struct SignUp {};
    using Case = std::variant<RefreshOldUser, Refresh, RegisterPush, Feedback, User, SaveAnimation, SignInApple,
                              SignOutApple, SignUp>;

    static VevizorEndpoint refreshOldUser(std::string refresh) { return VevizorEndpoint(RefreshOldUser{std::move(refresh)}); }
    static VevizorEndpoint refresh(std::string refresh) { return VevizorEndpoint(Refresh{std::move(refresh)}); }
    static VevizorEndpoint registerPush(std::string token) { return VevizorEndpoint(RegisterPush{std::move(token)}); }
    static VevizorEndpoint feedback(std::string message, std::string email) {
        return VevizorEndpoint(Feedback{std::move(message), std::move(email)});
    }
    static VevizorEndpoint user(Capi capi) { return VevizorEndpoint(User{std::move(capi)}); }
    static VevizorEndpoint saveAnimation(Animation animation) { return VevizorEndpoint(SaveAnimation{animation}); }
    static VevizorEndpoint signInApple(std::string token) { return VevizorEndpoint(SignInApple{std::move(token)}); }
    static VevizorEndpoint signOutApple(std::string token, std::string refreshToken) {
        return VevizorEndpoint(SignOutApple{std::move(token), std::move(refreshToken)});
    }
    static VevizorEndpoint signUp() { return VevizorEndpoint(SignUp{}); }

    // From one of the cases, built in place.
    template <class C, class = std::enable_if_t<!std::is_same_v<std::decay_t<C>, VevizorEndpoint>>>
    explicit VevizorEndpoint(C value) : value_(std::in_place_type<C>, std::move(value)) {}
    const Case& value() const { return value_; }

    // The backend base URL is the "backendBaseURL" build setting; without it the app stops.
    foundation::URL baseURL() const override;
    std::string path() const override;
    net::Method method() const override;
    net::Task task() const override;
    std::optional<foundation::HTTPHeaders> headers() const override;
    bool requiresAuthorization() const override;

    // The request that renews the tokens.
    static std::shared_ptr<const net::TargetType> refreshTarget(const std::string& refreshToken);

    // Where the identifiers of the sign-up body come from: the platform's advertising identifier and
    // the attribution client's device identifier, asked at the moment the body is built.
    struct SignUpIdentifiers {
        std::function<std::string()> advertisingIdentifier;
        std::function<std::string()> attributionIdentifier;
    };
    static void setSignUpIdentifiers(SignUpIdentifiers identifiers);

private:
    Case value_;
};

}  // namespace vevizor
