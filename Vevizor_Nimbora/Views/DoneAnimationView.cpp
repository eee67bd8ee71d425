/*
 * Assembles a centred card from an animation and two wrapping labels. The texts are stored by the
 * constructor and copied into labels in setupView(), which also creates the animation and the card
 * and starts playback.
 */
#include "Vevizor_Nimbora/Views/DoneAnimationView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

// Inside the initialisers, std::move(title) and std::move(subtitle) refer to the parameters, which
// hide the members of the same name.
DoneAnimationView::DoneAnimationView(std::string title, std::string subtitle)
    : BaseDisposableView(foundation::CGRect()), title(std::move(title)), subtitle(std::move(subtitle)) {}

void DoneAnimationView::setupView() {
    animationView_ = ui::AnimationView::named("openshortcuts");
    animationView_->loopMode = ui::LoopMode::playOnce();
    animationView_->play();
    auto titleLabel = BoldLabel::make(styling::standard(CustomFont::StandardSize::h2));
    styling::centred(*titleLabel, ui::Color::whiteColor());
    titleLabel->setNumberOfLines(0);
    titleLabel->setText(title);
    auto subtitleLabel = SystemLabel::make(CustomFont::FontSize::custom(16));
    styling::centred(*subtitleLabel, ui::Color::whiteColor());
    subtitleLabel->setNumberOfLines(0);
    subtitleLabel->setText(subtitle);
    card_ = VerticalStack::make({animationView_, titleLabel, subtitleLabel});
    card_->setSpacing(8);
    // The margins set next take effect only with this switched on.
    card_->setLayoutMarginsRelativeArrangement(true);
    card_->setLayoutMargins({44, 24, 44, 24});
    card_->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    card_->layer()->setCornerRadius(24);
    addSubview(card_);
    ui::layout(card_).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        // Centring mirrors this limit on the trailing side, so in a view 390 wide the card can be
        // at most 358 wide.
        make.leading.greaterThanOrEqualToSuperview().offset(16);
    });
    ui::layout(animationView_).make([](ui::ConstraintMaker& make) { make.height.equalTo(146); });
}

}  // namespace vevizor
