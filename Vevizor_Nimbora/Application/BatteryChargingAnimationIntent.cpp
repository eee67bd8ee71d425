#include "Vevizor_Nimbora/Application/BatteryChargingAnimationIntent.hpp"

#include <memory>

namespace vevizor {

std::optional<BatteryChargingAnimationIntentResponseCode> batteryChargingAnimationIntentResponseCode(int rawValue) {
    auto code = widgets::intentResponseCode(rawValue);
    if (!code) return std::nullopt;
    return static_cast<BatteryChargingAnimationIntentResponseCode>(*code);
}

BatteryChargingAnimationIntentResponse::BatteryChargingAnimationIntentResponse(
    BatteryChargingAnimationIntentResponseCode code, std::optional<widgets::UserActivityDescription> activity)
    : code(code) {
    userActivity = std::move(activity);
}

namespace {
// The platform turns the class name a shortcut run carries back into the intent, as soon as the app
// is loaded.
const bool batteryChargingAnimationIntentRegistered = [] {
    widgets::IntentRegistry::shared().registerClass(BatteryChargingAnimationIntent::intentClassName,
                                                    [] { return std::make_shared<BatteryChargingAnimationIntent>(); });
    return true;
}();
}  // namespace

}  // namespace vevizor
