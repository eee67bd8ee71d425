#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/PromptAlert.hpp"

namespace foundation {
class DispatchQueue;
}

namespace sdk {

// The device the stand-ins answer from; stops when none is installed (no facility works without one).
device::Device& currentDevice();

// Shows the system prompt of `kind` and hands its answer to `completion` on `queue`: at once when the
// device's script answers, or when someone answers it on screen (or through the console). Returns the
// prompt's identifier.
uint64_t presentSystemPrompt(device::PromptKind kind, nlohmann::json context,
                             std::shared_ptr<foundation::DispatchQueue> queue,
                             std::function<void(const device::PromptAnswer&)> completion);

// The alert texts and buttons of a waiting prompt live with the device's prompts.
using PromptAlert = device::PromptAlert;
using device::promptAlert;

// The presenter the UI layer installs: it hands each waiting prompt's alert to `show` and asks `hide`
// to take it away once the prompt was answered, on screen or elsewhere. A button answers with
// `answerPrompt`.
class AlertPromptPresenter final : public device::PromptPresenter {
public:
    using Show = std::function<void(uint64_t identifier, const PromptAlert& alert)>;
    using Hide = std::function<void(uint64_t identifier)>;
    AlertPromptPresenter(Show show, Hide hide) : show_(std::move(show)), hide_(std::move(hide)) {}
    void present(const device::PromptRecord& prompt) override;
    void dismiss(uint64_t identifier) override;

private:
    Show show_;
    Hide hide_;
};

// Answers a waiting prompt with one of its alert's actions.
void answerPrompt(uint64_t identifier, const PromptAlert::Action& action);

}  // namespace sdk
