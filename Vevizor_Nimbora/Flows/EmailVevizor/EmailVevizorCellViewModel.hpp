#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailSenderHandling.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeItem.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"

namespace vevizor {

// One sender row: its texts and icon from the item, the three-second undo countdown after a confirmed
// unsubscribe, the unsubscription through the engine with its success, failure and retry, and keeping
// the sender. Identity and equality follow the sender's address only, so a new count or name updates
// the row in place instead of replacing it. A row holds its streams, countdown and bindings only from
// the first use of its input or output (a cell showing it, an unsubscribe): the rows of a mailbox
// nobody scrolls to hold little more than their items.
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

    // Run once when a row's streams are made, before any of them emits; what it binds lives in the bag,
    // the row's own (the analytics of the row's taps and states).
    using Binding = std::function<void(const EmailVevizorCellViewModel& row, rx::DisposeBag& bag)>;

    static constexpr int countdownSeconds = 3;
    static constexpr double markKeptDelaySeconds = 2;

    static std::shared_ptr<EmailVevizorCellViewModel> make(EmailUnsubscribeItem item,
                                                           std::shared_ptr<EmailSenderHandling> unsubscriber,
                                                           std::shared_ptr<const Binding> binding = nullptr);
    EmailVevizorCellViewModel(EmailUnsubscribeItem item, std::shared_ptr<EmailSenderHandling> unsubscriber,
                              std::shared_ptr<const Binding> binding = nullptr);
    ~EmailVevizorCellViewModel() override;

    const Input& input() const;
    const Output& output() const;

    UnsubscribeState unsubscribeState() const { return state_.load(); }
    EmailUnsubscribeItem emailUnscubscribeItem() const;
    // The sender's messages changed: the texts and icon follow, the state stays. Any thread.
    void replaceItem(EmailUnsubscribeItem item);

    const std::string& identity() const { return email_; }
    bool operator==(const EmailVevizorCellViewModel& other) const { return email_ == other.email_; }

    rx::Observable<Tap> taps() const override;
    rx::Observable<UnsubscribeState> unsubscribeStates() const override;

private:
    // The streams, the countdown and the bindings, made at first use.
    struct Live;
    // The streams with the row's own bindings; live() also runs the binding given at creation.
    Live& made() const;
    Live& live() const;
    void bind(Live& live) const;
    void transition(UnsubscribeState state);
    void startCountdown();
    void stopCountdown();
    void tick();
    void runUnsubscribe();
    void runKeep();

    const std::string email_;
    const std::shared_ptr<EmailSenderHandling> unsubscriber_;
    const std::shared_ptr<const Binding> binding_;
    mutable std::mutex itemMutex_;
    EmailUnsubscribeItem item_;
    std::atomic<UnsubscribeState> state_{UnsubscribeState::identity};
    mutable std::once_flag madeOnce_;
    mutable std::once_flag boundOnce_;
    mutable std::unique_ptr<Live> live_;  // set under itemMutex_, once
};

}  // namespace vevizor
