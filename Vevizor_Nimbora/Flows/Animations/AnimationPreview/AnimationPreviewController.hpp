#pragma once

#include <memory>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

class VerticalStack;
class VideoAnimationView;

// The preview: the animation in a rounded player with the live battery level, a loader and progress bar
// while the video downloads, and the set button once it is there. Failures raise a pop-up whose OK
// closes the preview.
class AnimationPreviewController final : public ViewController {
public:
    explicit AnimationPreviewController(std::shared_ptr<AnimationPreviewViewModel> viewModel);
    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "AnimationPreviewController"; }

    const std::shared_ptr<AnimationPreviewViewModel> viewModel;
    const std::shared_ptr<ui::Button> getStartedButton;
    const std::shared_ptr<ui::Layer> lineLayer;
    const std::shared_ptr<ui::ReplicatorLayer> replicatorLayer;
    const std::shared_ptr<ui::View> loaderContainerView;
    const std::shared_ptr<ui::ProgressView> progressView;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<VerticalStack> mainStackView;
    const std::shared_ptr<VideoAnimationView>& videoAnimationView();

    // Shows the loader and starts its spokes fading one after another.
    void startLoader();

private:
    void showPopup(const std::shared_ptr<class AnimationPopupView>& popup, const std::string& viewEvent, const std::string& okEvent);
    void showVideo(const foundation::URL& url);
    void willEnterForeground();
    std::shared_ptr<VideoAnimationView> videoAnimationView_;
    rx::DisposeBag appearanceBag_;
    bool latestLoading_ = false;
};

}  // namespace vevizor
