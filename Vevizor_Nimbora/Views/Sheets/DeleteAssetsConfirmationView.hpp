#pragma once

#include <memory>

#include "Platform/Rx/PublishSubject.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

// The bottom sheet that asks before photos or videos are deleted.
class DeleteAssetsConfirmationView final : public BaseDisposableView {
public:
    static std::shared_ptr<DeleteAssetsConfirmationView> make();
    DeleteAssetsConfirmationView();
    void setupView() override;
    std::string className() const override { return "DeleteAssetsConfirmationView"; }

    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> messageLabel;
    const std::shared_ptr<ui::Button> deleteButton;
    const std::shared_ptr<ui::Button> cancelButton;
    const rx::PublishSubject<rx::Unit> deleteConfirmedSubject;
    const rx::PublishSubject<rx::Unit> cancelTapSubject;
};

// Bottom sheets of the cleaning flows: shown until hidden, the screen dimmed black at 60 % without
// hiding on a tap, and no hiding by drag.
ui::MessageConfig bottomSheetConfig();

}  // namespace vevizor
