#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Rx/Observable.hpp"
#include "Vevizor_Nimbora/API/TokenType.hpp"
#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"

namespace vevizor {

// A secret as the keychain answered: its value, none (no such item), or unreadable: the read failed,
// which says nothing of whether the item is there.
struct StoredSecret {
    std::optional<std::string> value;
    bool unreadable = false;
};

// The keychain could not read or keep the account's tokens.
class TokenStorageError : public foundation::Error {
public:
    explicit TokenStorageError(std::string what) : foundation::Error("vevizor.TokenStorage", 1, std::move(what)) {}
    static TokenStorageError unreadableRefreshToken() { return TokenStorageError("The refresh token could not be read"); }
};

// The account identity and the backend tokens. The three secrets live in the keychain; the user
// identifier and the account flag in the user defaults. Every operation is synchronous.
class TokenStorage {
public:
    virtual ~TokenStorage() = default;

    // A pair stores both tokens and marks the account signed in; none removes both and marks it out.
    // False when the change is not done: one that failed before it was committed changed nothing, one
    // that failed after is finished when the store is next opened; the flag never names tokens that
    // are not in place.
    virtual bool saveTokens(const std::optional<TokenType>& tokens) = 0;
    // Stores the record's id as "userId" unless an identifier is already there.
    virtual void saveUserInfo(const AuthorizationUserInfo& info) = 0;

    // The writes say whether the keychain holds the value (or none) afterwards.
    virtual std::optional<std::string> appleIDIdentityToken() const = 0;
    virtual bool setAppleIDIdentityToken(const std::optional<std::string>& token) = 0;
    virtual std::optional<std::string> apiJwtToken() const = 0;
    virtual bool setApiJwtToken(const std::optional<std::string>& token) = 0;
    virtual std::optional<std::string> apiJwtRefresh() const = 0;
    virtual bool setApiJwtRefresh(const std::optional<std::string>& token) = 0;
    // The refresh token, telling a read that failed from a token that is not there.
    virtual StoredSecret readApiJwtRefresh() const = 0;

    virtual std::optional<std::string> userId() const = 0;
    virtual bool isUserAccount() const = 0;
    virtual void setIsUserAccount(bool value) = 0;
    // The stored flag first, then every later write of "isUserAccount".
    virtual rx::Observable<bool> isUserAccountChanges() const = 0;
};

}  // namespace vevizor
