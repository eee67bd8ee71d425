#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Value.hpp"
#include "Vevizor_Nimbora/Services/Analytic/UserProperty.hpp"
#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"

namespace vevizor {

// The analytics service's own operations: launch set-up, user identity and user properties.
class AnalyticsServiceProtocol {
public:
    virtual ~AnalyticsServiceProtocol() = default;

    // Brings up the analytics clients once per process, on the main thread.
    virtual void application(const std::shared_ptr<foundation::Object>& application,
                             const foundation::Value::Dictionary& launchOptions) = 0;
    // Binds the backend user to every service that keeps per-user data.
    virtual void setUserIdentity(const AuthorizationUserInfo& user) = 0;
    // The identity, then the first-launch events on an install's first authorisation.
    virtual void handleAuthorizedUser(const AuthorizationUserInfo& user) = 0;
    virtual void setUserProperty(UserProperty property, const foundation::Value& value) = 0;
    virtual void incrementUserProperty(UserProperty property) = 0;

    // What the account code calls once the backend user is known.
    void setUser(const AuthorizationUserInfo& user) { handleAuthorizedUser(user); }
};

}  // namespace vevizor
