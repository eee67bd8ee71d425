/*
 * Lays a battery percentage and its caption over a video player and keeps the percentage current.
 * The constructor makes the parts and turns battery monitoring on; setupView then styles and
 * places them, fills in the first reading and registers for level changes. A change reads the
 * level afresh through batteryPercentText, so nothing is taken from the notification itself.
 * Loading a video and showing the labels are left to the owner.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/VideoAnimationView.hpp"

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Widgets/DiagramPresentable.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"
#include "Widgets/DiagramPresentable.hpp"

namespace vevizor {

// Four animations take the 30 point label and the rest 50; the colour is chosen separately. So
// peace gets 30 in white, blup 50 in the themed colour, and triangles 50 in white.
BatteryLabelStyle batteryLabelStyle(Animation animation) {
    const bool small = animation == Animation::peace || animation == Animation::corn || animation == Animation::stars ||
                       animation == Animation::lines;
    const auto color = animation == Animation::blup ? UIColor::themed("buttonBackgroundSecondary") : ui::Color::whiteColor();
    return {CustomFont{CustomFont::FontType::systemHeavy(), CustomFont::FontSize::custom(small ? 30 : 50)}.font(), color};
}

VideoAnimationView::VideoAnimationView(Animation animation)
    : BaseDisposableView(foundation::CGRect()),
      animation(animation),
      batteryLabel(ui::Label::make()),
      videoPlayerView(VideoPlayerView::make()),
      batteryStackView(VerticalStack::make({})) {
    batteryStackView->setHidden(true);
    if (auto device = device::Device::current()) device->setBatteryMonitoringEnabled(true);
    setClipsToBounds(true);
}

std::string VideoAnimationView::batteryPercentText() { return BatteryModel(device::Device::current()).percentText(); }

void VideoAnimationView::setupView() {
    accessibilityIdentifier = "animations.video";
    videoPlayerView->playerLayer().videoGravity = ui::VideoGravity::resizeAspectFill;
    addSubview(videoPlayerView);
    ui::layout(videoPlayerView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    const auto style = batteryLabelStyle(animation);
    batteryLabel->accessibilityIdentifier = "animations.batteryLevel";
    batteryLabel->setText(batteryPercentText());
    styling::centredText(*batteryLabel, style.font, style.color);
    auto caption = MediumLabel::make(CustomFont::FontSize::custom(14));
    styling::centred(*caption, style.color);
    caption->setText(L10n::Animations::Preview::batteryLevel());
    batteryStackView->addArrangedSubview(batteryLabel);
    batteryStackView->addArrangedSubview(caption);
    // The labels go inside the player view, so they are drawn over its picture, while the bottom
    // constraint below still measures from this view's safe area.
    videoPlayerView->addSubview(batteryStackView);
    // The placement is independent of the label size: stars is in both lists, so its 30 point
    // label sits in the middle, while peace has the same size at the bottom.
    const bool centred = animation == Animation::triangles || animation == Animation::space || animation == Animation::stars;
    auto self = this;
    ui::layout(batteryStackView).make([&](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(24);
        make.trailing.equalToSuperview().offset(-24);
        if (centred) make.centerY.equalToSuperview();
        else make.bottom.equalTo(self->safeAreaLayoutGuide()->bottomAnchor()).offset(-24);
    });
    // Registration needs a shared pointer to this view, which does not exist yet while the
    // constructor runs.
    foundation::NotificationCenter::defaultCenter()->addObserver(sharedAs<VideoAnimationView>(), &VideoAnimationView::batteryLevelDidChange,
                                                                 foundation::UIDeviceBatteryLevelDidChangeNotification);
}

void VideoAnimationView::batteryLevelDidChange(const foundation::Notification&) {
    // The text is set at once on the main thread and queued to it otherwise. The weak pointer lets
    // the view go away before a queued update runs.
    auto weak = weakAs<VideoAnimationView>();
    auto apply = [weak] {
        if (auto self = weak.lock()) self->batteryLabel->setText(batteryPercentText());
    };
    if (foundation::isMainThread()) apply();
    else foundation::DispatchQueue::main()->async(apply);
}

void VideoAnimationView::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    // Rounds the video and labels too, because the constructor turned clipping on.
    layer()->setCornerRadius(16);
}

}  // namespace vevizor
