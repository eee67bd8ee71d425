#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/AsyncStream.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Task.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/API/EmailMessage.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailSenderHandling.hpp"

namespace vevizor {

class GmailUnsubscriber;
class GoogleAuthorizer;

// What the e-mail screen asks of the engine: an account's cache, scans, and the two streams it
// publishes (each read by one task, keeping only its newest value).
class EmailVevizorEngine : public EmailSenderHandling {
public:
    using Senders = std::map<std::string, std::vector<EmailMessage>>;
    virtual foundation::Task<void> loadCache(std::string accountEmail) = 0;
    virtual foundation::Task<void> scan() = 0;
    virtual foundation::AsyncStream<Senders> sendersValues() const = 0;
    virtual foundation::AsyncStream<bool> isScanningValues() const = 0;
};

// The app's engine behind that interface.
class GmailEngine final : public EmailVevizorEngine {
public:
    explicit GmailEngine(std::shared_ptr<GmailUnsubscriber> unsubscriber) : unsubscriber_(std::move(unsubscriber)) {}
    foundation::Task<void> unsubscribe(std::string email) override;
    foundation::Task<void> markSenderKept(std::string email) override;
    foundation::Task<void> loadCache(std::string accountEmail) override;
    foundation::Task<void> scan() override;
    foundation::AsyncStream<Senders> sendersValues() const override;
    foundation::AsyncStream<bool> isScanningValues() const override;

private:
    std::shared_ptr<GmailUnsubscriber> unsubscriber_;
};

// The signed-in Google account as the e-mail screen sees it: signed in or not, and the profile's
// address when it has one (the key of the account's caches).
struct GoogleAccountState {
    bool signedIn = false;
    std::optional<std::string> email;
    bool operator==(const GoogleAccountState&) const = default;
};

class GoogleAccountProviding {
public:
    virtual ~GoogleAccountProviding() = default;
    // The current state first, then every change.
    virtual rx::Observable<GoogleAccountState> accounts() const = 0;
    // The interactive sign-in presented from `presenting`; throws the client's error on failure.
    virtual foundation::Task<void> signIn(std::shared_ptr<foundation::Object> presenting) = 0;
};

// The app's authorizer behind that interface.
class GoogleAccounts final : public GoogleAccountProviding {
public:
    explicit GoogleAccounts(std::shared_ptr<GoogleAuthorizer> authorizer) : authorizer_(std::move(authorizer)) {}
    rx::Observable<GoogleAccountState> accounts() const override;
    foundation::Task<void> signIn(std::shared_ptr<foundation::Object> presenting) override;

private:
    std::shared_ptr<GoogleAuthorizer> authorizer_;
};

}  // namespace vevizor
