#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCellViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OverheatingOnboarding/OverheatingOnboardingView.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class ActivityIndicatorView;
class AnimationView;
class Button;
class ImageView;
class Label;
class StackView;
}  // namespace ui

namespace vevizor {

class BaseLabel;
class BoldLabel;
class SystemLabel;

// The e-mail screens' Try Again: filled in the accent colour, 40 high, as wide as its title needs.
std::shared_ptr<ui::Button> makeEmailTryAgainButton();

// One sender of the e-mail list: icon, name, address and count over exactly one view of the row's
// state. Holds no logic: the keep, undo and try-again buttons go to the model; the unsubscribe
// button is the screen's to bind. The sign-in invitation fills cells by hand, without a model.
class EmailVevizorCell final : public BaseCollectionCell {
public:
    using UnsubscribeState = EmailVevizorCellViewModel::UnsubscribeState;

    explicit EmailVevizorCell(const foundation::CGRect& frame = foundation::CGRect());
    static std::shared_ptr<EmailVevizorCell> make();
    void setupView() override;
    std::string className() const override { return "EmailVevizorCell"; }

    void configure(const std::shared_ptr<EmailVevizorCellViewModel>& viewModel);
    // Shows the view of `state` and hides the others; needs no model.
    void updateState(UnsubscribeState state);

    const std::shared_ptr<ui::AnimationView> unsubscribedCheckmarkAnimationView;
    const std::shared_ptr<ui::AnimationView> keptCheckmarkAnimationView;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<BoldLabel> nameLabel;
    const std::shared_ptr<SystemLabel> emailLabel;
    const std::shared_ptr<InsetLabel> emailsCountLabel;
    const std::shared_ptr<ui::Button> keepButton;
    const std::shared_ptr<ui::Button> unsubscribeButton;
    const std::shared_ptr<ui::View> containerView;
    const std::shared_ptr<ui::StackView> keepUnsubscribeStackView;
    const std::shared_ptr<ui::ActivityIndicatorView> activityIndicator;
    const std::shared_ptr<ui::StackView> unsubscribingStackView;
    const std::shared_ptr<ui::Button> tryAgainButton;
    const std::shared_ptr<ui::StackView> failedStackView;
    const std::shared_ptr<ui::StackView> unsubscribedStackView;
    const std::shared_ptr<ui::StackView> keptStackView;
    const std::shared_ptr<ui::Button> undoButton;
    const std::shared_ptr<BoldLabel> undoCounterLabel;
    const std::shared_ptr<ui::StackView> undoStackView;
    const std::shared_ptr<ui::StackView> mainStackView;

    // In the order updateState walks them.
    const std::vector<std::pair<UnsubscribeState, std::shared_ptr<ui::View>>> stateViews;

    // Frames of the check mark's run; the animation has at least this many.
    static constexpr double checkmarkFromFrame = 18;
    static constexpr double checkmarkToFrame = 28;
};

}  // namespace vevizor
