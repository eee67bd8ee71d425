/*
 * Shows a sheet for one intent and reports how it ended to the delegate. Recording and cancelling
 * both post to the main queue, so the delegate is called there and not from inside the call that
 * caused it.
 */
#include "Platform/Widgets/AddVoiceShortcutViewController.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/SystemSheetView.hpp"

namespace widgets {

std::shared_ptr<AddVoiceShortcutViewController> AddVoiceShortcutViewController::make(std::string intentClassName) {
    return std::make_shared<AddVoiceShortcutViewController>(std::move(intentClassName));
}

AddVoiceShortcutViewController::AddVoiceShortcutViewController(std::string intentClassName)
    : intentClassName_(std::move(intentClassName)) {}

void AddVoiceShortcutViewController::loadView() {
    // The button's closure holds the controller weakly; a strong reference could form a cycle
    // through the view, which the controller holds.
    std::weak_ptr<AddVoiceShortcutViewController> weak = sharedAs<AddVoiceShortcutViewController>();
    setView(sdk::makeSystemSheetView({"Cancel", "addVoiceShortcut.cancel",
                                      [weak] {
                                          if (auto self = weak.lock()) self->cancel();
                                      }},
                                     {{"AddVoiceShortcutTitle", "Add to Siri"}, {"AddVoiceShortcutIntent", intentClassName_}}));
}

void AddVoiceShortcutViewController::record(const std::string& invocationPhrase) {
    auto self = sharedAs<AddVoiceShortcutViewController>();
    // The block owns the controller and a copy of the phrase, so both outlive the caller until it
    // runs.
    foundation::DispatchQueue::main()->async([self, invocationPhrase] {
        // The delegate is looked up on delivery; if it is gone by then, the outcome is dropped.
        auto listener = self->delegate.lock();
        if (!listener) return;
        // The delegate gets either an error or a shortcut, never both.
        if (invocationPhrase.empty())
            listener->addVoiceShortcutViewControllerDidFinish(*self, std::nullopt,
                                                              foundation::Error("IntentsUI", 1, "No phrase was recorded"));
        else
            listener->addVoiceShortcutViewControllerDidFinish(*self, VoiceShortcut{invocationPhrase, self->intentClassName_},
                                                              std::nullopt);
    });
}

void AddVoiceShortcutViewController::cancel() {
    auto self = sharedAs<AddVoiceShortcutViewController>();
    foundation::DispatchQueue::main()->async([self] {
        if (auto listener = self->delegate.lock()) listener->addVoiceShortcutViewControllerDidCancel(*self);
    });
}

}  // namespace widgets
