/*
 * Builds the card that proposes a backup and turns its two buttons into one stream of yes or no
 * answers. The constructor fills in texts, colours and button styles, and setupView then places
 * the stack and connects the taps. The stream is a publish subject, which replays nothing, so a
 * listener has to subscribe before the user taps. It is never completed here, and each further tap
 * sends another answer.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupProposalModal.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// Members are initialized in the order the header declares them, whatever the order written here.
// The stack is declared last because it is built from the four views before it; moved ahead of
// them, it would receive pointers not yet constructed.
ContactsBackupProposalModal::ContactsBackupProposalModal()
    : title(BoldLabel::make(CustomFont::FontSize::custom(20))),
      subTitle(SystemLabel::make(CustomFont::FontSize::custom(17))),
      createBackupButton(ui::Button::make()),
      dismissBackupButton(ui::Button::make()),
      stackContainer(VerticalStack::make({title, subTitle, createBackupButton, dismissBackupButton})) {
    title->setText(L10n::Contacts::Backup::letsCreateABackupBeforeMakingAnyChanges());
    title->setNumberOfLines(3);
    title->setTextColor(UIColor::themed("textPrimary"));
    // Together with the limit of three lines, this shrinks a long translation to fit instead of
    // cutting it off.
    title->setAdjustsFontSizeToFitWidth(true);
    title->textAlignment = ui::TextAlignment::center;
    subTitle->setText(L10n::Contacts::Backup::withoutABackupYouCannotReverse());
    subTitle->setNumberOfLines(3);
    subTitle->setTextColor(UIColor::named("darkTextSecondary"));
    subTitle->setAdjustsFontSizeToFitWidth(true);
    subTitle->textAlignment = ui::TextAlignment::center;
    auto create = ui::ButtonConfiguration::filled();
    create.title = L10n::Contacts::Backup::createBackup();
    create.baseBackgroundColor = UIColor::named("darkButtonBackgroundPrimaryActive");
    create.contentInsets = {16, 16, 16, 16};
    createBackupButton->setConfiguration(create);
    createBackupButton->layer()->setCornerRadius(12);
    createBackupButton->accessibilityIdentifier = "backupProposal.create";
    auto dismiss = ui::ButtonConfiguration::plain();
    dismiss.title = L10n::Reminders::noThanks();
    dismiss.baseForegroundColor = UIColor::themed("textPrimary");
    dismiss.contentInsets = {16, 16, 16, 16};
    dismissBackupButton->setConfiguration(dismiss);
    for (const auto& button : {createBackupButton, dismissBackupButton})
        button->titleLabel()->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    dismissBackupButton->accessibilityIdentifier = "backupProposal.dismiss";
}

void ContactsBackupProposalModal::setupView() {
    stackContainer->setSpacing(12);
    // Without this flag the stack ignores the margins set next and lays its views out against its
    // edges.
    stackContainer->setLayoutMarginsRelativeArrangement(true);
    stackContainer->setLayoutMargins({32, 16, 16, 16});
    stackContainer->setBackgroundColor(UIColor::named("darkBackgroundBottomSheet"));
    stackContainer->layer()->setCornerRadius(24);
    addSubview(stackContainer);
    // Top and bottom are pinned to the card, so the stack's content can set the card's height. The
    // sides stay 24 in: on a card 390 wide the stack is 342.
    ui::layout(stackContainer).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        (make.leading + make.trailing).equalToSuperview().inset(24);
    });
    // The handlers capture a copy of the subject, which feeds the same subscribers, and not the
    // view. Capturing the view strongly would let its own subscriptions keep it alive.
    auto answers = createBackupObservableSubject;
    ui::reactive::tap(createBackupButton).subscribe([answers](const rx::Unit&) { answers.onNext(true); }).disposed(disposeBag);
    ui::reactive::tap(dismissBackupButton).subscribe([answers](const rx::Unit&) { answers.onNext(false); }).disposed(disposeBag);
}

}  // namespace vevizor
