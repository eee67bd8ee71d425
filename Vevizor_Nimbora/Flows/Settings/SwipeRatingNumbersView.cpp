/*
 * Builds the two cards of the swipe rating: a row of numbered buttons, and a comment field for the
 * follow-up. make() creates the object first and calls setupView() second, because the wiring
 * there takes weak pointers to a view that already has a shared owner. Taps and text run through
 * reactive bindings into the public subjects, which are what a presenter subscribes to. The
 * comment card also follows the keyboard notifications and changes its bottom margin to match.
 */
#include "Vevizor_Nimbora/Flows/Settings/SwipeRatingNumbersView.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/Value.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<ui::Label> captionLabel(const std::string& text) {
    return promptLabel(text, UIColor::themed("textTertiary"), ui::Font::systemFont(10), false);
}

}  // namespace

// Only creates the parts, since the const pointers have to be set here; arranging and wiring them
// is left to setupView().
SwipeRatingNumbersView::SwipeRatingNumbersView()
    : closeButton(promptCloseButton(UIColor::themed("iconIconDefault"))),
      titleLabel(promptLabel(L10n::Swipe::howSatisfiedAreYouWithSwiping(), UIColor::themed("textPrimary"),
                             ui::Font::boldSystemFont(20))),
      lowRatingLabel(captionLabel(L10n::Swipe::notSatisfiedAtAll())),
      highRatingLabel(captionLabel(L10n::Swipe::extremelySatisfied())),
      rateStackView(ui::StackView::make({})),
      submitButton(promptSubmitButton()) {}

std::shared_ptr<SwipeRatingNumbersView> SwipeRatingNumbersView::make() {
    auto view = std::make_shared<SwipeRatingNumbersView>();
    view->setupView();
    return view;
}

void SwipeRatingNumbersView::setupView() {
    rateStackView->setAxis(ui::LayoutAxis::horizontal);
    rateStackView->setSpacing(6);
    rateStackView->setDistribution(ui::StackDistribution::fillEqually);
    // Button n ends up at index n - 1 of rateButtonsArray, which the tap handlers below rely on.
    for (int number = 1; number <= rateCount; ++number) {
        auto button = ui::Button::make();
        button->setTitle(std::to_string(number));
        button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
        button->setTitleColor(UIColor::themed("textPrimary"), ui::stateNormal);
        button->setTitleColor(UIColor::themed("textPrimary"), ui::stateSelected);
        button->setClipsToBounds(true);
        button->layer()->setCornerRadius(8);
        // Buttons take a background per state only as an image, so the two colours are turned into
        // images. Clipping, set above, makes the corner radius cut these images too.
        button->setBackgroundImage(colorImage(UIColor::named("darkBackgroundOpacity42")), ui::stateNormal);
        button->setBackgroundImage(colorImage(UIColor::themed("backgroundListStrokeActive")), ui::stateSelected);
        button->accessibilityIdentifier = "swipeRating." + std::to_string(number);
        ui::layout(button).make([](ui::ConstraintMaker& make) { make.height.equalTo(30); });
        rateButtonsArray.push_back(button);
        rateStackView->addArrangedSubview(button);
    }
    auto captions = HorizontalStack::make({lowRatingLabel, highRatingLabel});
    captions->setSpacing(12);
    captions->setDistribution(ui::StackDistribution::equalSpacing);
    auto closeStack = trailingStack(closeButton);
    auto card = VerticalStack::make({closeStack, titleLabel, captions, rateStackView, submitButton});
    card->setSpacing(16);
    // Replaces the general gap of 16 after these two views: 8 between the captions and the
    // buttons, 28 between the buttons and Submit.
    card->setCustomSpacing(8, captions);
    card->setCustomSpacing(28, rateStackView);
    layoutPromptCard(*this, card, {20, 16, 32, 16}, UIColor::themed("backgroundBottomSheet"), 24);

    // The handlers hold the view weakly. Their subscriptions live in the view's own disposeBag, so
    // a strong pointer would make view and bag keep each other alive.
    std::weak_ptr<SwipeRatingNumbersView> weak = weakAs<SwipeRatingNumbersView>();
    for (size_t position = 0; position < rateButtonsArray.size(); ++position) {
        ui::reactive::tap(rateButtonsArray[position])
            .subscribe([weak, position](const rx::Unit&) {
                auto self = weak.lock();
                if (!self) return;
                // Fills the row up to the tapped button: a tap on 4 selects 1 to 4, and a later
                // tap on 2 leaves only 1 and 2 selected.
                for (size_t i = 0; i < self->rateButtonsArray.size(); ++i) self->rateButtonsArray[i]->setSelected(i <= position);
                // Positions count from 0 and ratings from 1, so position 3 is sent as rating 4.
                self->rateSubject.onNext(static_cast<int>(position) + 1);
            })
            .disposed(disposeBag);
    }
    // A publish subject has nothing to send on subscription, so the leading 0 is what disables
    // Submit at the start. It goes to this binding alone; other subscribers of rateSubject see
    // tapped numbers only.
    rateSubject.asObservable()
        .startWith(0)
        .map([](int rating) { return rating > 0; })
        .bind(ui::reactive::isEnabled(submitButton))
        .disposed(disposeBag);
    ui::reactive::tap(closeButton).bind(closeTapSubject).disposed(disposeBag);
    ui::reactive::tap(submitButton).bind(submitTapSubject).disposed(disposeBag);
}

