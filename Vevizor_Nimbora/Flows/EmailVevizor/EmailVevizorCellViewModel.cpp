/*
 * Runs one sender row through its states: countdown with undo, unsubscribing, then unsubscribed or
 * failed, or directly to kept. Streams, timer and subscriptions sit in Live, which is made on
 * first use, so a row that is never shown costs only its item. Taps enter through the input,
 * transition publishes each new state, and the model listens to its own state stream to start the
 * unsubscription. Asynchronous work holds the row weakly and the sender service strongly, so it
 * finishes even if the row goes away.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCellViewModel.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Extensions/SingleFlight.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

struct EmailVevizorCellViewModel::Live {
    explicit Live(const EmailUnsubscribeItem& item) {
        // The subject replays its last element, so the item sent here, before anyone subscribes,
        // still reaches each later subscriber.
        emailUnscubscribeItemSubject.onNext(item);
        const rx::Observable<EmailUnsubscribeItem> items = emailUnscubscribeItemSubject;
        // States may be sent from the unsubscription task, so the output moves them to the main
        // scheduler for the cell. distinctUntilChanged compares whole items: resending an equal
        // item doesn't reload the picture, while a count going from 12 to 13 sends the URL again.
        output = Output{
            .unsubscribeState = unsubscribeStateSubject.observeOn(rx::MainScheduler::asyncInstance()),
            .emailsCount = items.map([](const EmailUnsubscribeItem& it) { return L10n::emailsCount(it.messagesCount); }),
            .name = items.map([](const EmailUnsubscribeItem& it) { return it.name; }),
            .email = items.map([](const EmailUnsubscribeItem& it) { return it.email; }),
            .imageURL = items.distinctUntilChanged().map([](const EmailUnsubscribeItem& it) { return it.imageURL; }),
            .undoCounter = undoCounterSubject,
        };
    }

    std::shared_ptr<foundation::Timer> timer;
    int ticks = 0;
    SingleFlight unsubscriptions;

    rx::BehaviorSubject<std::string> undoCounterSubject{std::to_string(countdownSeconds)};
    // Remembers the last state, so a cell that subscribes late or again shows where the row
    // stands.
    rx::ReplaySubject<UnsubscribeState> unsubscribeStateSubject{1};
    rx::ReplaySubject<EmailUnsubscribeItem> emailUnscubscribeItemSubject{1};
    rx::DisposeBag disposeBag;
    Input input;
    Output output;
};

std::shared_ptr<EmailVevizorCellViewModel> EmailVevizorCellViewModel::make(EmailUnsubscribeItem item,
                                                                         std::shared_ptr<EmailSenderHandling> unsubscriber,
                                                                         std::shared_ptr<const Binding> binding) {
    // Shared ownership is required: the handlers reach the row through weak pointers taken from
    // it.
    return std::make_shared<EmailVevizorCellViewModel>(std::move(item), std::move(unsubscriber), std::move(binding));
}

// email_ is copied before item is moved into item_, which relies on email_ being declared first.
// replaceItem leaves email_ alone, so service calls keep using the address the row was made with.
EmailVevizorCellViewModel::EmailVevizorCellViewModel(EmailUnsubscribeItem item,
                                                     std::shared_ptr<EmailSenderHandling> unsubscriber,
                                                     std::shared_ptr<const Binding> binding)
    : email_(item.email), unsubscriber_(std::move(unsubscriber)), binding_(std::move(binding)), item_(std::move(item)) {}

// Stops a running countdown at once; otherwise the timer would fire one more time before finding
// the row gone. live_ is null for a row that was never used.
EmailVevizorCellViewModel::~EmailVevizorCellViewModel() {
    if (live_ && live_->timer) live_->timer->invalidate();
}

EmailVevizorCellViewModel::Live& EmailVevizorCellViewModel::made() const {
    std::call_once(madeOnce_, [this] {
        Live* made = nullptr;
        {
            // Reading item_ and publishing live_ under one lock means replaceItem comes either
            // before, and Live starts from the new item, or after, and finds the streams to send
            // it to. No update falls in between.
            std::lock_guard lock(itemMutex_);
            live_ = std::make_unique<Live>(item_);
            made = live_.get();
        }
        bind(*made);
    });
    return *live_;
}

EmailVevizorCellViewModel::Live& EmailVevizorCellViewModel::live() const {
    auto& row = made();
    // The binding reads the streams through made(); a second caller waits until it is done, so no
    // event is sent before it.
    std::call_once(boundOnce_, [this, &row] {
        if (binding_ && *binding_) (*binding_)(*this, row.disposeBag);
    });
    return row;
}

const EmailVevizorCellViewModel::Input& EmailVevizorCellViewModel::input() const { return live().input; }
const EmailVevizorCellViewModel::Output& EmailVevizorCellViewModel::output() const { return live().output; }
// This and unsubscribeStates use made() so that a binding can call them while it is being run.
// Going through live() there would enter the same call_once again and block. The states here come
// straight from the subject, on the sender's thread.
rx::Observable<EmailVevizorCellViewModel::Tap> EmailVevizorCellViewModel::taps() const { return made().input.tap; }
rx::Observable<EmailVevizorCellViewModel::UnsubscribeState> EmailVevizorCellViewModel::unsubscribeStates() const {
    return made().unsubscribeStateSubject;
}

EmailUnsubscribeItem EmailVevizorCellViewModel::emailUnscubscribeItem() const {
    std::lock_guard lock(itemMutex_);
    return item_;
}

void EmailVevizorCellViewModel::replaceItem(EmailUnsubscribeItem item) {
    Live* made = nullptr;
    {
        // The lock covers only the swap. The item is sent after it is released, so a subscriber
        // may call emailUnscubscribeItem() without blocking on itself.
        std::lock_guard lock(itemMutex_);
        item_ = item;
        made = live_.get();
    }
    // A row never shown takes the item alone; its streams start from it when they are made.
    if (made) made->emailUnscubscribeItemSubject.onNext(item);
}

void EmailVevizorCellViewModel::bind(Live& live) const {
    // The row owns Live, and Live owns these subscriptions, so strong pointers would form a cycle.
    // If no shared_ptr owns the row, weak stays empty and the handlers do nothing.
    std::weak_ptr<EmailVevizorCellViewModel> weak;
    if (auto owner = weak_from_this().lock())
        weak = std::const_pointer_cast<EmailVevizorCellViewModel>(std::static_pointer_cast<const EmailVevizorCellViewModel>(owner));
    live.input.unsubscribe
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->startCountdown();
        })
        .disposed(live.disposeBag);
    live.input.tap
        .subscribe([weak](const Tap& tap) {
            auto self = weak.lock();
            if (!self) return;
            switch (tap) {
            case Tap::undo:
                self->transition(UnsubscribeState::identity);
                // startCountdown doesn't send the starting number itself, so undo puts it back for
                // the next countdown.
                self->live().undoCounterSubject.onNext(std::to_string(countdownSeconds));
                self->stopCountdown();
                break;
            // A retry skips the countdown, so it can't be undone.
            case Tap::tryAgain: self->transition(UnsubscribeState::unsubscribing); break;
            case Tap::keep: self->runKeep(); break;
            }
        })
        .disposed(live.disposeBag);
    // Whatever leads into `unsubscribing` (the end of the countdown or a retry) starts one unsubscription.
    live.unsubscribeStateSubject.filter([](const UnsubscribeState& state) { return state == UnsubscribeState::unsubscribing; })
        .subscribe([weak](const UnsubscribeState&) {
            if (auto self = weak.lock()) self->runUnsubscribe();
        })
        .disposed(live.disposeBag);
}

// onNext calls subscribers before it returns, so entering unsubscribing starts runUnsubscribe from
// inside this call. state_ is set first and already agrees with what they receive.
void EmailVevizorCellViewModel::transition(UnsubscribeState state) {
    state_ = state;
    live().unsubscribeStateSubject.onNext(state);
}

void EmailVevizorCellViewModel::startCountdown() {
    transition(UnsubscribeState::undo);
    // A request during a running countdown starts it again rather than leaving a second timer behind.
    stopCountdown();
    auto& row = live();
    row.ticks = 0;
    std::weak_ptr<EmailVevizorCellViewModel> weak = weakAs<EmailVevizorCellViewModel>();
    row.timer = foundation::Timer::scheduledTimer(1, true, [weak](const std::shared_ptr<foundation::Timer>& timer) {
        auto self = weak.lock();
        if (!self) {
            timer->invalidate();
            return;
        }
        self->tick();
    });
}

void EmailVevizorCellViewModel::stopCountdown() {
    auto& row = live();
    if (row.timer) row.timer->invalidate();
    row.timer.reset();
}

// Called once a second. If countdownSeconds were 5, the first tick would show 4 and the fifth 0,
// and that fifth tick would also end the countdown.
void EmailVevizorCellViewModel::tick() {
    auto& row = live();
    ++row.ticks;
    row.undoCounterSubject.onNext(std::to_string(countdownSeconds - row.ticks));
    if (row.ticks < countdownSeconds) return;
    // The timer stops before the state changes, so no further tick can start a second
    // unsubscription.
    stopCountdown();
    transition(UnsubscribeState::unsubscribing);
}

void EmailVevizorCellViewModel::runUnsubscribe() {
    // One unsubscription at a time: a retry while one runs starts none.
    auto flight = live().unsubscriptions.begin();
    // The row stays in unsubscribing, and the run already under way will set the final state.
    if (!flight) return;
    std::weak_ptr<EmailVevizorCellViewModel> weak = weakAs<EmailVevizorCellViewModel>();
    (void)foundation::Task<void>::run([weak, unsubscriber = unsubscriber_, email = email_, run = *flight]() -> foundation::Task<void> {
        bool done = false;
        try {
            co_await unsubscriber->unsubscribe(email);
            done = true;
        } catch (...) {
            foundation::debugPrint("Unsubscribe failed: " + foundation::localizedDescription(std::current_exception()));
        }
        // Ends the flight before failed is shown. In the other order, a quick retry would be
        // refused by begin() and the row would stay in unsubscribing with nothing running.
        run.end();
        if (!done) {
            if (auto self = weak.lock()) self->transition(UnsubscribeState::failed);
            co_return;
        }
        if (auto self = weak.lock()) self->transition(UnsubscribeState::unsubscribed);
        // Past this point the task needs only its own copies of the service and the address, so
        // the sender is marked as kept even when the row no longer exists.
        co_await foundation::Task<>::sleep(markKeptDelaySeconds);
        co_await unsubscriber->markSenderKept(email);
    });
}

// Shows kept at once, without waiting for the service, and marks the sender after the same delay
// as a successful unsubscription. Nothing here leads to the failed state.
void EmailVevizorCellViewModel::runKeep() {
    std::weak_ptr<EmailVevizorCellViewModel> weak = weakAs<EmailVevizorCellViewModel>();
    (void)foundation::Task<void>::run([weak, unsubscriber = unsubscriber_, email = email_]() -> foundation::Task<void> {
        if (auto self = weak.lock()) self->transition(UnsubscribeState::kept);
        co_await foundation::Task<>::sleep(markKeptDelaySeconds);
        co_await unsubscriber->markSenderKept(email);
    });
}

}  // namespace vevizor
