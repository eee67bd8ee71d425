#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Platform/Widgets/Intents.hpp"

namespace vevizor {

// The Shortcuts intent that opens the chosen charging animation full screen, run by the user's
// charger automation. It has no parameters; the platform knows its class by the name below, which
// the bundle's intent definitions declare ("Intents.json").
class BatteryChargingAnimationIntent final : public widgets::Intent {
public:
    static constexpr const char* intentClassName = "BatteryChargingAnimationIntent";
    BatteryChargingAnimationIntent() = default;
    std::string className() const override { return intentClassName; }
};

// The response's codes, the platform's standard ones in their order (raw values 0 to 6).
enum class BatteryChargingAnimationIntentResponseCode : int {
    unspecified = static_cast<int>(widgets::IntentResponseCode::unspecified),
    ready = static_cast<int>(widgets::IntentResponseCode::ready),
    continueInApp = static_cast<int>(widgets::IntentResponseCode::continueInApp),
    inProgress = static_cast<int>(widgets::IntentResponseCode::inProgress),
    success = static_cast<int>(widgets::IntentResponseCode::success),
    failure = static_cast<int>(widgets::IntentResponseCode::failure),
    failureRequiringAppLaunch = static_cast<int>(widgets::IntentResponseCode::failureRequiringAppLaunch),
};
// The code of a raw value; none for any other integer.
std::optional<BatteryChargingAnimationIntentResponseCode> batteryChargingAnimationIntentResponseCode(int rawValue);
inline int rawValue(BatteryChargingAnimationIntentResponseCode code) { return static_cast<int>(code); }

// The intent's response: a code (unspecified when made plainly) and the base's user activity.
class BatteryChargingAnimationIntentResponse final : public widgets::IntentResponse {
public:
    static constexpr const char* responseClassName = "BatteryChargingAnimationIntentResponse";
    BatteryChargingAnimationIntentResponse() = default;
    BatteryChargingAnimationIntentResponse(BatteryChargingAnimationIntentResponseCode code,
                                           std::optional<widgets::UserActivityDescription> activity);
    std::string className() const override { return responseClassName; }

    BatteryChargingAnimationIntentResponseCode code = BatteryChargingAnimationIntentResponseCode::unspecified;
};

// What a handler of the intent would adopt. Nothing in the app does, and the app never makes a
// response: without a handler the system hands the intent to the app as a user activity.
class BatteryChargingAnimationIntentHandling {
public:
    using Completion = std::function<void(const BatteryChargingAnimationIntentResponse&)>;
    virtual ~BatteryChargingAnimationIntentHandling() = default;
    virtual void handleBatteryChargingAnimation(const BatteryChargingAnimationIntent& intent, Completion completion) = 0;
    virtual void confirmBatteryChargingAnimation(const BatteryChargingAnimationIntent& intent, Completion completion) = 0;
};

}  // namespace vevizor
