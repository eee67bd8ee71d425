#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCellViewModel.hpp"

#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::shared_ptr<EmailVevizorCellViewModel> EmailVevizorCellViewModel::make(EmailUnsubscribeItem item,
                                                                         std::shared_ptr<EmailSenderHandling> unsubscriber) {
    auto model = std::make_shared<EmailVevizorCellViewModel>(std::move(item), std::move(unsubscriber));
    model->bind();
    return model;
}

EmailVevizorCellViewModel::EmailVevizorCellViewModel(EmailUnsubscribeItem item,
                                                     std::shared_ptr<EmailSenderHandling> unsubscriber)
    : email_(item.email), unsubscriber_(std::move(unsubscriber)), item_(item) {
    emailUnscubscribeItemSubject_.onNext(item);
    const rx::Observable<EmailUnsubscribeItem> items = emailUnscubscribeItemSubject_;
    output_ = Output{
        .unsubscribeState = unsubscribeStateSubject_.observeOn(rx::MainScheduler::asyncInstance()),
        .emailsCount = items.map([](const EmailUnsubscribeItem& it) { return L10n::emailsCount(it.messagesCount); }),
        .name = items.map([](const EmailUnsubscribeItem& it) { return it.name; }),
        .email = items.map([](const EmailUnsubscribeItem& it) { return it.email; }),
        .imageURL = items.distinctUntilChanged().map([](const EmailUnsubscribeItem& it) { return it.imageURL; }),
        .undoCounter = undoCounterSubject_,
    };
}

EmailVevizorCellViewModel::~EmailVevizorCellViewModel() {
    if (timer_) timer_->invalidate();
}

EmailUnsubscribeItem EmailVevizorCellViewModel::emailUnscubscribeItem() const {
    std::lock_guard lock(itemMutex_);
    return item_;
}

void EmailVevizorCellViewModel::replaceItem(EmailUnsubscribeItem item) {
    {
        std::lock_guard lock(itemMutex_);
        item_ = item;
    }
    emailUnscubscribeItemSubject_.onNext(item);
}

void EmailVevizorCellViewModel::bind() {
    auto weak = weakAs<EmailVevizorCellViewModel>();
    input_.unsubscribe
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->startCountdown();
        })
        .disposed(disposeBag_);
    input_.tap
        .subscribe([weak](const Tap& tap) {
            auto self = weak.lock();
            if (!self) return;
            switch (tap) {
            case Tap::undo:
                self->transition(UnsubscribeState::identity);
                self->undoCounterSubject_.onNext(std::to_string(countdownSeconds));
                self->stopCountdown();
                break;
            case Tap::tryAgain: self->transition(UnsubscribeState::unsubscribing); break;
            case Tap::keep: self->runKeep(); break;
            }
        })
        .disposed(disposeBag_);
    // Whatever leads into `unsubscribing` (the end of the countdown or a retry) starts one unsubscription.
    unsubscribeStateSubject_.filter([](const UnsubscribeState& state) { return state == UnsubscribeState::unsubscribing; })
        .subscribe([weak](const UnsubscribeState&) {
            if (auto self = weak.lock()) self->runUnsubscribe();
        })
        .disposed(disposeBag_);
}

void EmailVevizorCellViewModel::transition(UnsubscribeState state) {
    state_ = state;
    unsubscribeStateSubject_.onNext(state);
}

void EmailVevizorCellViewModel::startCountdown() {
    transition(UnsubscribeState::undo);
    // A request during a running countdown starts it again rather than leaving a second timer behind.
    stopCountdown();
    ticks_ = 0;
    std::weak_ptr<EmailVevizorCellViewModel> weak = weakAs<EmailVevizorCellViewModel>();
    timer_ = foundation::Timer::scheduledTimer(1, true, [weak](const std::shared_ptr<foundation::Timer>& timer) {
        auto self = weak.lock();
        if (!self) {
            timer->invalidate();
            return;
        }
        self->tick();
    });
}

void EmailVevizorCellViewModel::stopCountdown() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void EmailVevizorCellViewModel::tick() {
    ++ticks_;
    undoCounterSubject_.onNext(std::to_string(countdownSeconds - ticks_));
    if (ticks_ < countdownSeconds) return;
    stopCountdown();
    transition(UnsubscribeState::unsubscribing);
}

void EmailVevizorCellViewModel::runUnsubscribe() {
    // One unsubscription at a time: a retry while one runs starts none.
    auto flight = unsubscriptions_.begin();
    if (!flight) return;
    std::weak_ptr<EmailVevizorCellViewModel> weak = weakAs<EmailVevizorCellViewModel>();
    (void)foundation::Task<void>::run([weak, unsubscriber = unsubscriber_, email = email_, run = *flight]() -> foundation::Task<void> {
        bool done = false;
        try {
            co_await unsubscriber->unsubscribe(email);
            done = true;
        } catch (...) {
        }
        run.end();
        if (!done) {
            if (auto self = weak.lock()) self->transition(UnsubscribeState::failed);
            co_return;
        }
        if (auto self = weak.lock()) self->transition(UnsubscribeState::unsubscribed);
        co_await foundation::Task<>::sleep(markKeptDelaySeconds);
        co_await unsubscriber->markSenderKept(email);
    });
}

void EmailVevizorCellViewModel::runKeep() {
    std::weak_ptr<EmailVevizorCellViewModel> weak = weakAs<EmailVevizorCellViewModel>();
    (void)foundation::Task<void>::run([weak, unsubscriber = unsubscriber_, email = email_]() -> foundation::Task<void> {
        if (auto self = weak.lock()) self->transition(UnsubscribeState::kept);
        co_await foundation::Task<>::sleep(markKeptDelaySeconds);
        co_await unsubscriber->markSenderKept(email);
    });
}

}  // namespace vevizor
