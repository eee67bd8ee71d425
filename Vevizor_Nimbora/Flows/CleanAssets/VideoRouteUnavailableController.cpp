/*
 * Shows one vertically centred message and keeps the video it was opened for, which nothing here
 * reads.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/VideoRouteUnavailableController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"

namespace vevizor {

VideoRouteUnavailableController::VideoRouteUnavailableController(std::shared_ptr<CleanAssetsPreviewModel> video)
    : video(std::move(video)) {}

void VideoRouteUnavailableController::viewDidLoad() {
    ViewController::viewDidLoad();
    messageLabel = std::make_shared<ui::Label>();
    messageLabel->accessibilityIdentifier = "videoRoute.unavailable";
    // Zero lifts the line limit, so a long text wraps between the side insets instead of being
    // cut.
    messageLabel->setNumberOfLines(0);
    messageLabel->setText("Video details and compression are not available yet.");
    // The label needs its superview before the constraints below, which are set against it.
    view()->addSubview(messageLabel);
    ui::layout(messageLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.centerY.equalToSuperview();
    });
}

}  // namespace vevizor
