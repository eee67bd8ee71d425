/*
 * Builds a bottom sheet with a centred question above a delete and a cancel button, and turns the
 * two taps into events. The constructor sets texts, fonts and colours; setupView then adds the
 * views, ties the buttons to their subjects and sets the constraints, and layoutSubviews rounds
 * the corners. Nothing here deletes or dismisses: a subscriber to the subjects has to act.
 */
#include "Vevizor_Nimbora/Views/Messages/DeleteConfirmationView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

DeleteConfirmationView::DeleteConfirmationView(const std::string& deleteTitle)
    : messageLabel(ui::Label::make()),
      deleteButton(makeView<AccentButton>("", UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                          UIColor::named("purpleishBlue"), 16.0)),
      cancelButton(ui::Button::make()) {
    // Zero lifts the line limit, so a long translation wraps instead of being cut off.
    messageLabel->setNumberOfLines(0);
    messageLabel->textAlignment = ui::TextAlignment::center;
    messageLabel->setTextColor(ui::Color::whiteColor());
    messageLabel->setFont(CustomFont{CustomFont::FontType::systemBold(), CustomFont::FontSize::standard(CustomFont::StandardSize::h2)}.font());
    messageLabel->setText(L10n::SecretStorage::deletingSelectedMedia());

    deleteButton->setTitleColor(ui::Color::whiteColor(), ui::stateNormal);
    deleteButton->titleLabel()->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    // The button is created with an empty title; the caller's wording goes in here.
    deleteButton->setTitle(deleteTitle, ui::stateNormal);

    cancelButton->setTitleColor(UIColor::named("lightBlueGrey"), ui::stateNormal);
    cancelButton->titleLabel()->setFont(ui::Font::systemFont(16, ui::FontWeight::medium));
    cancelButton->setTitle(Action::cancel().title(), ui::stateNormal);
    // White at a tenth of full opacity, so the dark sheet shows through.
    cancelButton->setBackgroundColor(ui::Color(1, 1, 1, 0.1));
}

void DeleteConfirmationView::setupView() {
    // Each run of setupView adds another pair of bindings, so it must run once: after a second
    // run, one tap would be sent twice.
    ui::reactive::tap(deleteButton).bind(deleteConfirmedSubject).disposed(disposeBag);
    ui::reactive::tap(cancelButton).bind(cancelTapSubject).disposed(disposeBag);
    setBackgroundColor(UIColor::named("dark"));
    auto stack = VerticalStack::make({messageLabel, deleteButton, cancelButton});
    stack->setSpacing(16);
    addSubview(stack);
    ui::layout(stack).make([&](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(16);
        make.trailing.equalToSuperview().offset(-16);
        make.top.equalToSuperview().offset(24);
        // Tied to the safe area, so the cancel button stays clear of the system's bottom strip
        // while the background still fills the view.
        make.bottom.equalTo(safeAreaLayoutGuide()->bottomAnchor()).offset(-16);
    });
    // The buttons have different types, and the cast to their common base lets one list hold both.
    for (const auto& button : {std::static_pointer_cast<ui::View>(deleteButton), std::static_pointer_cast<ui::View>(cancelButton)})
        ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(44); });
}

void DeleteConfirmationView::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    cancelButton->layer()->setCornerRadius(16);
    layer()->setCornerRadius(24);
    // The bottom corners stay square.
    layer()->maskedCorners = ui::topLeft | ui::topRight;
}

}  // namespace vevizor
