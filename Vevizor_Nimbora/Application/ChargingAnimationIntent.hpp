#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Platform/Foundation/URL.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"

namespace ui {
class ViewController;
struct UserActivity;
}  // namespace ui

namespace vevizor {

// The shortcut that opens the selected charging animation full screen. The animation feature owns
// the selection file and the player; this is what the app delegate needs of them.
struct ChargingAnimationIntent {
    // "selectedAnimation.json" in the shared container: the selected animation as a JSON text.
    static foundation::URL archiveURL();
    // The selected animation; none when the file cannot be read or holds no animation.
    static std::optional<Animation> selectedAnimation();

    // Makes the full-screen player of one animation (a `ChargingAnimationPlayer`); the animation
    // feature installs it. Without one, the shortcut is not handled.
    using PlayerMaker = std::function<std::shared_ptr<ui::ViewController>(Animation)>;
    static PlayerMaker& playerMaker();

    // True when the activity's interaction carries a `BatteryChargingAnimationIntent` (told by its
    // type, not its name) and the player is scheduled to show over the topmost screen of the key
    // window (nothing is shown when a player is already on top).
    static bool handle(const ui::UserActivity& activity);
};

}  // namespace vevizor
