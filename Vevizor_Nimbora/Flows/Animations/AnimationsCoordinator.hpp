#pragma once

#include <memory>
#include <optional>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationTutorial/AnimationTutorialViewModel.hpp"

namespace ui {
class MessageConfig;
}

namespace vevizor {

class AnimationCellViewModel;
class AnimationPreviewViewModel;
class AnimationsViewModel;
class WelcomeToAnimationsView;

// The charging animations: the gallery, its welcome sheet on the first visit, a tapped animation's
// preview, the tutorial after the set button, the saved choice and the sheet that leads to the
// shortcuts app. The flow ends when the gallery goes.
class AnimationsCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    explicit AnimationsCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}
    rx::Observable<rx::Unit> start() override;

    // Presents the preview; none when it or the tutorial was closed, else the cell to save.
    rx::Observable<std::optional<std::shared_ptr<AnimationCellViewModel>>> showPreview(const std::shared_ptr<AnimationCellViewModel>& cell);
    rx::Observable<AnimationTutorialViewModel::Close> showTutorial();
    // Shows the welcome sheet once: the flag is set at the first showing, and no later appearance shows it.
    void showWelcome(const std::shared_ptr<WelcomeToAnimationsView>& view, const ui::MessageConfig& config);
    void showSetAnimationSheet();
    // Opens the shortcuts app when the device can; nothing otherwise.
    void openShortcuts();

    void bindGalleryAnalytics(const AnimationsViewModel& viewModel);
    void bindPreviewAnalytics(const AnimationPreviewViewModel& viewModel);
    void bindTutorialAnalytics(const AnimationTutorialViewModel& viewModel);

    static constexpr const char* shortcutsURL = "shortcuts://x-callback-url";

private:
    // The storage given, else the app's.
    std::shared_ptr<Storage> coordinatorStorage() const;
    rx::DisposeBag tutorialBag_;
};

}  // namespace vevizor
