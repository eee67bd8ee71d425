#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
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

inline EmailUnsubscribeItem senderItem(std::string email, int64_t count = 5, double sentAt = 100) {
    return {email, "Sender " + email, foundation::URL::string("https://icons.test/" + email), count,
            foundation::Date::fromTimeIntervalSince1970(sentAt)};
}

}  // namespace vevizor::testing
