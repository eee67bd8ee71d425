#include "Platform/UI/SystemAlertPresenter.hpp"

#include <algorithm>

#include "Platform/Device/DeviceError.hpp"
#include "Platform/Device/PromptAlert.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/ChoicePromptController.hpp"
#include "Platform/UI/RatingPromptController.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/SharePromptController.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/Window.hpp"

namespace ui {

namespace {

// How long to wait before trying again when the alert cannot come up yet (the app has no key
// window, or the last alert is still going).
constexpr double retryInterval = ViewController::presentationDuration;

// The system's window for its prompts: in front of all the app's, taking every touch while up.
class SystemPromptWindow : public Window {
public:
    SystemPromptWindow() : Window(Screen::main().bounds()) { windowLevel = windowLevel::systemPrompt; }
    std::string className() const override { return "SystemPromptWindow"; }
};

}  // namespace

SystemAlertPresenter::~SystemAlertPresenter() { dropWindow(); }

std::shared_ptr<ViewController> SystemAlertPresenter::host() {
    if (!window_) {
        window_ = std::make_shared<SystemPromptWindow>();
        auto host = std::make_shared<ViewController>();
        window_->setRootViewController(host);
        // Only what it presents shows: the app stays visible around the alert, under its dimming.
        host->view()->setHidden(true);
    }
    // Never the key window: the app's own screens are still what the app's code finds on top.
    window_->makeVisible();
    return window_->rootViewController();
}

void SystemAlertPresenter::hideWindow() {
    if (!window_) return;
    // An alert still going away takes its window with it once it has gone (alertDisappeared).
    if (auto host = window_->rootViewController(); host && host->presentedViewController()) return;
    dropWindow();
}

void SystemAlertPresenter::dropWindow() {
    if (!window_) return;
    auto window = std::move(window_);
    window->setRootViewController(nullptr);
    window->resignVisible();
}

void SystemAlertPresenter::present(const device::PromptRecord& prompt) {
    std::weak_ptr<SystemAlertPresenter> weak = weak_from_this();
    foundation::DispatchQueue::main()->async([weak, prompt] {
        auto self = weak.lock();
        if (!self) return;
        self->waiting_.push_back(prompt);
        self->showNext();
    });
}

void SystemAlertPresenter::dismiss(uint64_t identifier) {
    std::weak_ptr<SystemAlertPresenter> weak = weak_from_this();
    foundation::DispatchQueue::main()->async([weak, identifier] {
        auto self = weak.lock();
        if (!self) return;
        auto& waiting = self->waiting_;
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [&](const device::PromptRecord& p) { return p.identifier == identifier; }),
                      waiting.end());
        if (!self->shown_ || self->shown_->identifier != identifier) return;
        self->shown_.reset();
        auto alert = self->alert_.lock();
        self->alert_.reset();
        // Answered elsewhere: the alert goes at once, so that nothing waits for its animation.
        if (alert && alert->presentingViewController() && !alert->isBeingDismissed()) {
            alert->dismiss(false, [weak] {
                if (auto again = weak.lock()) again->showNext();
            });
            return;
        }
        self->showNext();
    });
}

std::optional<uint64_t> SystemAlertPresenter::shownPrompt() const {
    if (!shown_) return std::nullopt;
    return shown_->identifier;
}

bool SystemAlertPresenter::isPending(uint64_t identifier) const {
    auto device = device_.lock();
    if (!device) return false;
    auto pending = device->pendingPrompts();
    return std::any_of(pending.begin(), pending.end(),
                       [&](const device::PromptRecord& p) { return p.identifier == identifier; });
}

void SystemAlertPresenter::showNext() {
    if (shown_) return;
    // Prompts answered while they waited for their turn are dropped.
    while (!waiting_.empty() && !isPending(waiting_.front().identifier)) waiting_.pop_front();
    if (waiting_.empty()) return hideWindow();
    // A prompt asked while the app is starting comes up once the app is on screen.
    if (!Window::keyWindow()) return scheduleRetry();
    auto top = host();

    const device::PromptRecord prompt = waiting_.front();
    const device::PromptAlert content = device::promptAlert(prompt);
    std::weak_ptr<device::Device> device = device_;
    const uint64_t promptIdentifier = prompt.identifier;
    if (content.answeredOnItsScreen) {
        waiting_.pop_front();
        return showNext();
    }
    auto answerWith = [device, promptIdentifier](const device::PromptAnswer& answer) {
        auto target = device.lock();
        if (!target) return;
        try {
            target->answer(promptIdentifier, answer);
        } catch (const device::DeviceError&) {
            // Answered elsewhere while the alert was going away.
        }
    };
    std::shared_ptr<ViewController> alert;
    if (content.picksFromList()) {
        alert = ChoicePromptController::make(content, answerWith);
    } else if (content.ratesWithStars) {
        alert = RatingPromptController::make(content, answerWith);
    } else if (content.sharedItems) {
        alert = SharePromptController::make(content, answerWith);
    } else {
        auto sheet = AlertController::make(content.title,
                                           content.message.empty() ? std::nullopt : std::optional(content.message));
        for (const auto& action : content.actions) {
            const device::PromptAnswer answer = action.answer;
            sheet->addAction(AlertAction::make(action.title,
                                               action.isCancel ? AlertActionStyle::cancel : AlertActionStyle::defaultStyle,
                                               [answerWith, answer](AlertAction&) { answerWith(answer); }));
        }
        alert = sheet;
    }
    top->present(alert, true);
    if (!alert->presentingViewController()) return scheduleRetry();  // refused: the controller is busy

    waiting_.pop_front();
    shown_ = prompt;
    alert_ = alert;
    std::weak_ptr<SystemAlertPresenter> weak = weak_from_this();
    const uint64_t identifier = prompt.identifier;
    alert->addLifeCycleObserver([weak, identifier](ViewController::LifeCycleEvent event, bool) {
        if (event != ViewController::LifeCycleEvent::viewDidDisappear) return;
        // After the dismissal's own completion (which answers a tapped prompt) has run.
        foundation::DispatchQueue::main()->async([weak, identifier] {
            if (auto self = weak.lock()) self->alertDisappeared(identifier);
        });
    });
}

void SystemAlertPresenter::alertDisappeared(uint64_t identifier) {
    if (!shown_ || shown_->identifier != identifier) return;
    auto alert = alert_.lock();
    if (alert && (alert->presentingViewController() || alert->isBeingPresented())) return;
    // The app dismissed the controllers below the alert while the prompt still waits: the system's
    // alert does not go with them, so it comes up again over what is on top now.
    auto prompt = *shown_;
    shown_.reset();
    alert_.reset();
    if (isPending(identifier)) waiting_.push_front(prompt);
    showNext();
}

void SystemAlertPresenter::scheduleRetry() {
    if (retryScheduled_) return;
    retryScheduled_ = true;
    std::weak_ptr<SystemAlertPresenter> weak = weak_from_this();
    foundation::DispatchQueue::main()->asyncAfter(retryInterval, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->retryScheduled_ = false;
        self->showNext();
    });
}

}  // namespace ui
