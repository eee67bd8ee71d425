#pragma once

#include <memory>

#include "Platform/UI/NavigationController.hpp"

namespace vevizor {

class AssetsPreviewController;
class CleanAssetsViewController;

// The zoom of the push from a cleaning grid into its preview: the tapped tile grows into the page
// while the preview fades in.
class AssetsTransitionManager final : public ui::AnimatedTransitioning {
public:
    static constexpr double duration = 0.5;

    AssetsTransitionManager(std::shared_ptr<CleanAssetsViewController> cleanAssetsController,
                            std::shared_ptr<AssetsPreviewController> assetsPreviewController);

    double transitionDuration(ui::ContextTransitioning* context) override;
    void animateTransition(ui::ContextTransitioning& context) override;

    // Gives the router this animator for the grid-to-preview push. Idempotent.
    static void install();

    const std::shared_ptr<CleanAssetsViewController> cleanAssetsController;
    const std::shared_ptr<AssetsPreviewController> assetsPreviewController;
    const bool isPresenting = true;
};

// Where an image of `imageSize` lies when fitted into `bounds` keeping its aspect ratio; with no
// image, a 100-point square at the origin.
foundation::CGRect aspectFitFrame(foundation::CGSize imageSize, const foundation::CGRect& bounds);

}  // namespace vevizor