RatingAnswerView::RatingAnswerView()
    : closeButton(promptCloseButton(UIColor::themed("iconIconDefault"))),
      titleLabel(promptLabel("", UIColor::themed("textPrimary"), ui::Font::boldSystemFont(20))),
      commentTextView(ui::TextView::make()),
      placeholderLabel(promptLabel(L10n::Survey::Detail::placeholder(), UIColor::themed("iconPlaceholderGrey"),
                                   ui::Font::systemFont(14, ui::FontWeight::medium), false)),
      submitButton(promptSubmitButton()),
      mainStackView(VerticalStack::make()) {}

// Observers added with a handler stay registered until they are removed by their token. The null
// check covers a view whose setupView() never ran.
RatingAnswerView::~RatingAnswerView() {
    auto center = foundation::NotificationCenter::defaultCenter();
    for (const auto& observer : {keyboardObserver_, keyboardHideObserver_})
        if (observer) center->removeObserver(observer);
}

std::shared_ptr<RatingAnswerView> RatingAnswerView::make() {
    auto view = std::make_shared<RatingAnswerView>();
    view->setupView();
    return view;
}

// The text is kept beside the label so that titleText() can return it by reference; change the
// title through here to keep the two equal.
void RatingAnswerView::setTitleText(std::string text) {
    titleText_ = std::move(text);
    titleLabel->setText(titleText_);
}

