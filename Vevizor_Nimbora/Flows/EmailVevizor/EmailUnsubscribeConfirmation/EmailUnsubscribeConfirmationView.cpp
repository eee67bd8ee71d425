/*
 * Builds the confirmation sheet and connects it to its view model. The title and the starting
 * values of the two rows come from the model's output; row changes and both buttons' taps go back
 * through its input. The view makes no decision about an answer: it only passes on which button
 * was pressed.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeConfirmationView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeConfirmation/EmailUnsubscribeOptionRow.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

std::shared_ptr<EmailUnsubscribeConfirmationView> EmailUnsubscribeConfirmationView::make(
    std::shared_ptr<EmailUnsubscribeConfirmationViewModel> viewModel) {
    return makeView<EmailUnsubscribeConfirmationView>(std::move(viewModel));
}

// The title gets no text here; it arrives when setupView binds the model's title. In this
// constructor viewModel is the parameter, already moved from, so the model can't be used in the
// body under that name.
EmailUnsubscribeConfirmationView::EmailUnsubscribeConfirmationView(std::shared_ptr<EmailUnsubscribeConfirmationViewModel> viewModel)
    : titleLabel(makeSheetTitle()),
      cancelButton(makeSheetButton(L10n::Button::Title::cancel(), "textDisableButton", 14, ui::FontWeight::bold)),
      unsubscribeButton(makeSheetButton(L10n::unsubscribe(), "textAccent", 14, ui::FontWeight::bold)),
      viewModel(std::move(viewModel)) {
    cancelButton->accessibilityIdentifier = "cancelButton";
    // The rows behind the sheet have unsubscribe buttons too; this one is told apart.
    unsubscribeButton->accessibilityIdentifier = "confirmUnsubscribeButton";
}

void EmailUnsubscribeConfirmationView::setupView() {
    using Tap = EmailUnsubscribeConfirmationViewModel::Tap;
    const auto& input = viewModel->input();
    const auto& output = viewModel->output();
    auto rows = VerticalStack::make({
        makeOptionRow(L10n::moveAllEmailsFromThisSender(), output.isMoveEmailsToTrashInitiallySelected,
                      input.isMoveEmailsToTrashSelected, disposeBag),
        makeOptionRow(L10n::doNotAskForConfirmationAgain(), output.isDoNotAskForConfirmationAgainInitiallySelected,
                      input.isDoNotAskForConfirmationAgainSeelected, disposeBag),
    });
    rows->setSpacing(8);
    auto buttons = HorizontalStack::make({cancelButton, unsubscribeButton});
    buttons->setSpacing(12);
    // Gives both buttons the same width however long their titles are: in a row 300 wide, less the
    // spacing of 12, each gets 144.
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    layOutUnsubscribeSheet(*this, {titleLabel, rows, buttons}, rows);

    // Both buttons feed the one tap input with different values, and the model sorts them apart
    // again.
    ui::reactive::tap(cancelButton).map([](const rx::Unit&) { return Tap::cancel; }).bind(input.tap).disposed(disposeBag);
    ui::reactive::tap(unsubscribeButton).map([](const rx::Unit&) { return Tap::unsubscribe; }).bind(input.tap).disposed(disposeBag);
    // The label's text binding takes an optional string, so the plain title is wrapped first.
    output.title.map([](const std::string& text) { return std::optional<std::string>(text); })
        .bind(ui::reactive::text(titleLabel))
        .disposed(disposeBag);
}

}  // namespace vevizor
