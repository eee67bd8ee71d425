#pragma once

#include <memory>
#include <string>

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

class MessageViewModel;

// The bottom sheet of an alert: an optional animation or image, a heading, a body and the action
// buttons on a dark rounded card.
class ModalMessage : public BaseDisposableView, public ui::IdentifiableMessage {
public:
    explicit ModalMessage(const foundation::CGRect& frame = foundation::CGRect());

    const std::shared_ptr<ui::AnimationView> animationContainer;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::ImageView> backgroundImageView;
    const std::shared_ptr<MediumLabel> title;
    const std::shared_ptr<SystemLabel> detailLabel;
    std::shared_ptr<StackView> buttons;

    void setupView() override;
    void layoutSubviews() override;
    // Tells messages apart by their texts.
    std::string id() const override;

    // Fills the sheet; each button's tap goes to the view model's onAction.
    void configure(const std::shared_ptr<MessageViewModel>& viewModel);
    void addButton(const Action& action, const std::shared_ptr<MessageViewModel>& viewModel);

    std::string className() const override { return "ModalMessage"; }
};

}  // namespace vevizor
