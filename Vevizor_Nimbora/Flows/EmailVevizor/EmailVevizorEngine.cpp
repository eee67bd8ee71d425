/*
 * Puts the shared Gmail unsubscriber and Google authorizer behind the interfaces of the e-mail
 * screen. Each coroutine only awaits the matching call, so it ends when that call does and passes
 * on what it throws. The one value worked out here is the account state, mapped from the
 * authorizer's current user.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorEngine.hpp"

#include "Platform/Services/GoogleSignIn.hpp"
#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"

namespace vevizor {

foundation::Task<void> GmailEngine::unsubscribe(std::string email) { co_await unsubscriber_->unsubscribe(std::move(email)); }

foundation::Task<void> GmailEngine::markSenderKept(std::string email) {
    co_await unsubscriber_->markSenderKept(std::move(email));
}

foundation::Task<void> GmailEngine::loadCache(std::string accountEmail) {
    co_await unsubscriber_->loadCache(std::move(accountEmail));
}

foundation::Task<void> GmailEngine::scan() { co_await unsubscriber_->scan(); }

foundation::AsyncStream<EmailVevizorEngine::Senders> GmailEngine::sendersValues() const {
    return unsubscriber_->sendersValues();
}

foundation::AsyncStream<bool> GmailEngine::isScanningValues() const { return unsubscriber_->isScanningValues(); }

rx::Observable<GoogleAccountState> GoogleAccounts::accounts() const {
    return authorizer_->userSubject.asObservable().map([](const std::shared_ptr<sdk::GoogleUser>& user) {
        // No user means signed out: the defaults stand, not signed in and no address.
        if (!user) return GoogleAccountState{};
        auto email = user->profile().email;
        // An empty profile address becomes none while the user still counts as signed in.
        return GoogleAccountState{true, email.empty() ? std::nullopt : std::optional<std::string>(email)};
    });
}

foundation::Task<void> GoogleAccounts::signIn(std::shared_ptr<foundation::Object> presenting) {
    co_await authorizer_->signIn(std::move(presenting));
}

}  // namespace vevizor
