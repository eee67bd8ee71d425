#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "Platform/Device/Device.hpp"

namespace ui {

class ViewController;

// Shows the device's waiting system prompts as alerts in the key window, over the top-most
// controller, one at a time in the order they were asked (a prompt that picks from a list as the
// full-screen ChoicePromptController, the rating sheet as RatingPromptController). A button answers the prompt; a prompt
// answered elsewhere (the console, a test) loses its alert at once, and one that waits without a
// window to show it in comes up once there is one. The application installs it at launch.
class SystemAlertPresenter final : public device::PromptPresenter,
                                   public std::enable_shared_from_this<SystemAlertPresenter> {
public:
    explicit SystemAlertPresenter(std::weak_ptr<device::Device> device) : device_(std::move(device)) {}

    // Any thread: both move to main.
    void present(const device::PromptRecord& prompt) override;
    void dismiss(uint64_t identifier) override;

    // Main only: the prompt whose alert is up, if any.
    std::optional<uint64_t> shownPrompt() const;

private:
    void showNext();
    void scheduleRetry();
    void alertDisappeared(uint64_t identifier);
    bool isPending(uint64_t identifier) const;

    std::weak_ptr<device::Device> device_;
    // Main-thread state.
    std::deque<device::PromptRecord> waiting_;
    std::optional<device::PromptRecord> shown_;
    std::weak_ptr<ViewController> alert_;
    bool retryScheduled_ = false;
};

}  // namespace ui
