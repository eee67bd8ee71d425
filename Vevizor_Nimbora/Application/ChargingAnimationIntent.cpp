#include "Vevizor_Nimbora/Application/ChargingAnimationIntent.hpp"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/ChargingAnimationPlayer.hpp"

namespace vevizor {

foundation::URL ChargingAnimationIntent::archiveURL() {
    return appGroupContainerURL().appendingPathComponent("selectedAnimation.json");
}

std::optional<Animation> ChargingAnimationIntent::selectedAnimation() {
    foundation::Data data;
    try {
        data = foundation::Data::contentsOf(archiveURL());
    } catch (const foundation::Error&) {
        return std::nullopt;
    }
    auto json = foundation::json::parseIfValid<nlohmann::json>(data.stringView()).value_or(nlohmann::json());
    std::optional<Animation> animation;
    if (json.is_string()) animation = animationFromRawValue(json.get<std::string>());
    if (!animation)
        foundation::debugPrint("Error: Can't decode contents: The data couldn't be read because it isn't in the "
                               "correct format.");
    return animation;
}

ChargingAnimationIntent::PlayerMaker& ChargingAnimationIntent::playerMaker() {
    static PlayerMaker maker;
    return maker;
}

bool ChargingAnimationIntent::handle(const ui::UserActivity& activity) {
    if (activity.interactionIntent != intentClassName) return false;
    auto animation = selectedAnimation();
    if (!animation) return false;
    auto maker = playerMaker();
    if (!maker) {
        foundation::debugPrint("The charging animations are not in this build");
        return false;
    }
    const Animation selected = *animation;
    foundation::DispatchQueue::main()->async([maker, selected] {
        auto player = maker(selected);
        if (!player) return;
        player->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
        auto window = ui::Application::shared().keyWindow();
        auto top = window ? topMostViewController(window->rootViewController()) : nullptr;
        if (top && !dynamic_cast<const ChargingAnimationPlayer*>(top.get())) top->present(player, true);
    });
    return true;
}

}  // namespace vevizor
