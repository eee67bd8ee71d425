#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/ViewController.hpp"
#include "Platform/Widgets/Intents.hpp"

namespace widgets {

// The system's screen that adds a voice shortcut for one intent: it shows the intent and a Cancel
// button; recording a phrase adds the shortcut. How it ends goes to the delegate on main, which
// dismisses the screen (the screen never dismisses itself).
class AddVoiceShortcutViewController : public ui::ViewController {
public:
    static std::shared_ptr<AddVoiceShortcutViewController> make(std::string intentClassName);
    explicit AddVoiceShortcutViewController(std::string intentClassName);

    std::weak_ptr<AddVoiceShortcutViewControllerDelegate> delegate;
    const std::string& intentClassName() const { return intentClassName_; }

    // What the person does on the screen: a recorded phrase (an empty one is refused, with an error),
    // or Cancel.
    void record(const std::string& invocationPhrase);
    void cancel();

    void loadView() override;
    std::string className() const override { return "AddVoiceShortcutViewController"; }

private:
    std::string intentClassName_;
};

}  // namespace widgets
