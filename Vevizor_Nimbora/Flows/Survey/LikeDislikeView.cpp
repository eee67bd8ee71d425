/*
 * Builds the first card of the survey: a title and a description above a dislike and a like
 * button. make() constructs the view and then runs setup(), which arranges the parts, puts them on
 * the shared prompt card and forwards button taps to likeSubject and dislikeSubject. The view
 * stores and logs nothing itself; SurveyChain subscribes to the two subjects and decides what
 * follows.
 */
#include "Vevizor_Nimbora/Flows/Survey/LikeDislikeView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<RoundedButton> answerButton(const char* image, const char* identifier, const char* label) {
    auto button = makeView<RoundedButton>();
    button->layer()->borderColor = UIColor::named("white");
    button->layer()->borderWidth = 1;
    // alwaysOriginal keeps the icon's own colours; as a template it would be painted in the
    // button's tint.
    button->setImage(UIImage::named(image)->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    button->accessibilityIdentifier = identifier;
    button->accessibilityLabel = label;
    return button;
}

}  // namespace

LikeDislikeView::LikeDislikeView()
    : titlesStackView(VerticalStack::make()),
      titleLabel(promptLabel(L10n::Survey::enjoyedVezozAdurudir(), UIColor::named("white"), ui::Font::boldSystemFont(20))),
      descriptionLabel(promptLabel(L10n::Survey::lesUsKnowEnjoyed(), UIColor::named("white"), ui::Font::systemFont(16))),
      actionsStackView(HorizontalStack::make()),
      likeButton(answerButton("icon24PxLike", "survey.like", "Like")),
      dislikeButton(answerButton("icon24PxDislike", "survey.dislike", "Dislike")) {}

std::shared_ptr<LikeDislikeView> LikeDislikeView::make() {
    auto view = std::make_shared<LikeDislikeView>();
    view->setup();
    return view;
}

void LikeDislikeView::setup() {
    titlesStackView->setSpacing(8);
    titlesStackView->addArrangedSubview(titleLabel);
    titlesStackView->addArrangedSubview(descriptionLabel);
    actionsStackView->setSpacing(60);
    actionsStackView->addArrangedSubview(dislikeButton);
    actionsStackView->addArrangedSubview(likeButton);
    // The width is exact: two 56-point buttons and the 60-point gap give 56 + 60 + 56 = 172.
    // Change one of these numbers and the others must follow, or the constraints conflict.
    ui::layout(actionsStackView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{172, 56}); });
    for (const auto& button : {dislikeButton, likeButton})
        ui::layout(button).make([](ui::ConstraintMaker& make) { make.width.equalTo(56); });
    auto card = VerticalStack::make({titlesStackView, actionsStackView});
    card->setAlignment(ui::StackAlignment::center);
    card->setCustomSpacing(24, titlesStackView);
    // The final 16 is the corner radius; the inset keeps its default of 0, so the card fills the
    // view.
    layoutPromptCard(*this, card, {32, 16, 32, 16}, UIColor::themed("backgroundBottomSheet"), 16);
    // Both bindings end with the view's own bag, so the card can still be answered while it is on
    // screen.
    ui::reactive::tap(likeButton).bind(likeSubject).disposed(disposeBag);
    ui::reactive::tap(dislikeButton).bind(dislikeSubject).disposed(disposeBag);
}

}  // namespace vevizor
