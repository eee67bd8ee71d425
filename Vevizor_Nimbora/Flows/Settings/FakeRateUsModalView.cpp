/*
 * Builds a rating card whose five stars send their number into didTapStarSubject, and that stream
 * drives the rest. setupView subscribes updateStars to it, which repaints the stars and unlocks
 * Submit, and bindAnalytics reads the same stream for its events. Neither button closes the card
 * here: their taps are only turned into log entries.
 */
#include "Vevizor_Nimbora/Flows/Settings/FakeRateUsModalView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<ui::Image> starImage(bool filled) {
    return UIImage::named(filled ? "icon20PxFilledRateStar" : "icon20PxEmptyRateStar")
        ->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

// Half a point high, which is a single pixel on a 2x screen.
std::shared_ptr<ui::View> hairline() {
    auto line = ui::View::make();
    line->setBackgroundColor(UIColor::themed("textMutedGrey"));
    ui::layout(line).make([](ui::ConstraintMaker& make) { make.height.equalTo(0.5); });
    return line;
}

void logRateUs(const char* name, AnalyticsParameters extra = {}) {
    logPromptEvent(name, "rate_us_modal", std::move(extra));
}

}  // namespace

FakeRateUsModalView::FakeRateUsModalView()
    : logoImageView(ui::ImageView::make()),
      titleLabel(SemiboldLabel::make(CustomFont::FontSize::custom(17))),
      subtitleLabel(SystemLabel::make(CustomFont::FontSize::custom(14))),
      cancelButton(ui::Button::make()),
      submitButton(ui::Button::make()) {
    logoImageView->setImage(UIImage::named("illustrationAppIcon80"));
    logoImageView->contentMode = ui::ContentMode::scaleAspectFit;
    titleLabel->setFont(ui::Font::systemFont(17, ui::FontWeight::semibold));
    titleLabel->setText(L10n::enjoyingCleanNimbora());
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    subtitleLabel->setFont(ui::Font::systemFont(14));
    subtitleLabel->setText(L10n::tapStarToRate());
    subtitleLabel->setTextColor(UIColor::themed("textSecondary"));
    // The two labels have different classes, so they are cast to their common base to share one
    // loop.
    for (const auto& label : {std::static_pointer_cast<ui::Label>(titleLabel), std::static_pointer_cast<ui::Label>(subtitleLabel)}) {
        label->textAlignment = ui::TextAlignment::center;
        // Zero means no line limit, so a long translation wraps instead of being cut off.
        label->setNumberOfLines(0);
    }
    cancelButton->setTitle(L10n::Button::Title::cancel());
    cancelButton->titleLabel()->setFont(ui::Font::systemFont(17));
    cancelButton->setTitleColor(UIColor::themed("textOnboardingAccent"));
    cancelButton->setBackgroundColor(UIColor::themed("backgroundTabbar"));
    cancelButton->accessibilityIdentifier = "rateUs.cancel";
    submitButton->setTitle(L10n::Reusable::submit());
    submitButton->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::semibold));
    submitButton->setTitleColor(UIColor::themed("textMutedGrey"));
    submitButton->setBackgroundColor(UIColor::themed("backgroundTabbar"));
    // Submit stays off until updateStars runs for the first star tap, so it cannot be tapped
    // without a rating.
    submitButton->setEnabled(false);
    submitButton->accessibilityIdentifier = "rateUs.submit";
}

// Views are to be made here and not with the constructor: setupView takes a weak reference to the
// view, which works only once a shared_ptr owns it.
std::shared_ptr<FakeRateUsModalView> FakeRateUsModalView::make() {
    auto view = std::make_shared<FakeRateUsModalView>();
    view->setupView();
    return view;
}

