#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailSenderHandling.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeItem.hpp"

namespace vevizor::testing {

// The engine a sender row talks to: records each call; unsubscriptions fail while `failing` is set.
class RecordingSenderHandling final : public EmailSenderHandling {
public:
    foundation::Task<void> unsubscribe(std::string email) override {
        record("unsubscribe " + email);
        if (failing) throw foundation::Error("Test", 1, "the filter was refused");
        co_return;
    }
    foundation::Task<void> markSenderKept(std::string email) override {
        record("kept " + email);
        co_return;
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::atomic<bool> failing{false};

private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// One line per thing that happened, in order, shared by the fakes below and the test.
using Journal = std::shared_ptr<std::vector<std::string>>;

template <class Settings>
std::string describe(const Settings& settings) {
    return std::string("trash=") + (settings.moveMessagesToTrash ? "on" : "off") +
           " ask=" + (settings.dontAskConfirmationAgain ? "off" : "on");
}

// The stored choices, in memory; each write is journalled.
class MemorySettingsStore final : public EmailVevizorStorage {
public:
    explicit MemorySettingsStore(Journal journal, EmailUnsubscribeSettings stored = {})
        : journal_(std::move(journal)), stored_(stored) {}
    EmailUnsubscribeSettings emailUnsubscribeSettings() const override { return stored_; }
    void setEmailUnsubscribeSettings(const EmailUnsubscribeSettings& settings) override {
        stored_ = settings;
        journal_->push_back("stored " + describe(settings));
    }
    bool userWasSignedInWithGoogle() const override { return signedInOnce; }
    void setUserWasSignedInWithGoogle(bool value) override {
        signedInOnce = value;
        journal_->push_back(std::string("signed in once ") + (value ? "true" : "false"));
    }
    bool signedInOnce = false;

private:
    Journal journal_;
    EmailUnsubscribeSettings stored_;
};

// Journals the user properties it is given.
class PropertyJournal final : public AnalyticsServiceProtocol {
public:
    explicit PropertyJournal(Journal journal) : journal_(std::move(journal)) {}
    void application(const std::shared_ptr<foundation::Object>&, const foundation::Value::Dictionary&) override {}
    void setUserIdentity(const AuthorizationUserInfo&) override {}
    void handleAuthorizedUser(const AuthorizationUserInfo&) override {}
    void setUserProperty(UserProperty property, const foundation::Value& value) override {
        journal_->push_back(userPropertyName(property) + "=" + (value.stringValue() ? *value.stringValue() : "?"));
    }
    void incrementUserProperty(UserProperty property) override { journal_->push_back(userPropertyName(property) + "+1"); }

private:
    Journal journal_;
};

inline EmailUnsubscribeItem senderItem(std::string email, int64_t count = 5, double sentAt = 100) {
    return {email, "Sender " + email, foundation::URL::string("https://icons.test/" + email), count,
            foundation::Date::fromTimeIntervalSince1970(sentAt)};
}

}  // namespace vevizor::testing
