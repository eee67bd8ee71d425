/*
 * Builds the settings sheet and connects its controls to the view model. The stored choices come
 * in through the model's output as starting values for the rows; changes to the rows and taps on
 * Apply go back through its input. The subscriptions live in the view's disposeBag, and storing
 * the choices is left to the model.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscibeSettings/EmailUnsubscribeSettingsView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeOptionRow.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

std::shared_ptr<EmailUnsubscribeSettingsView> EmailUnsubscribeSettingsView::make(
    std::shared_ptr<EmailUnsubscribeSettingsViewModel> viewModel) {
    return makeView<EmailUnsubscribeSettingsView>(std::move(viewModel));
}

// Inside this constructor viewModel names the parameter, already moved from, so work that needs
// the model belongs in setupView, where the name means the member.
EmailUnsubscribeSettingsView::EmailUnsubscribeSettingsView(std::shared_ptr<EmailUnsubscribeSettingsViewModel> viewModel)
    : titleLabel(makeSheetTitle()),
      applyButton(makeSheetButton(L10n::Reusable::apply(), "textAccent", 17, ui::FontWeight::medium)),
      viewModel(std::move(viewModel)) {
    titleLabel->setText(L10n::emailCleanupSettings());
    applyButton->accessibilityIdentifier = "applyButton";
}

void EmailUnsubscribeSettingsView::setupView() {
    const auto& input = viewModel->input();
    const auto& output = viewModel->output();
    auto rows = VerticalStack::make({
        makeOptionRow(L10n::automaticallyMoveEmailsToTrash(), output.isMoveEmailsToTrashInitiallySelected,
                      input.isMoveEmailsToTrashSelected, disposeBag),
        makeOptionRow(L10n::doNotAskForConfirmation(), output.isDoNotAskForConfirmationInitiallySelected,
                      input.isDoNotAskForConfirmationSelected, disposeBag),
    });
    rows->setSpacing(8);
    layOutUnsubscribeSheet(*this, {titleLabel, rows, applyButton}, rows);
    // The button reports a bare Unit, while the input takes Tap values, so each press is turned
    // into Tap::apply.
    ui::reactive::tap(applyButton)
        .map([](const rx::Unit&) { return EmailUnsubscribeSettingsViewModel::Tap::apply; })
        .bind(input.tap)
        .disposed(disposeBag);
}

}  // namespace vevizor
