#pragma once

#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"

namespace vevizor {

// The analytics identity, as far as the account code uses it.
class AnalyticsServiceProtocol {
public:
    virtual ~AnalyticsServiceProtocol() = default;
    // Sets the user identifiers and the one-time user properties and logs the first-launch events.
    virtual void setUser(const AuthorizationUserInfo& info) = 0;
};

}  // namespace vevizor
