/*
 * Holds the sheet's title, Apply button and view model as const pointers, so the objects that
 * setupView lays out and binds stay the same for the view's whole life.
 */
#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscibeSettings/EmailUnsubscribeSettingsViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
}

namespace vevizor {

class BoldLabel;

// The unsubscribe settings sheet: its title, the two choices and Apply. It never hides itself.
class EmailUnsubscribeSettingsView final : public BaseDisposableView {
public:
    static std::shared_ptr<EmailUnsubscribeSettingsView> make(std::shared_ptr<EmailUnsubscribeSettingsViewModel> viewModel);
    // Only creates the controls; they are placed and bound in setupView.
    explicit EmailUnsubscribeSettingsView(std::shared_ptr<EmailUnsubscribeSettingsViewModel> viewModel);
    void setupView() override;
    std::string className() const override { return "EmailUnsubscribeSettingsView"; }

    const std::shared_ptr<BoldLabel> titleLabel;
    const std::shared_ptr<ui::Button> applyButton;
    const std::shared_ptr<EmailUnsubscribeSettingsViewModel> viewModel;
};

}  // namespace vevizor
