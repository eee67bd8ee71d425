/*
 * Fakes and sample data for the email tests: they replace the storage, the analytics, the Google
 * account and the engines with objects that remember what they were asked. Two kinds of record are
 * used. CallLog sits inside one fake and locks, since engine calls may come from several threads;
 * a Journal is shared by several fakes and the test, so it keeps the order between them. Switches
 * such as `failing`, `refuses` and `held` choose how a call ends, and FakeEngine and FakeAccounts
 * also send values to whoever listens.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/AsyncStream.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailSenderHandling.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorEngine.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeItem.hpp"

namespace vevizor::testing {

// Calls in the order they came, from any thread.
class CallLog {
public:
    // Returns a copy made under the lock, so a test can compare it while other threads go on
    // recording.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

protected:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

private:
    // Mutable, because the const calls() has to lock it too.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// The engine a sender row talks to: records each call; unsubscriptions fail while `failing` is set.
class RecordingSenderHandling final : public EmailSenderHandling, public CallLog {
public:
    // Records before it fails, so refused attempts count as calls. The address is taken by value
    // and so lives in the coroutine's frame for as long as the task runs.
    foundation::Task<void> unsubscribe(std::string email) override {
        record("unsubscribe " + email);
        if (failing) throw foundation::Error("Test", 1, "the filter was refused");
        co_return;
    }
    foundation::Task<void> markSenderKept(std::string email) override {
        record("kept " + email);
        co_return;
    }
    std::atomic<bool> failing{false};
};

// One line per thing that happened, in order, shared by the fakes below and the test.
using Journal = std::shared_ptr<std::vector<std::string>>;

// A template, so that it takes both the stored settings and the choices in the sheets' events. The
// second flag is turned round: dontAskConfirmationAgain = true reads ask=off.
template <class Settings>
std::string describe(const Settings& settings) {
    return std::string("trash=") + (settings.moveMessagesToTrash ? "on" : "off") +
           " ask=" + (settings.dontAskConfirmationAgain ? "off" : "on");
}

// The stored choices, in memory; each write is journalled.
class MemorySettingsStore final : public EmailVevizorStorage {
public:
    // The starting choices are not journalled, so a "stored" line means that the code under test
    // wrote something.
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
    // These calls leave no trace, so they don't disturb the exact comparisons of the journal.
    void application(const std::shared_ptr<foundation::Object>&, const foundation::Value::Dictionary&) override {}
    void setUserIdentity(const AuthorizationUserInfo&) override {}
    void handleAuthorizedUser(const AuthorizationUserInfo&) override {}
    void setUserProperty(UserProperty property, const foundation::Value& value) override {
        // A value without a string is journalled as "?", so the line still shows that the property
        // was set.
        journal_->push_back(userPropertyName(property) + "=" + (value.stringValue() ? *value.stringValue() : "?"));
    }
    void incrementUserProperty(UserProperty property) override { journal_->push_back(userPropertyName(property) + "+1"); }

private:
    Journal journal_;
};

// The screen's engine: records every call, and publishes what the test hands it on the two streams.
class FakeEngine final : public EmailVevizorEngine, public CallLog {
public:
    FakeEngine() {
        // With a buffer of one newest value, something published before anyone reads is kept, but
        // a second value replaces it: after two publishes without a reader, only the second
        // arrives.
        auto senders = foundation::AsyncStream<Senders>::makeStream(foundation::AsyncStream<Senders>::Buffering::bufferingNewest(1));
        auto scanning = foundation::AsyncStream<bool>::makeStream(foundation::AsyncStream<bool>::Buffering::bufferingNewest(1));
        sendersStream_ = senders.first;
        sendersContinuation_.emplace(senders.second);
        scanningStream_ = scanning.first;
        scanningContinuation_.emplace(scanning.second);
    }
    // Ends both streams, so a loop still waiting for values finishes instead of waiting on an
    // engine that is gone.
    ~FakeEngine() override {
        sendersContinuation_->finish();
        scanningContinuation_->finish();
    }
    foundation::Task<void> unsubscribe(std::string email) override {
        record("unsubscribe " + email);
        co_return;
    }
    foundation::Task<void> markSenderKept(std::string email) override {
        record("kept " + email);
        co_return;
    }
    foundation::Task<void> loadCache(std::string accountEmail) override {
        record("loadCache " + accountEmail);
        co_return;
    }
    foundation::Task<void> scan() override {
        record("scan");
        // Setting `scanFails` alone gives the general error below; failScansWith supplies a
        // particular one. The pointer is copied under the lock and thrown after the lock is
        // released.
        if (scanFails) {
            std::exception_ptr error;
            {
                std::lock_guard lock(errorMutex_);
                error = scanError_;
            }
            if (error) std::rethrow_exception(error);
            throw foundation::Error("Test", 2, "the list request failed");
        }
        co_return;
    }
    // Scans fail with `error` from now on; none: they succeed.
    void failScansWith(std::exception_ptr error) {
        std::lock_guard lock(errorMutex_);
        scanError_ = error;
        // A null error switches the failure off and also clears the earlier error.
        scanFails = error != nullptr;
    }
    foundation::AsyncStream<Senders> sendersValues() const override { return *sendersStream_; }
    foundation::AsyncStream<bool> isScanningValues() const override { return *scanningStream_; }

    // Const, so a test can publish through a const engine: the value goes to the continuation and
    // the engine's own fields stay as they are.
    void publish(const Senders& senders) const { sendersContinuation_->yield(senders); }
    void publishScanning(bool scanning) const { scanningContinuation_->yield(scanning); }
    std::atomic<bool> scanFails{false};

private:
    // Separate from the log's mutex, which is private to CallLog.
    std::mutex errorMutex_;
    std::exception_ptr scanError_;
    std::optional<foundation::AsyncStream<Senders>> sendersStream_;
    std::optional<foundation::AsyncStream<Senders>::Continuation> sendersContinuation_;
    std::optional<foundation::AsyncStream<bool>> scanningStream_;
    std::optional<foundation::AsyncStream<bool>::Continuation> scanningContinuation_;
};

// The Google account, set by the test; sign-ins succeed (signing the given account in) unless refused.
class FakeAccounts final : public GoogleAccountProviding {
public:
    rx::Observable<GoogleAccountState> accounts() const override { return state; }
    foundation::Task<void> signIn(std::shared_ptr<foundation::Object> presenting) override {
        // Noted before the outcome is decided, so refused and waiting sign-ins are counted too.
        presentedFrom.push_back(presenting);
        // Held: each sign-in waits until its own answer (true grants) is given through `pending`.
        if (held) {
            // A stream for each sign-in lets the test answer several waiting ones in an order of
            // its choice. `held` is looked at before `refuses`, so a held sign-in depends on its
            // answer alone.
            auto [answer, given] = foundation::AsyncStream<bool>::makeStream();
            pending.push_back(given);
            // A stream that ends without an answer counts as a refusal, just like false.
            if (!(co_await answer.next()).value_or(false)) throw foundation::Error("GIDSignIn", -5, "The user canceled the sign-in flow.");
            state.onNext(GoogleAccountState{true, accountAfterSignIn});
            co_return;
        }
        if (refuses) throw foundation::Error("GIDSignIn", -5, "The user canceled the sign-in flow.");
        state.onNext(GoogleAccountState{true, accountAfterSignIn});
        co_return;
    }
    // A new subscriber gets the current account at once, then the changes.
    rx::BehaviorSubject<GoogleAccountState> state{GoogleAccountState{}};
    // Read when the sign-in succeeds, so a held one uses the value set by the time it is answered.
    std::string accountAfterSignIn = "me@mail.test";
    bool refuses = false;
    bool held = false;
    std::vector<foundation::AsyncStream<bool>::Continuation> pending;
    std::vector<std::shared_ptr<foundation::Object>> presentedFrom;
};

// A message of `sender` at `sentAt` seconds after 2001.
inline EmailMessage mail(const std::string& id, const std::string& sender, double sentAt, std::string name = "") {
    auto at = sender.find('@');
    return EmailMessage{id, {sender, name.empty() ? "Name of " + sender : name, sender.substr(at + 1)},
                        foundation::Date(sentAt), {}};
}

// `sentAt` counts from 1970 here but from 2001 in mail(), so the same number means different dates
// in the two. The image address differs by email and points to a path meant not to exist.
inline EmailUnsubscribeItem senderItem(std::string email, int64_t count = 5, double sentAt = 100) {
    return {email, "Sender " + email, foundation::URL::string("file:///nonexistent/" + email + ".png"), count,
            foundation::Date::fromTimeIntervalSince1970(sentAt)};
}

}  // namespace vevizor::testing
