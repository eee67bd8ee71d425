#pragma once

#include <memory>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Task.hpp"
#include "Platform/Rx/Rx.hpp"

namespace sdk {
class GoogleUser;
}

namespace vevizor {

// The Google sign-in holder of the e-mail cleaner: the signed-in user and a stream of it. Only what
// launch needs: restoring the earlier sign-in, refreshing tokens, and forgetting the user.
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

    // Restores the previous sign-in and publishes its user; fails when there is none. Main thread.
    foundation::Task<void> restorePreviousSignIn();
    // Refreshes the signed-in user's tokens when they are about to expire; NilUser without a user.
    foundation::Task<void> refreshTokensIfNeeded();
    // The first launch of an installation: signs the client out and publishes no user.
    void signOutAndForget();

private:
    GoogleAuthorizer() = default;
    void setUser(std::shared_ptr<sdk::GoogleUser> user);
    mutable std::mutex mutex_;
    std::shared_ptr<sdk::GoogleUser> user_;
};

}  // namespace vevizor
