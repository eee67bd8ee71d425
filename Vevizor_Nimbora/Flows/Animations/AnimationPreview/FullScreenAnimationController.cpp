/*
 * Builds a black screen filled by the animation's video, lays the close button over it and reveals
 * the battery labels. The video view is handed to the view tree, which keeps it alive, while the
 * controller itself holds it weakly. Two events end the screen, a tap on the close button and a
 * battery state change to unplugged, and both reach the controller through weak pointers, so a
 * pending callback does not prolong its life.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/FullScreenAnimationController.hpp"

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/VideoAnimationView.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"

namespace vevizor {

FullScreenAnimationController::FullScreenAnimationController(Animation animation)
    : closeButton(ui::Button::make()), animation(animation) {
    closeButton->setImage(UIImage::icon32PxBackAnimation()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    closeButton->accessibilityIdentifier = "animations.fullScreen.close";
    closeButton->accessibilityLabel = "Close";
}

void FullScreenAnimationController::setupNavigationBar() {
    // Over everything: nothing of the screen below shows through while the video has no picture.
    view()->setBackgroundColor(ui::Color::black());
    // The local strong pointer is needed: videoView is weak, so until addSubview nothing else
    // would own the view.
    auto video = makeView<VideoAnimationView>(animation);
    videoView = video;
    view()->addSubview(video);
    video->addSubview(closeButton);
    // Whatever the cache holds: a missing file plays nothing, and nothing is downloaded here.
    video->videoPlayerView->setup(localVideoURL(animation), true, true);
    video->videoPlayerView->play();
    // The stack starts hidden, set so in the VideoAnimationView constructor, and is revealed here
    // inside the animation block.
    std::weak_ptr<VerticalStack> stack = video->batteryStackView;
    ui::View::animate(0.2, [stack] {
        if (auto shown = stack.lock()) shown->setHidden(false);
    });
    auto root = view();
    ui::layout(video).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The top follows the root view's safe area, as the video itself runs to the screen edges.
    ui::layout(closeButton).make([&](ui::ConstraintMaker& make) {
        make.leading.equalTo(video->leadingAnchor()).offset(16);
        make.top.equalTo(root->safeAreaLayoutGuide()->topAnchor()).offset(16);
    });
}

void FullScreenAnimationController::viewDidLoad() {
    ViewController::viewDidLoad();
    logAnalyticsEvent("battery_charging_turn_on", {});
    auto weak = weakAs<FullScreenAnimationController>();
    ui::reactive::tap(closeButton)
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->dismiss(true);
        })
        .disposed(disposeBag);
    foundation::NotificationCenter::defaultCenter()->addObserver(sharedAs<FullScreenAnimationController>(),
                                                                 &FullScreenAnimationController::batteryStateDidChange,
                                                                 foundation::UIDeviceBatteryStateDidChangeNotification);
}

void FullScreenAnimationController::batteryStateDidChange() {
    auto weak = weakAs<FullScreenAnimationController>();
    // The state is read after the hop to the main thread, so the decision rests on the battery as
    // it is then, not as it was when the notification came.
    foundation::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        auto device = device::Device::current();
        // Other battery states leave the screen up. Without a presenting controller there is
        // nothing to dismiss, for instance when the close tap has already taken the screen away.
        if (self && device && device->batteryState() == device::BatteryState::unplugged && self->presentingViewController())
            self->dismiss(true);
    });
}

}  // namespace vevizor
