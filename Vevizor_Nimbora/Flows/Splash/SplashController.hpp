#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Splash/SplashViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace vevizor {

class VideoPlayerView;

// The first screen of every launch: a looping, muted clip while the start-up commands run.
class SplashController final : public BaseViewController<SplashViewModel> {
public:
    explicit SplashController(std::shared_ptr<SplashViewModel> viewModel);

    void viewDidLoad() override;
    void setupNavigationBar() override;
    std::string className() const override { return "SplashController"; }

    const std::shared_ptr<VideoPlayerView> videoView;
};

}  // namespace vevizor
