#pragma once

#include <memory>

#include "Platform/UI/Button.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"
#include "Vevizor_Nimbora/Flows/Animations/ChargingAnimationPlayer.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

class VideoAnimationView;

// The charging animation full screen: loops the cached video (never downloads it) under the battery
// percentage, and goes when the close button is tapped or the charger is unplugged.
class FullScreenAnimationController final : public ViewController, public ChargingAnimationPlayer {
public:
    explicit FullScreenAnimationController(Animation animation);
    void setupNavigationBar() override;
    void viewDidLoad() override;
    std::string className() const override { return "FullScreenAnimationController"; }

    const std::shared_ptr<ui::Button> closeButton;
    const Animation animation;
    std::weak_ptr<VideoAnimationView> videoView;

private:
    void batteryStateDidChange();
};

}  // namespace vevizor
