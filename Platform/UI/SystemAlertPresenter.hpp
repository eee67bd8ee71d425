#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "Platform/Device/Device.hpp"

namespace ui {

class ViewController;
class Window;

// Shows the device's waiting system prompts as alerts in a window of their own above every window
// of the app (its message windows and overlays too, and the keyboard), as the phone's system does,
// one at a time in the order they were asked (a prompt that picks from a list as the full-screen
// ChoicePromptController, the rating sheet as RatingPromptController). A button answers the prompt;
// a prompt answered elsewhere (the console, a test) loses its alert at once, and one asked before
// the app has a key window comes up once it has one. The application installs it at launch.
class SystemAlertPresenter final : public device::PromptPresenter,
                                   public std::enable_shared_from_this<SystemAlertPresenter> {
public:
    explicit SystemAlertPresenter(std::weak_ptr<device::Device> device) : device_(std::move(device)) {}
    ~SystemAlertPresenter() override;

    // Any thread: both move to main.
    void present(const device::PromptRecord& prompt) override;
    void dismiss(uint64_t identifier) override;

    // Main only: the prompt whose alert is up, if any.
    std::optional<uint64_t> shownPrompt() const;
    // Main only: the window the prompts stand in while one is up.
    std::shared_ptr<Window> window() const { return window_; }

private:
    void showNext();
    void scheduleRetry();
    void alertDisappeared(uint64_t identifier);
    bool isPending(uint64_t identifier) const;
    // The controller the alerts are presented on, in the prompts' window, shown.
    std::shared_ptr<ViewController> host();
    // Hides the prompts' window once nothing is presented in it; drop hides it at once.
    void hideWindow();
    void dropWindow();

    std::weak_ptr<device::Device> device_;
    // Main-thread state.
    std::deque<device::PromptRecord> waiting_;
    std::optional<device::PromptRecord> shown_;
    std::weak_ptr<ViewController> alert_;
    std::shared_ptr<Window> window_;
    bool retryScheduled_ = false;
};

}  // namespace ui
