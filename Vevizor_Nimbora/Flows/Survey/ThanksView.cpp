/*
 * Builds the thank-you card: a title and a description in one stack, a close button below them,
 * both placed on a padded bottom-sheet card. The factory constructs the view and then runs the
 * setup, which styles the button, lays out the card and forwards taps to closeSubject. Nothing
 * here dismisses the card; whoever shows it has to listen to that subject.
 */
#include "Vevizor_Nimbora/Flows/Survey/ThanksView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

ThanksView::ThanksView()
    : titlesStackView(VerticalStack::make()),
      titleLabel(promptLabel(L10n::Survey::thanksAlot(), UIColor::named("white"), ui::Font::boldSystemFont(20))),
      descriptionLabel(promptLabel(L10n::Survey::positiveExperience(), UIColor::named("white"), ui::Font::systemFont(16))),
      closeButton(ui::Button::make()) {}

// Setup runs after make_shared, so the view already has its shared owner while the layout and the
// binding are made. A view built with the constructor alone stays empty.
std::shared_ptr<ThanksView> ThanksView::make() {
    auto view = std::make_shared<ThanksView>();
    view->setup();
    return view;
}

void ThanksView::setup() {
    titlesStackView->setSpacing(16);
    titlesStackView->addArrangedSubview(titleLabel);
    titlesStackView->addArrangedSubview(descriptionLabel);
    closeButton->setTitle(L10n::Reusable::close());
    closeButton->setTitleColor(ui::Color::whiteColor());
    closeButton->titleLabel()->setFont(ui::Font::systemFont(20, ui::FontWeight::medium));
    closeButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    closeButton->setClipsToBounds(true);
    closeButton->layer()->setCornerRadius(16);
    closeButton->accessibilityIdentifier = "thanks.close";
    ui::layout(closeButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    auto card = VerticalStack::make({titlesStackView, closeButton});
    // Title and description are 16 points apart, while the button sits 24 below the pair.
    card->setCustomSpacing(24, titlesStackView);
    layoutPromptCard(*this, card, {32, 16, 32, 16}, UIColor::themed("backgroundBottomSheet"), 16);
    ui::reactive::tap(closeButton).bind(closeSubject).disposed(disposeBag);
}

}  // namespace vevizor
