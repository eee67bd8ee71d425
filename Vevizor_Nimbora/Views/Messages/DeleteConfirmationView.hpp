/*
 * Declares a confirmation sheet that reports the user's choice through two subjects and leaves
 * acting on it to their subscribers.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

class AccentButton;

// The sheet that asks before media leave the secret storage.
class DeleteConfirmationView : public BaseDisposableView {
public:
    explicit DeleteConfirmationView(const std::string& deleteTitle);

    const std::shared_ptr<ui::Label> messageLabel;
    const std::shared_ptr<AccentButton> deleteButton;
    const std::shared_ptr<ui::Button> cancelButton;
    // A publish subject replays nothing, so subscribe before the user can tap; an earlier tap
    // would be lost.
    const rx::PublishSubject<rx::Unit> deleteConfirmedSubject;
    const rx::PublishSubject<rx::Unit> cancelTapSubject;

    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "DeleteConfirmationView"; }
};

}  // namespace vevizor
