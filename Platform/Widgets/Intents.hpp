#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Device/IntentDefinitions.hpp"
#include "Platform/Foundation/Error.hpp"

namespace widgets {

// An intent a shortcut runs; subclasses are known to the platform by their class name.
class Intent {
public:
    virtual ~Intent() = default;
    virtual std::string className() const = 0;
};

// The platform's standard response codes, in their order.
enum class IntentResponseCode : int {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};
// The code for a raw value; none outside 0…6.
std::optional<IntentResponseCode> intentResponseCode(int rawValue);

struct UserActivityDescription {
    std::string activityType;
};

class IntentResponse {
public:
    virtual ~IntentResponse() = default;
    virtual std::string className() const = 0;
    std::optional<UserActivityDescription> userActivity;
};

// The intents the app declares in its bundle (Platform/Device/IntentDefinitions.hpp).
using device::declaredIntent;
using device::declaredIntents;
using device::IntentDefinition;

// Intent classes by name, so a user activity that names one can be turned back into an intent.
class IntentRegistry {
public:
    static IntentRegistry& shared();
    void registerClass(const std::string& className, std::function<std::shared_ptr<Intent>()> make);
    // None for a class nobody registered.
    std::shared_ptr<Intent> make(const std::string& className) const;
    std::vector<std::string> classNames() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    IntentRegistry();
};

// What a run of a shortcut hands the app: the intent it carries.
struct Interaction {
    std::shared_ptr<Intent> intent;
    // The interaction of an activity whose intent class name is registered; none otherwise.
    static std::optional<Interaction> of(const std::optional<std::string>& interactionIntentClass);
};

// What running a shortcut whose intent has no handler in an extension does: the app is opened with
// a user activity carrying the intent's class name (activity type and interaction intent), handed
// to its delegate's continue-user-activity on main. `done` (on main) hears whether it was handled.
void runShortcut(const std::string& intentClassName, std::function<void(bool handled)> done = {});

// A voice shortcut the system's add-shortcut screen gives back.
struct VoiceShortcut {
    std::string invocationPhrase;
    std::string intentClassName;
};

class AddVoiceShortcutViewController;

// The delegate of the system's add-voice-shortcut screen (AddVoiceShortcutViewController.hpp): it hears
// how the screen ended, on main, and dismisses it.
class AddVoiceShortcutViewControllerDelegate {
public:
    virtual ~AddVoiceShortcutViewControllerDelegate() = default;
    virtual void addVoiceShortcutViewControllerDidFinish(AddVoiceShortcutViewController& controller,
                                                         const std::optional<VoiceShortcut>& shortcut,
                                                         const std::optional<foundation::Error>& error) = 0;
    virtual void addVoiceShortcutViewControllerDidCancel(AddVoiceShortcutViewController& controller) = 0;
};

}  // namespace widgets
