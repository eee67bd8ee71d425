#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

class VerticalStack;
class VideoPlayerView;

// The font and colour of an animation's battery labels.
struct BatteryLabelStyle {
    ui::Font font;
    ui::Color color;
};
BatteryLabelStyle batteryLabelStyle(Animation animation);

// An animation's video with the live battery percentage over it (hidden until the owner shows it),
// rounded to 16 points. The preview and the full-screen player both show it.
class VideoAnimationView final : public BaseDisposableView {
public:
    explicit VideoAnimationView(Animation animation);
    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "VideoAnimationView"; }

    const Animation animation;
    const std::shared_ptr<ui::Label> batteryLabel;
    const std::shared_ptr<VideoPlayerView> videoPlayerView;
    const std::shared_ptr<VerticalStack> batteryStackView;

    // The battery level as "57%"; "--%" while the level is unknown.
    static std::string batteryPercentText();

private:
    void batteryLevelDidChange(const foundation::Notification&);
};

}  // namespace vevizor
