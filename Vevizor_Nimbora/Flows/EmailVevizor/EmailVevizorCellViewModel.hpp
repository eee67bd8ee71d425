#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Extensions/SingleFlight.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailSenderHandling.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeItem.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"

namespace vevizor {

// One sender row: its texts and icon from the item, the three-second undo countdown after a confirmed
// unsubscribe, the unsubscription through the engine with its success, failure and retry, and keeping
// the sender. Identity and equality follow the sender's address only, so a new count or name updates
// the row in place instead of replacing it.
class EmailVevizorCellViewModel final : public foundation::Object, public EmailVevizorCellAnalyticsPresentable {
public:
    using UnsubscribeState = EmailVevizorCellAnalyticsPresentable::UnsubscribeState;
    using Tap = EmailVevizorCellAnalyticsPresentable::Tap;

    struct Input {
        ViewModelInput<Tap> tap;
        // The user confirmed the unsubscription: the countdown starts.
        ViewModelInput<rx::Unit> unsubscribe;
    };
    struct Output {
        // Every transition, on main, later; a new subscriber first gets the latest one, if any.
        rx::Observable<UnsubscribeState> unsubscribeState;
        rx::Observable<std::string> emailsCount;
        rx::Observable<std::string> name;
        rx::Observable<std::string> email;
        // Only when the item changed.
        rx::Observable<std::optional<foundation::URL>> imageURL;
        rx::Observable<std::string> undoCounter;
    };

    static constexpr int countdownSeconds = 3;
    static constexpr double markKeptDelaySeconds = 2;

    static std::shared_ptr<EmailVevizorCellViewModel> make(EmailUnsubscribeItem item,
                                                           std::shared_ptr<EmailSenderHandling> unsubscriber);
    EmailVevizorCellViewModel(EmailUnsubscribeItem item, std::shared_ptr<EmailSenderHandling> unsubscriber);
    ~EmailVevizorCellViewModel() override;

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }

    UnsubscribeState unsubscribeState() const { return state_.load(); }
    EmailUnsubscribeItem emailUnscubscribeItem() const;
    // The sender's messages changed: the texts and icon follow, the state stays. Any thread.
    void replaceItem(EmailUnsubscribeItem item);

    const std::string& identity() const { return email_; }
    bool operator==(const EmailVevizorCellViewModel& other) const { return email_ == other.email_; }

    rx::Observable<Tap> taps() const override { return input_.tap; }
    rx::Observable<UnsubscribeState> unsubscribeStates() const override { return unsubscribeStateSubject_; }

private:
    void bind();
    void transition(UnsubscribeState state);
    void startCountdown();
    void stopCountdown();
    void tick();
    void runUnsubscribe();
    void runKeep();

    const std::string email_;
    const std::shared_ptr<EmailSenderHandling> unsubscriber_;
    mutable std::mutex itemMutex_;
    EmailUnsubscribeItem item_;
    std::atomic<UnsubscribeState> state_{UnsubscribeState::identity};
    std::shared_ptr<foundation::Timer> timer_;
    int ticks_ = 0;
    SingleFlight unsubscriptions_;

    rx::BehaviorSubject<std::string> undoCounterSubject_{std::to_string(countdownSeconds)};
    rx::ReplaySubject<UnsubscribeState> unsubscribeStateSubject_{1};
    rx::ReplaySubject<EmailUnsubscribeItem> emailUnscubscribeItemSubject_{1};
    rx::DisposeBag disposeBag_;
    Input input_;
    Output output_;
};

}  // namespace vevizor
