#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/Object.hpp"

namespace sdk {

class GoogleSignInError : public foundation::Error {
public:
    enum Code : long { unknown = -1, keychain = -2, hasNoAuthInKeychain = -4, canceled = -5, tokenRefresh = -10 };
    static constexpr const char* errorDomain = "sdk.GoogleSignIn";
    GoogleSignInError(Code code, std::string message) : foundation::Error(errorDomain, code, std::move(message)) {}
};

struct GoogleToken {
    std::string tokenString;
    std::optional<foundation::Date> expirationDate;
};

struct GoogleProfile {
    std::string email;
    std::string name;
};

// The signed-in account. Its tokens are refreshed in place.
class GoogleUser : public foundation::Object {
public:
    using Completion = std::function<void(std::shared_ptr<GoogleUser>, std::optional<foundation::Error>)>;

    std::string userID() const;
    GoogleProfile profile() const;
    GoogleToken accessToken() const;
    GoogleToken refreshToken() const;
    std::vector<std::string> grantedScopes() const;
    // Asks the "googleTokenURL" build setting for a new access token when the current one expires
    // within five minutes; else answers at once. On main.
    void refreshTokensIfNeeded(Completion completion);
    // Asks for a new access token whatever the current one's expiry (a server refused it). On main.
    void refreshTokens(Completion completion);

    std::string description() const override;

private:
    friend class GoogleSignIn;
    struct Fields {
        std::string userID;
        GoogleProfile profile;
        GoogleToken accessToken;
        GoogleToken refreshToken;
        std::vector<std::string> scopes;
    };
    explicit GoogleUser(Fields fields) : fields_(std::move(fields)) {}
    Fields snapshot() const;
    void requestNewTokens(Completion completion);
    void takeTokens(const std::string& accessToken, double lifetime, const std::optional<std::string>& refreshToken);

public:
    // A token endpoint's answer that GoogleSignIn::tokenAnswer accepted: "access_token",
    // "expires_in" (default an hour), "refresh_token" if given.
    void takeTokens(const nlohmann::json& answer);

private:
    mutable std::mutex mutex_;
    Fields fields_;
};

struct GoogleSignInResult {
    std::shared_ptr<GoogleUser> user;
};

// The sign-in client. The interactive sign-in is the device's "googleSignIn" prompt; its "allow"
// detail may give {"email", "name", "userID", "accessToken", "refreshToken", "expiresIn", "code"}.
// Tokens not given are made at random, or, when neither is given and "googleTokenURL" is set, taken
// from that endpoint for the code (random unless given). The signed-in account is kept in the keychain, sealed; it outlives the
// process until signOut(). Completions run on main.
class GoogleSignIn {
public:
    // One per device.
    static std::shared_ptr<GoogleSignIn> shared();

    // The OAuth client identifier; the "googleClientID" build setting unless set.
    std::optional<std::string> clientID() const;
    void setClientID(std::string clientID);

    using SignInCompletion = std::function<void(std::optional<GoogleSignInResult>, std::optional<foundation::Error>)>;
    // Main only. Presents the sheet from `presenting`.
    void signIn(const std::shared_ptr<foundation::Object>& presenting, const std::optional<std::string>& hint,
                const std::vector<std::string>& additionalScopes, SignInCompletion completion);
    void restorePreviousSignIn(GoogleUser::Completion completion);
    bool hasPreviousSignIn() const;
    void signOut();
    std::shared_ptr<GoogleUser> currentUser() const;

    // Keeps a user's refreshed tokens.
    void store(const GoogleUser& user);

    // The stored record of a user (JSON), and a user read back from one: none unless an object;
    // members of another type read as absent.
    static std::string record(const GoogleUser& user);
    static std::shared_ptr<GoogleUser> userFromRecord(std::string_view record);
    // A token endpoint's answer when it is one: an object with a string "access_token".
    static std::optional<nlohmann::json> tokenAnswer(std::string_view body);
    // The longest token kept: real ones are a few hundred bytes to 2 KB. A longer one, from the sheet
    // or an endpoint, fails the sign-in or the refresh instead of growing the keychain past its bound.
    static constexpr size_t maximumTokenBytes = 8 * 1024;
    // Why the tokens of `answer` (a token endpoint's) or of the sheet's answer are refused; none when kept.
    static std::optional<std::string> refusedTokens(const nlohmann::json& answer, const char* accessKey,
                                                    const char* refreshKey);

private:
    mutable std::mutex mutex_;
    std::optional<std::string> clientID_;
    std::shared_ptr<GoogleUser> currentUser_;
};

}  // namespace sdk
