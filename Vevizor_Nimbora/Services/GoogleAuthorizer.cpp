/*
 * Wraps the Google sign-in client's callback calls as awaitable tasks and keeps the resulting
 * user. Signing in and restoring follow one path: hop to the main actor, start the client, suspend
 * until its callback resumes the continuation, then hand the user to setUser, which stores it and
 * publishes it. Signing out goes through setUser too, so the stored user and the stream change
 * together. Refreshing needs a user already held and publishes nothing.
 */
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"

#include <optional>

#include "Platform/Foundation/Actor.hpp"
#include "Platform/Foundation/CheckedContinuation.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Services/GoogleSignIn.hpp"

namespace vevizor {

std::shared_ptr<GoogleAuthorizer> GoogleAuthorizer::shared() {
    static foundation::PerEnvironment<GoogleAuthorizer> instance;
    return instance.get([] { return std::shared_ptr<GoogleAuthorizer>(new GoogleAuthorizer()); });
}

std::shared_ptr<sdk::GoogleUser> GoogleAuthorizer::user() const {
    std::lock_guard lock(mutex_);
    return user_;
}

// The lock covers only the store. Publishing happens after it is released, because a subscriber
// that calls user() from its handler would otherwise lock the same non-recursive mutex again and
// hang.
void GoogleAuthorizer::setUser(std::shared_ptr<sdk::GoogleUser> user) {
    {
        std::lock_guard lock(mutex_);
        user_ = user;
    }
    userSubject.onNext(std::move(user));
}

const std::vector<std::string>& GoogleAuthorizer::gmailScopes() {
    static const std::vector<std::string> scopes{"https://www.googleapis.com/auth/gmail.modify",
                                                 "https://www.googleapis.com/auth/gmail.settings.basic"};
    return scopes;
}

foundation::Task<void> GoogleAuthorizer::signIn(std::shared_ptr<foundation::Object> presenting) {
    // Held in the coroutine frame so the object outlives the suspensions below, even if the caller
    // drops its reference meanwhile.
    auto self = sharedAs<GoogleAuthorizer>();
    co_await foundation::MainActor::run();
    // A local, not the parameter, goes into the closure: GCC 12 copies a captured coroutine parameter
    // from the caller's object, which is gone by then (a use after free in the sanitizer build).
    auto presented = presenting;
    auto start = [presented](foundation::CheckedContinuation<std::shared_ptr<sdk::GoogleUser>> continuation) {
        sdk::GoogleSignIn::shared()->signIn(
            presented, std::nullopt, gmailScopes(),
            [continuation](std::optional<sdk::GoogleSignInResult> result, std::optional<foundation::Error> error) {
                // The three branches exclude each other, so one callback resumes the continuation
                // once. A result without a user counts as a failure, so setUser is not reached
                // with null from here.
                if (error) continuation.resumeThrowing(*error);
                else if (!result || !result->user) continuation.resumeThrowing(NilUser());
                else continuation.resume(result->user);
            });
    };
    auto user = co_await foundation::withCheckedThrowingContinuation<std::shared_ptr<sdk::GoogleUser>>(std::move(start));
    self->setUser(std::move(user));
}

foundation::Task<void> GoogleAuthorizer::restoreSignIn() {
    auto self = sharedAs<GoogleAuthorizer>();
    co_await foundation::MainActor::run();
    auto user = co_await foundation::withCheckedThrowingContinuation<std::shared_ptr<sdk::GoogleUser>>(
        [](foundation::CheckedContinuation<std::shared_ptr<sdk::GoogleUser>> continuation) {
            sdk::GoogleSignIn::shared()->restorePreviousSignIn(
                [continuation](std::shared_ptr<sdk::GoogleUser> user, std::optional<foundation::Error> error) {
                    if (error) continuation.resumeThrowing(*error);
                    else if (!user) continuation.resumeThrowing(NilUser());
                    else continuation.resume(std::move(user));
                });
        });
    self->setUser(std::move(user));
}

foundation::Task<void> GoogleAuthorizer::refreshTokens() {
    auto self = sharedAs<GoogleAuthorizer>();
    co_await foundation::MainActor::run();
    auto current = self->user();
    // Taken once as a local copy: a sign-out during the refresh cannot pull the user away from the
    // running request.
    if (!current) throw NilUser();
    auto ask = [current](foundation::CheckedContinuation<void> continuation) {
        auto done = [continuation](std::shared_ptr<sdk::GoogleUser> user, std::optional<foundation::Error> error) {
            if (error) {
                continuation.resumeThrowing(*error);
                return;
            }
            // Success without a user still completes the task; there is just nothing to store. The
            // held user_ and the stream stay as they are.
            if (user) sdk::GoogleSignIn::shared()->store(*user);
            continuation.resume();
        };
        current->refreshTokensIfNeeded(std::move(done));
    };
    co_await foundation::withCheckedThrowingContinuation<void>(std::move(ask));
}

void GoogleAuthorizer::signOut() {
    sdk::GoogleSignIn::shared()->signOut();
    // Runs after the client has forgotten its sign-in, so subscribers told of the null user find
    // the client already signed out.
    setUser(nullptr);
}

}  // namespace vevizor