void RatingAnswerView::setupView() {
    commentTextView->setBackgroundColor(UIColor::themed("buttonBackgroundSecondary"));
    commentTextView->layer()->setCornerRadius(8);
    commentTextView->setClipsToBounds(true);
    commentTextView->font = ui::Font::systemFont(14, ui::FontWeight::medium);
    commentTextView->textColor = UIColor::themed("textPrimary");
    commentTextView->textContainerInset = {11, 4, 12, 4};
    commentTextView->keyboardAppearance = UIKeyboardAppearance::current();
    commentTextView->autocorrectionType = ui::AutocorrectionType::no;
    commentTextView->accessibilityIdentifier = "ratingAnswer.comment";
    commentTextView->addSubview(placeholderLabel);
    // The offsets follow the textContainerInset set above: 11 matches its top value, and 4 + 5 = 9
    // starts from its left value of 4. Change them together, or the placeholder drifts away from
    // the typed text.
    ui::layout(placeholderLabel).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(11);
        make.leading.equalToSuperview().inset(4 + 5);
    });
    ui::layout(commentTextView).make([](ui::ConstraintMaker& make) { make.height.equalTo(86); });
    // The braces need one common element type, hence the casts to ui::View. Their order is the
    // order on the card from top to bottom.
    for (const auto& view : {std::static_pointer_cast<ui::View>(trailingStack(closeButton)),
                             std::static_pointer_cast<ui::View>(titleLabel), std::static_pointer_cast<ui::View>(commentTextView),
                             std::static_pointer_cast<ui::View>(submitButton)})
        mainStackView->addArrangedSubview(view);
    mainStackView->setSpacing(20);
    layoutPromptCard(*this, mainStackView, {20, 16, 32, 16},
                     UIColor::themed("backgroundBottomSheet"), 24);

    // One text stream drives three things: whether Submit is enabled, whether the placeholder is
    // hidden, and which comment a tap on Submit sends.
    auto text = ui::reactive::text(commentTextView);
    text.map([](const std::string& comment) { return !comment.empty(); })
        .bind(ui::reactive::isEnabled(submitButton))
        .disposed(disposeBag);
    text.map([](const std::string& comment) { return !comment.empty(); })
        .bind(ui::reactive::isHidden(placeholderLabel))
        .disposed(disposeBag);
    // Each tap picks up the newest text and edits alone send nothing: typing "ab" and then tapping
    // Submit emits "ab" once.
    ui::reactive::tap(submitButton).withLatestFrom(text).bind(submitTapSubject).disposed(disposeBag);
    ui::reactive::tap(closeButton).bind(closeTapSubject).disposed(disposeBag);

    std::weak_ptr<RatingAnswerView> weak = weakAs<RatingAnswerView>();
    // Shared by the show and hide notifications; keyboardWillChange() tells them apart by name.
    // The weak pointer keeps the notification center from owning the view, whose destructor is
    // what removes the observers.
    auto onKeyboard = [weak](const foundation::Notification& notification) {
        if (auto self = weak.lock()) self->keyboardWillChange(notification);
    };
    auto center = foundation::NotificationCenter::defaultCenter();
    keyboardObserver_ = center->addObserver(foundation::UIKeyboardWillShowNotification, nullptr, nullptr, onKeyboard);
    // A lifted card comes down again with the keyboard.
    keyboardHideObserver_ = center->addObserver(foundation::UIKeyboardWillHideNotification, nullptr, nullptr, onKeyboard);
}

// Turns a notification into a bottom margin: showing a keyboard 300 points high gives 300, and
// hiding it leaves height at 0, which selects the resting margin of 32.
void RatingAnswerView::keyboardWillChange(const foundation::Notification& notification) {
    double height = 0;
    if (notification.name == foundation::UIKeyboardWillShowNotification) {
        const auto* value = notification.userInfoValue(foundation::UIKeyboardFrameEndUserInfoKey);
        auto frame = value ? foundation::rectFromValue(*value) : std::nullopt;
        // Without a readable end frame the card stays where it is instead of falling back to the
        // resting margin under an open keyboard.
        if (!frame) return;
        height = frame->height();
    }
    std::weak_ptr<RatingAnswerView> weak = weakAs<RatingAnswerView>();
    ui::View::animate(0.25, [weak, height] {
        auto self = weak.lock();
        if (!self) return;
        auto margins = self->mainStackView->layoutMargins();
        // 32 repeats the bottom value passed to layoutPromptCard() in setupView(); keep both
        // alike, or the card rests at another height after the keyboard has gone.
        margins.bottom = height > 0 ? height : 32;
        self->mainStackView->setLayoutMargins(margins);
        // Laying out inside the animation block is what makes the new margin slide in; left to the
        // next layout pass, the card would jump.
        self->layoutIfNeeded();
    });
}

}  // namespace vevizor
