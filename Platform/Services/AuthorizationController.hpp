#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"

namespace sdk {

enum class AuthorizationScope { fullName, email };

struct AuthorizationAppleIDRequest {
    std::vector<AuthorizationScope> requestedScopes;
};

class AuthorizationAppleIDProvider {
public:
    std::shared_ptr<AuthorizationAppleIDRequest> createRequest() const {
        return std::make_shared<AuthorizationAppleIDRequest>();
    }
};

struct PersonNameComponents {
    std::optional<std::string> givenName;
    std::optional<std::string> familyName;
};

struct AuthorizationAppleIDCredential {
    std::string user;
    std::optional<foundation::Data> identityToken;
    std::optional<foundation::Data> authorizationCode;
    std::optional<std::string> email;
    std::optional<PersonNameComponents> fullName;
};

struct Authorization {
    AuthorizationAppleIDCredential credential;
};

class AuthorizationError : public foundation::Error {
public:
    enum Code : long { unknown = 1000, canceled = 1001, invalidResponse = 1002, notHandled = 1003, failed = 1004 };
    static constexpr const char* errorDomain = "sdk.AuthorizationError";
    AuthorizationError(Code code, std::string message) : foundation::Error(errorDomain, code, std::move(message)) {}
};

class AuthorizationController;

class AuthorizationControllerDelegate {
public:
    virtual ~AuthorizationControllerDelegate() = default;
    virtual void didCompleteWithAuthorization(AuthorizationController& controller, const Authorization& authorization) = 0;
    virtual void didCompleteWithError(AuthorizationController& controller, const foundation::Error& error) = 0;
};

class AuthorizationControllerPresentationContextProviding {
public:
    virtual ~AuthorizationControllerPresentationContextProviding() = default;
    // The window the sheet is shown over.
    virtual std::shared_ptr<foundation::Object> presentationAnchor(AuthorizationController& controller) = 0;
};

// Runs sign-in requests through the device's "appleSignIn" prompt. Its "allow" detail may give
// {"user", "email", "givenName", "familyName", "identityToken"}; e-mail and name are handed out only
// when their scopes were asked. The delegate hears the outcome on main. Both the delegate and the
// context provider are held weakly; the controller keeps itself alive until it has answered.
class AuthorizationController : public foundation::Object {
public:
    static std::shared_ptr<AuthorizationController> make(std::vector<std::shared_ptr<AuthorizationAppleIDRequest>> requests);

    const std::vector<std::shared_ptr<AuthorizationAppleIDRequest>>& authorizationRequests() const { return requests_; }
    std::shared_ptr<AuthorizationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AuthorizationControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setPresentationContextProvider(std::weak_ptr<AuthorizationControllerPresentationContextProviding> provider) {
        presentationContextProvider_ = std::move(provider);
    }
    // Main only.
    void performRequests();

    explicit AuthorizationController(std::vector<std::shared_ptr<AuthorizationAppleIDRequest>> requests)
        : requests_(std::move(requests)) {}

private:
    std::vector<std::shared_ptr<AuthorizationAppleIDRequest>> requests_;
    std::weak_ptr<AuthorizationControllerDelegate> delegate_;
    std::weak_ptr<AuthorizationControllerPresentationContextProviding> presentationContextProvider_;
};

}  // namespace sdk
