/*
 * Prepares the audio session and shows the splash clip in a centred square. The session is set in
 * viewDidLoad(), while setupNavigationBar() serves as the place where the video view is added,
 * laid out and started.
 */
#include "Vevizor_Nimbora/Flows/Splash/SplashController.hpp"

#include "Platform/Services/AudioSession.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"

namespace vevizor {

SplashController::SplashController(std::shared_ptr<SplashViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr), videoView(VideoPlayerView::make()) {}

// The app's clips stay silent with the silent switch and let other apps' audio play on.
void SplashController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // A session that cannot be set up is only printed; the screen loads all the same.
    try {
        auto session = sdk::AudioSession::sharedInstance();
        session->setCategory(sdk::AudioSessionCategory::ambient, sdk::AudioSessionMode::moviePlayback,
                             sdk::AudioSessionOptions::mixWithOthers);
        session->setActive(true);
    } catch (const foundation::Error& error) {
        foundation::print("Error setting up audio session: " + error.localizedDescription());
    }
}

void SplashController::setupNavigationBar() {
    BaseViewController::setupNavigationBar();
    if (auto* player = dynamic_cast<ui::PlayerLayer*>(videoView->layer().get()))
        player->videoGravity = ui::VideoGravity::resizeAspect;
    // Has to precede the constraints, which refer to the superview.
    view()->addSubview(videoView);
    ui::layout(videoView).make([&](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.centerY.equalToSuperview();
        make.width.equalToSuperview().multipliedBy(0.7);
        // Tied to the view's own width to keep it square: a parent 390 points wide gives 390 * 0.7
        // = 273 both ways.
        make.height.equalTo(videoView->widthAnchor());
    });
    videoView->setup("splashdark", true, true, "mp4");
    videoView->play();
}

}  // namespace vevizor
