#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeConfirmationViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
}

namespace vevizor {

class BoldLabel;

// The confirmation sheet: the question with the sender's address, the two choices, Cancel and
// Unsubscribe. It never hides itself.
class EmailUnsubscribeConfirmationView final : public BaseDisposableView {
public:
    static std::shared_ptr<EmailUnsubscribeConfirmationView> make(std::shared_ptr<EmailUnsubscribeConfirmationViewModel> viewModel);
    explicit EmailUnsubscribeConfirmationView(std::shared_ptr<EmailUnsubscribeConfirmationViewModel> viewModel);
    void setupView() override;
    std::string className() const override { return "EmailUnsubscribeConfirmationView"; }

    const std::shared_ptr<BoldLabel> titleLabel;
    const std::shared_ptr<ui::Button> cancelButton;
    const std::shared_ptr<ui::Button> unsubscribeButton;
    const std::shared_ptr<EmailUnsubscribeConfirmationViewModel> viewModel;
};

}  // namespace vevizor
