/*
 * Builds two cards for the charging animations: a welcome with one button and a saved notice with
 * two. Each setupView() makes its texts with the shared helpers, stacks them with the picture and
 * buttons, lets placeCard() add the stack to the view, and then fixes heights. Taps are passed on
 * through the subjects, and neither view hides itself.
 */
#include "Vevizor_Nimbora/Views/Messages/AnimationSheets.hpp"

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

namespace {

std::shared_ptr<ui::Label> sheetTitle(const std::string& text) {
    auto label = BoldLabel::make(styling::standard(CustomFont::StandardSize::h2));
    label->setTextColor(ui::Color::whiteColor());
    label->setText(text);
    return label;
}

std::shared_ptr<ui::Label> sheetSubtitle(const std::string& text) {
    auto label = SystemLabel::make(CustomFont::FontSize::custom(16));
    label->setTextColor(ui::Color::whiteColor());
    // Zero means no line limit, so long translations wrap instead of being cut off.
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

// The card both sheets share: 24-point margins, rounded, inset 16 points from the sides.
void placeCard(ui::View& view, const std::shared_ptr<VerticalStack>& card) {
    card->setLayoutMarginsRelativeArrangement(true);
    card->setLayoutMargins({24, 24, 24, 24});
    card->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    card->layer()->setCornerRadius(16);
    // The card must be in the view first, because the constraints below refer to its superview.
    view.addSubview(card);
    ui::layout(card).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.leading.equalToSuperview().offset(16);
        make.trailing.equalToSuperview().offset(-16);
    });
}

}  // namespace

// The button is made here rather than in setupView() because the member is const; callers can
// reach it as soon as the view exists.
WelcomeToAnimationsView::WelcomeToAnimationsView() : okButton(makeGradientAccentButton(L10n::Button::Title::ok(), 16)) {}

void WelcomeToAnimationsView::setupView() {
    accessibilityIdentifier = "animations.welcome";
    auto image = ui::ImageView::make();
    image->setImage(UIImage::themed("illustrationBattery"));
    image->contentMode = ui::ContentMode::scaleAspectFit;
    image->accessibilityElementsHidden = true;  // decoration
    auto title = sheetTitle(L10n::Animations::welcomeToChargeAnimations());
    auto subtitle = sheetSubtitle(L10n::Animations::chooseCoolAnimation());
    auto card = VerticalStack::make({image, title, subtitle, okButton});
    // Custom spacing applies below the named view: 24 points under the picture, 16 under the title
    // and 40 under the subtitle.
    card->setCustomSpacing(24, image);
    card->setCustomSpacing(16, title);
    card->setCustomSpacing(40, subtitle);
    placeCard(*this, card);
    ui::layout(okButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    ui::reactive::tap(okButton).bind(okButtonSubject).disposed(disposeBag);
}

// Both buttons exist from construction, but animationView stays null until setupView() runs.
OpenShortcutsAppView::OpenShortcutsAppView()
    : openButton(makeGradientAccentButton(L10n::Modal::OpenShortcuts::openShortcuts(), 16)), closeButton(ui::Button::make()) {}

void OpenShortcutsAppView::setupView() {
    accessibilityIdentifier = "animations.openShortcuts";
    // The player's own default placing: the whole picture, undistorted, in the band.
    animationView = ui::AnimationView::named("openshortchuts");
    animationView->contentMode = ui::ContentMode::scaleAspectFit;
    animationView->play();
    auto title = sheetTitle(L10n::Modal::OpenShortcuts::great());
    auto subtitle = sheetSubtitle(L10n::Modal::OpenShortcuts::animationIsSaved());
    closeButton->setTitle(L10n::Reusable::close());
    closeButton->setBackgroundColor(ui::Color::clear());
    auto card = VerticalStack::make({animationView, title, subtitle, openButton, closeButton});
    // The general 16 points remain between title and subtitle and between the two buttons; the
    // custom values below replace it after the animation and the subtitle.
    card->setSpacing(16);
    card->setCustomSpacing(0, animationView);
    card->setCustomSpacing(40, subtitle);
    placeCard(*this, card);
    // Fixes the height of the band, so the card's layout does not depend on the animation's own
    // size; aspect fit scales the picture into it.
    ui::layout(animationView).make([](ui::ConstraintMaker& make) { make.height.equalTo(120); });
    ui::layout(openButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    // Each button has its own subject, so a listener can tell opening from closing without looking
    // at the sender.
    ui::reactive::tap(openButton).bind(openShortcutsTapSubject).disposed(disposeBag);
    ui::reactive::tap(closeButton).bind(closeTapSubject).disposed(disposeBag);
}

}  // namespace vevizor
