/*
 * Answers a shortcut run by putting the selected charging animation on screen. handle() checks the
 * type of the activity's intent, reads the stored choice through AnimationProvider and queues the
 * presentation on the main queue, so it returns before anything is visible. A player maker must
 * have been installed through playerMaker() beforehand.
 */
#include "Vevizor_Nimbora/Application/ChargingAnimationIntent.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Application/BatteryChargingAnimationIntent.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Flows/Animations/ChargingAnimationPlayer.hpp"

namespace vevizor {

foundation::URL ChargingAnimationIntent::archiveURL() { return AnimationProvider::shared()->archiveURL(); }

std::optional<Animation> ChargingAnimationIntent::selectedAnimation() {
    auto text = AnimationProvider::shared()->readStoredChoice();
    if (!text) return std::nullopt;
    // No stored text gives none silently; text that does not decode gives none too, but leaves a
    // debug line.
    auto animation = animationFromStoredText(*text);
    if (!animation)
        foundation::debugPrint("Error: Can't decode contents: The data couldn't be read because it isn't in the "
                               "correct format.");
    return animation;
}

ChargingAnimationIntent::PlayerMaker& ChargingAnimationIntent::playerMaker() {
    // Being local to the function, the slot exists from the first access, whatever the order of
    // static initialisation; it is empty until a maker is assigned through the returned reference.
    static PlayerMaker maker;
    return maker;
}

bool ChargingAnimationIntent::handle(const ui::UserActivity& activity) {
    auto interaction = widgets::Interaction::of(activity.interactionIntent);
    if (!interaction || !std::dynamic_pointer_cast<const BatteryChargingAnimationIntent>(interaction->intent)) return false;
    auto animation = selectedAnimation();
    if (!animation) return false;
    auto maker = playerMaker();
    if (!maker) {
        foundation::debugPrint("The charging animations are not in this build");
        return false;
    }
    const Animation selected = *animation;
    // The closure owns copies, so replacing the maker or the selection before it runs does not
    // change what is shown.
    foundation::DispatchQueue::main()->async([maker, selected] {
        auto player = maker(selected);
        if (!player) return;
        player->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
        auto window = ui::Application::shared().keyWindow();
        auto top = window ? topMostViewController(window->rootViewController()) : nullptr;
        // A second run while a player is on top drops the new player instead of stacking it.
        // handle() has already returned true by now.
        if (top && !dynamic_cast<const ChargingAnimationPlayer*>(top.get())) top->present(player, true);
    });
    return true;
}

}  // namespace vevizor
