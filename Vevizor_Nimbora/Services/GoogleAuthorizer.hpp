#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Task.hpp"
#include "Platform/Rx/Rx.hpp"

namespace sdk {
class GoogleUser;
}

namespace vevizor {

// The app's one holder of the signed-in Google account: the user and a stream of its changes. Signs
// in with the Gmail permissions the e-mail cleaner needs; the sign-in client keeps the tokens.
class GoogleAuthorizer final : public foundation::Object {
public:
    // No user is signed in.
    class NilUser : public foundation::Error {
    public:
        NilUser() : Error("GoogleAuthorizer.NilUser", 0, "No Google user is signed in") {}
    };

    // One per device.
    static std::shared_ptr<GoogleAuthorizer> shared();

    std::shared_ptr<sdk::GoogleUser> user() const;
    // The current user, none at first.
    rx::BehaviorSubject<std::shared_ptr<sdk::GoogleUser>> userSubject{nullptr};

    // Asked for at sign-in besides what the client asks by itself, in this order.
    static const std::vector<std::string>& gmailScopes();

    // The interactive sign-in from `presenting`, on the main actor; publishes the new user. A failure
    // (a cancelled sheet too) is the client's error and changes nothing.
    foundation::Task<void> signIn(std::shared_ptr<foundation::Object> presenting);
    // Restores the previous sign-in and publishes its user; fails when there is none.
    foundation::Task<void> restoreSignIn();
    // Refreshes the signed-in user's tokens when they are about to expire; NilUser without a user.
    foundation::Task<void> refreshTokens();
    // Forgets the stored sign-in and publishes no user, whether or not one was signed in.
    void signOut();

private:
    GoogleAuthorizer() = default;
    void setUser(std::shared_ptr<sdk::GoogleUser> user);
    mutable std::mutex mutex_;
    std::shared_ptr<sdk::GoogleUser> user_;
};

}  // namespace vevizor
