#pragma once

#include <optional>
#include <string>

#include "Platform/Rx/Observable.hpp"
#include "Vevizor_Nimbora/API/TokenType.hpp"
#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"

namespace vevizor {

// The account identity and the backend tokens. The three secrets live in the keychain; the user
// identifier and the account flag in the user defaults. Every operation is synchronous.
class TokenStorage {
public:
    virtual ~TokenStorage() = default;

    // A pair stores both tokens and marks the account signed in; none removes both and marks it out.
    virtual void saveTokens(const std::optional<TokenType>& tokens) = 0;
    // Stores the record's id as "userId" unless an identifier is already there.
    virtual void saveUserInfo(const AuthorizationUserInfo& info) = 0;

    virtual std::optional<std::string> appleIDIdentityToken() const = 0;
    virtual void setAppleIDIdentityToken(const std::optional<std::string>& token) = 0;
    virtual std::optional<std::string> apiJwtToken() const = 0;
    virtual void setApiJwtToken(const std::optional<std::string>& token) = 0;
    virtual std::optional<std::string> apiJwtRefresh() const = 0;
    virtual void setApiJwtRefresh(const std::optional<std::string>& token) = 0;

    virtual std::optional<std::string> userId() const = 0;
    virtual bool isUserAccount() const = 0;
    virtual void setIsUserAccount(bool value) = 0;
    // The stored flag first, then every later write of "isUserAccount".
    virtual rx::Observable<bool> isUserAccountChanges() const = 0;
};

}  // namespace vevizor
