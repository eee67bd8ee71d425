/*
 * Builds the second card of the survey, which asks why the user liked or disliked the app and
 * offers three answers, Submit and Skip. A tap on an answer publishes its analytics title through
 * selectedAnswerSubject and moves the tick to that row. setup() listens to that subject and
 * remembers the latest value, which a tap on Submit sends on through submitSubject. Skip goes
 * straight to skipSubject. SurveyChain subscribes to both outgoing subjects and logs, hides the
 * card and moves on.
 */
#include "Vevizor_Nimbora/Flows/Survey/SurveyView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// Each entry pairs the localized text on the row with a fixed identifier. Only the identifier is
// published, so the logged answers are the same in every language.
std::vector<SurveyView::AnswerModel> SurveyView::answers(bool isNegative) {
    if (isNegative) {
        return {{L10n::Survey::hardToUnderstand(), "hard_to_understand"},
                {L10n::Survey::hardlyFoundWhatINeed(), "hardly_found_what_i_need"},
                {L10n::Survey::difficultToUse(), "difficult_to_use"}};
    }
    return {{L10n::Survey::easyToUse(), "easy_to_use"},
            {L10n::Survey::allInOnePlace(), "all_in_one_place"},
            {L10n::Survey::personalRecommendation(), "personal_recommendation"}};
}

SurveyView::SurveyView()
    : titlesStackView(VerticalStack::make()),
      titleLabel(promptLabel("", UIColor::named("white"), ui::Font::boldSystemFont(20))),
      descriptionLabel(promptLabel("", UIColor::named("white"), ui::Font::systemFont(16))),
      selectionStackView(VerticalStack::make()),
      skipButton(ui::Button::make()) {}

// Creates the button on the first call, which setup() makes, and returns the same one afterwards,
// so addAnswer's handlers restyle the button already on the card. It starts in the secondary
// colour, as nothing is ticked yet.
const std::shared_ptr<ui::Button>& SurveyView::submitButton() {
    if (!submitButton_) {
        submitButton_ = ui::Button::make();
        submitButton_->setTitle(L10n::Reusable::submit());
        submitButton_->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
        submitButton_->setBackgroundColor(UIColor::themed("buttonBackgroundSecondary"));
        submitButton_->layer()->setCornerRadius(16);
        submitButton_->setClipsToBounds(true);
        submitButton_->accessibilityIdentifier = "survey.submit";
    }
    return submitButton_;
}

std::shared_ptr<SurveyView> SurveyView::make(bool isNegative) {
    auto view = std::make_shared<SurveyView>();
    // setup() runs here and not in the constructor because it takes a weak pointer to the view,
    // which needs the shared owner that make_shared sets up. It also subscribes to the answers
    // before any row exists to send one.
    view->setup();
    view->titleLabel->setText(isNegative ? L10n::Survey::whyDoYouDislikeIt() : L10n::Survey::whyDoYouLikeIt());
    view->descriptionLabel->setText(isNegative ? L10n::Survey::dislikeTellDetails() : L10n::Survey::likeTellDetails());
    for (const auto& answer : answers(isNegative)) view->addAnswer(answer);
    return view;
}

void SurveyView::setup() {
    titlesStackView->setSpacing(8);
    titlesStackView->addArrangedSubview(titleLabel);
    titlesStackView->addArrangedSubview(descriptionLabel);
    selectionStackView->setSpacing(16);
    skipButton->setTitle(L10n::Reusable::skip());
    skipButton->setTitleColor(UIColor::named("white"));
    skipButton->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    skipButton->accessibilityIdentifier = "survey.skip";
    auto submit = submitButton();
    for (const auto& button : {submit, skipButton})
        ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    auto card = VerticalStack::make({titlesStackView, selectionStackView, submit, skipButton});
    // Each custom spacing applies after the named view: 24 below the titles, 24 below the answers
    // and 12 between Submit and Skip.
    card->setCustomSpacing(24, titlesStackView);
    card->setCustomSpacing(24, selectionStackView);
    card->setCustomSpacing(12, submit);
    layoutPromptCard(*this, card, {32, 16, 32, 16}, UIColor::themed("backgroundBottomSheet"), 16);
    ui::reactive::tap(skipButton).bind(skipSubject).disposed(disposeBag);
    // Submit reports the answer ticked last; before any answer the tap finds no value and sends nothing.
    auto latest = std::make_shared<std::optional<std::string>>();
    // Both closures hold the same optional through the shared pointer: this one writes it and the
    // Submit handler reads it. Ticking "easy_to_use" and then "all_in_one_place" leaves the
    // second, so Submit sends "all_in_one_place".
    selectedAnswerSubject.subscribe([latest](const std::string& answer) { *latest = answer; }).disposed(disposeBag);
    // The subscription lives in the view's own bag, so a strong pointer here would form a cycle
    // and the view would never be freed.
    std::weak_ptr<SurveyView> weak = weakAs<SurveyView>();
    ui::reactive::tap(submit)
        .subscribe([weak, latest](const rx::Unit&) {
            auto self = weak.lock();
            if (self && *latest) self->submitSubject.onNext(**latest);
        })
        .disposed(disposeBag);
}

void SurveyView::addAnswer(const AnswerModel& answer) {
    auto button = RightSelectionButton::make(answer.title, UIImage::themed("icon24PxSurveyChecked"),
                                             UIImage::themed("icon24PxSurveyDefault"));
    button->layer()->borderColor = UIColor::themed("buttonBackgroundSecondary");
    button->layer()->borderWidth = 1;
    button->layer()->setCornerRadius(20);
    button->setClipsToBounds(true);
    button->accessibilityIdentifier = "survey.answer." + answer.analyticTitle;
    selectionStackView->addArrangedSubview(button);
    std::weak_ptr<SurveyView> weak = weakAs<SurveyView>();
    std::weak_ptr<RightSelectionButton> tapped = button;
    // Copied by value, since `answer` refers to an element of the temporary list in make(), which
    // is gone by the time of a tap.
    const auto analyticTitle = answer.analyticTitle;
    ui::reactive::tap(button)
        .subscribe([weak, tapped, analyticTitle](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // Gives Submit its active look on the first tick; on later ticks the same values are
            // simply set again.
            self->submitButton()->setTitleColor(UIColor::named("white"));
            self->submitButton()->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
            self->selectedAnswerSubject.onNext(analyticTitle);
            // Clears every row before ticking the tapped one, so at most one is ticked. Tapping a
            // row that is already ticked leaves it ticked, so an answer can be changed but not
            // withdrawn.
            for (const auto& view : self->selectionStackView->arrangedSubviews()) {
                if (auto row = std::dynamic_pointer_cast<RightSelectionButton>(view)) {
                    row->checkBoxImageView->setImage(row->deselectedImage);
                    row->setSelected(false);
                }
            }
            if (auto row = tapped.lock()) {
                row->checkBoxImageView->setImage(row->selectedImage);
                row->setSelected(true);
            }
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