void FakeRateUsModalView::setupView() {
    auto titles = VerticalStack::make({titleLabel, subtitleLabel});
    titles->setLayoutMargins({0, 16, 0, 16});
    titles->setLayoutMarginsRelativeArrangement(true);
    auto row = HorizontalStack::make();
    row->setSpacing(22);
    row->setDistribution(ui::StackDistribution::fillEqually);
    row->setLayoutMargins(ui::EdgeInsets::all(12));
    row->setLayoutMarginsRelativeArrangement(true);
    // Counting starts at 1 so that a star's tag is also the rating it stands for; updateStars
    // compares the two directly.
    for (int number = 1; number <= 5; ++number) {
        auto star = ui::Button::make();
        star->tag = number;
        star->adjustsImageWhenHighlighted = false;
        star->setImage(starImage(false));
        star->accessibilityIdentifier = "rateUs.star." + std::to_string(number);
        // Gives "1 Star" for the first and "3 Stars" for the third.
        star->accessibilityLabel = std::to_string(number) + (number == 1 ? " Star" : " Stars");
        row->addArrangedSubview(star);
        stars_.push_back(star);
        ui::reactive::tap(star).map([number](const rx::Unit&) { return number; }).bind(didTapStarSubject).disposed(disposeBag);
    }
    auto starContainer = VerticalStack::make({row});
    // Centring lets the row of stars keep its own width instead of being stretched.
    starContainer->setAlignment(ui::StackAlignment::center);
    auto starBlock = VerticalStack::make({hairline(), starContainer, hairline()});
    auto buttons = HorizontalStack::make({cancelButton, submitButton});
    // The one-point gap lets the stack's grey background show between the two buttons, which draws
    // the divider without a view of its own.
    buttons->setSpacing(1);
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    buttons->setBackgroundColor(UIColor::themed("textMutedGrey"));
    ui::layout(cancelButton).make([](ui::ConstraintMaker& make) { make.height.greaterThanOrEqualTo(44); });
    auto card = VerticalStack::make({logoImageView, titles, starBlock, buttons});
    card->setSpacing(12);
    // Drops the usual 12 points after the star block, so its lower hairline touches the buttons
    // and meets their divider.
    card->setCustomSpacing(0, starBlock);
    card->setLayoutMargins({16, 0, 0, 0});
    card->setLayoutMarginsRelativeArrangement(true);
    card->setAlignment(ui::StackAlignment::fill);
    card->setBackgroundColor(UIColor::themed("backgroundTabbar"));
    card->layer()->setCornerRadius(12);
    card->setClipsToBounds(true);
    addSubview(card);
    ui::layout(card).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.centerX.equalToSuperview();
        make.width.equalTo(280);
    });
    // The subscription lives in this view's own bag, so a strong capture would keep the view alive
    // for good.
    std::weak_ptr<FakeRateUsModalView> weak = weakAs<FakeRateUsModalView>();
    didTapStarSubject
        .subscribe([weak](int rating) {
            if (auto self = weak.lock()) self->updateStars(rating);
        })
        .disposed(disposeBag);
}

// Fills each star up to the rating: 3 fills stars 1 to 3 and empties 4 and 5, so a later, lower
// choice also clears the higher stars. Submit is only ever switched on, as there is no way back to
// no rating.
void FakeRateUsModalView::updateStars(int rating) {
    submitButton->setTitleColor(UIColor::themed("textOnboardingAccent"));
    submitButton->setEnabled(true);
    for (const auto& star : stars_) {
        const bool selected = star->tag <= rating;
        star->setSelected(selected);
        star->setImage(starImage(selected));
    }
}

void FakeRateUsModalView::bindAnalytics() {
    logRateUs("rate_us_modal_view");
    ui::reactive::tap(cancelButton).subscribe([](const rx::Unit&) { logRateUs("rate_us_cancel_tap"); }).disposed(disposeBag);
    // Takes the rating current at the moment of the tap: stars 2 and then 4 followed by Submit log
    // one event with 4. With no star chosen yet, nothing would be logged.
    ui::reactive::tap(submitButton)
        .withLatestFrom(didTapStarSubject.asObservable())
        .subscribe([](int rating) { logRateUs("rate_us_submit_tap", {{"rating", rating}}); })
        .disposed(disposeBag);
    // The subject replays its last value to a new subscriber, so binding after a star was chosen
    // would log that star at once.
    didTapStarSubject.subscribe([](int) { logRateUs("rate_us_star_tap"); }).disposed(disposeBag);
}

}  // namespace vevizor
