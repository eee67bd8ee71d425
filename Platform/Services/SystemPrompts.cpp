/*
 * Connects the services to the device's prompts. A service raises a prompt through
 * presentSystemPrompt and gets the answer on the queue it chose; the presenter passes waiting
 * prompts on to the UI's two callbacks, and answerPrompt sends the chosen button's answer back to
 * the device.
 */
#include "Platform/Services/SystemPrompts.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"

namespace sdk {

using device::PromptAnswer;
using device::PromptKind;

device::Device& currentDevice() {
    auto device = device::Device::current();
    if (!device) foundation::fatalError("No device is installed: the system services need one");
    return *device;
}

uint64_t presentSystemPrompt(PromptKind kind, nlohmann::json context, std::shared_ptr<foundation::DispatchQueue> queue,
                             std::function<void(const PromptAnswer&)> completion) {
    return currentDevice().presentPrompt(kind, std::move(context),
                                         [queue, completion = std::move(completion)](const PromptAnswer& answer) {
                                             if (!completion) return;
                                             // Queued even when the device answers at once, so
                                             // completion does not run inside the device's own
                                             // call. The answer is copied because the reference
                                             // need not outlast this callback.
                                             queue->async([completion, answer] { completion(answer); });
                                         });
}

void AlertPromptPresenter::present(const device::PromptRecord& prompt) {
    if (show_) show_(prompt.identifier, promptAlert(prompt));
}

void AlertPromptPresenter::dismiss(uint64_t identifier) {
    if (hide_) hide_(identifier);
}

void answerPrompt(uint64_t identifier, const PromptAlert::Action& action) {
    currentDevice().answer(identifier, action.answer);
}

}  // namespace sdk
