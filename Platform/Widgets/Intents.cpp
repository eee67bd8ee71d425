/*
 * Keeps a table from intent class names to factories and uses it to build the intent behind an
 * interaction. Shortcuts do not touch the table here: they are handed to the application as a user
 * activity that carries the class name. The table is guarded by a mutex, so registration and
 * lookup may come from different threads.
 */
#include "Platform/Widgets/Intents.hpp"

#include <map>
#include <mutex>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Application.hpp"

namespace widgets {

std::optional<IntentResponseCode> intentResponseCode(int rawValue) {
    // Casting only 0...6 keeps unknown raw numbers from becoming response codes.
    if (rawValue < 0 || rawValue > 6) return std::nullopt;
    return static_cast<IntentResponseCode>(rawValue);
}

struct IntentRegistry::State {
    mutable std::mutex mutex;
    std::map<std::string, std::function<std::shared_ptr<Intent>()>> classes;
};

IntentRegistry::IntentRegistry() : state_(std::make_shared<State>()) {}

IntentRegistry& IntentRegistry::shared() {
    static IntentRegistry registry;
    return registry;
}

void IntentRegistry::registerClass(const std::string& className, std::function<std::shared_ptr<Intent>()> make) {
    std::lock_guard lock(state_->mutex);
    // Registering a name again replaces its factory.
    state_->classes[className] = std::move(make);
}

std::shared_ptr<Intent> IntentRegistry::make(const std::string& className) const {
    // The factory is copied out and called after the lock is released, so it may use the registry
    // itself without a deadlock.
    std::function<std::shared_ptr<Intent>()> make;
    {
        std::lock_guard lock(state_->mutex);
        auto found = state_->classes.find(className);
        if (found == state_->classes.end()) return nullptr;
        make = found->second;
    }
    // Calling an empty function would throw, so it counts as an unknown class.
    return make ? make() : nullptr;
}

std::vector<std::string> IntentRegistry::classNames() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> names;
    for (const auto& [name, _] : state_->classes) names.push_back(name);
    return names;
}

std::optional<Interaction> Interaction::of(const std::optional<std::string>& interactionIntentClass) {
    if (!interactionIntentClass) return std::nullopt;
    auto intent = IntentRegistry::shared().make(*interactionIntentClass);
    // An unregistered class gives no interaction, just like a missing name.
    if (!intent) return std::nullopt;
    return Interaction{std::move(intent)};
}

void runShortcut(const std::string& intentClassName, std::function<void(bool handled)> done) {
    // Returns at once; the activity is handled and done is called later on the main queue.
    foundation::DispatchQueue::main()->async([intentClassName, done = std::move(done)] {
        ui::UserActivity activity;
        activity.activityType = intentClassName;
        activity.interactionIntent = intentClassName;
        bool handled = ui::Application::shared().continueUserActivity(activity);
        if (done) done(handled);
    });
}

}  // namespace widgets
