/*
 * A titled tile that folds its content away and carries a badge with a size and a count.
 * setupView() puts the parts together in the open state and then folds them; from there
 * setPresented() changes margins, badge position and content visibility together. What differs
 * between tiles is asked for through calls such as contentView(), marginsWhen() and
 * makeEmptyBadgeConstraints(). bindTexts() feeds the badge, and a tap on the tile goes out through
 * tapSubject.
 */
#include "Vevizor_Nimbora/Flows/Main/AssetsPreviewerView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// The margins take effect only because relative arrangement is switched on; they keep title and
// content 16 away from the border.
std::shared_ptr<VerticalStack> makeColumn() {
    auto stack = VerticalStack::make();
    stack->setBackgroundColor(UIColor::named("darkBackgroundList"));
    stack->setLayoutMargins({16, 16, 16, 16});
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->layer()->setCornerRadius(16);
    stack->setSpacing(8);
    stack->layer()->borderColor = UIColor::themed("backgroundListStroke");
    stack->layer()->borderWidth = 1;
    return stack;
}

std::shared_ptr<HorizontalStack> makeBadge() {
    auto stack = HorizontalStack::make();
    stack->setLayoutMargins({6, 8, 6, 8});
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setBackgroundColor(UIColor::themed("textOnboardingAccent"));
    stack->layer()->setCornerRadius(8);
    stack->setSpacing(4);
    return stack;
}

}  // namespace

AssetsPreviewerView::AssetsPreviewerView(std::string title)
    : titleLabel(BoldLabel::make(CustomFont::FontSize::custom(17))),
      sizeLabel(BoldLabel::make(CustomFont::FontSize::custom(14))),
      countLabel(SystemLabel::make(CustomFont::FontSize::custom(12))),
      mainStackView(makeColumn()),
      descriptionStackView(makeBadge()),
      chevron_(ui::Button::make()) {
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    titleLabel->setText(std::move(title));
    sizeLabel->setTextColor(UIColor::themed("textPrimary"));
    countLabel->setTextColor(UIColor::themed("textOpacity60W"));
}

// The order matters: the badge joins the column after the content, so that it lies on top, and
// before its constraints, which refer to its superview.
void AssetsPreviewerView::setupView() {
    addSubview(mainStackView);
    ui::layout(mainStackView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    mainStackView->addArrangedSubview(titleLabel);
    mainStackView->addArrangedSubview(contentView());

    // Drawn in the image's own colours, so the tint colour does not touch it.
    chevron_->setImage(UIImage::named("icon16PxChevronRight")
                          ->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal)
                          ->imageFlippedForRightToLeftLayoutDirection());
    chevron_->accessibilityElementsHidden = true;  // decoration: a screen reader skips it
    descriptionStackView->addArrangedSubview(sizeAndCountStack());
    // Decoration only: a button would keep its touches from the tile's tap, and a folded single
    // tile has its badge in the middle.
    chevron_->setUserInteractionEnabled(false);
    // Nothing of its own to read out: the tile is what opens.
    chevron_->accessibilityElementsHidden = true;
    descriptionStackView->addArrangedSubview(chevron_);
    // Not arranged: the badge floats over the column.
    mainStackView->addSubview(descriptionStackView);
    // The open position comes first, to match the state in which the tile is built.
    makeBadgeConstraints(true);

    layoutBeforeFolding();
    // Built shown, folded at once without animation: the first content opens it.
    ui::View::performWithoutAnimation([this] { setPresented(false); });

    // The view owns the recognizer, so the closure holds the subject and not the view, which would
    // otherwise keep itself alive.
    auto taps = tapSubject;
    addGestureRecognizer(ui::TapGestureRecognizer::make([taps](ui::GestureRecognizer&) { taps.onNext(rx::Unit{}); }));
}

// Remaking drops the previous set first; otherwise the open and folded positions would both apply
// and conflict.
void AssetsPreviewerView::makeBadgeConstraints(bool presented) {
    ui::layout(descriptionStackView).remake([this, presented](ui::ConstraintMaker& make) {
        if (presented) {
            // The column's margin of 16 plus 8: over the lower trailing corner of the content.
            make.trailing.equalToSuperview().inset(24);
            make.bottom.equalToSuperview().inset(24);
        } else {
            makeEmptyBadgeConstraints(make);
        }
    });
}

void AssetsPreviewerView::setPresented(bool presented) {
    // Repeated calls do nothing. The fold in setupView() gets past this check only if isPresented_
    // starts out true.
    if (presented == isPresented_) return;
    isPresented_ = presented;
    mainStackView->setLayoutMargins(marginsWhen(presented));
    makeBadgeConstraints(presented);
    auto content = contentView();
    auto column = mainStackView;
    // Both animations start together with their times swapped. Opening makes room in 0.1 while the
    // content fades in over 0.3; folding fades it out in 0.1 while the column closes over 0.3, so
    // the content is nearly gone before the space is.
    ui::View::animate(presented ? 0.3 : 0.1, [content, presented] { content->layer()->setOpacity(presented ? 1 : 0); });
    ui::View::animate(presented ? 0.1 : 0.3, [content, column, presented] {
        content->setHidden(!presented);
        // Laying out inside the animation makes the new margins and badge position move instead of
        // jump.
        column->layoutIfNeeded();
    });
}

// The subscriptions live in the view's disposeBag, so they reach the view weakly; a text that
// arrives after it has gone is dropped.
void AssetsPreviewerView::bindTexts(const rx::Observable<std::string>& size, const rx::Observable<std::string>& count) {
    std::weak_ptr<AssetsPreviewerView> weak = weakAs<AssetsPreviewerView>();
    size.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            self->sizeLabel->setText(text);
        })
        .disposed(disposeBag);
    count
        .subscribe([weak](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            // No count to show (a locked category): the badge keeps only the size, for good.
            if (text.empty() && !self->countRemoved_) {
                // Set once, so a second empty text does not try to take the label out again.
                self->countRemoved_ = true;
                // Leaving the arrangement does not take a view out of the stack, so the label has
                // to be removed from its superview as well.
                self->sizeAndCountStack()->removeArrangedSubview(self->countLabel);
                self->countLabel->removeFromSuperview();
            }
            if (text.empty()) {
                ui::layout(self->descriptionStackView).make([](ui::ConstraintMaker& make) { make.height.equalTo(28); });
                self->setNeedsLayout();
            }
            // Runs after the removal too: a later count such as "12" is stored in the label, but
            // it is no longer in the badge and does not show.
            self->countLabel->setText(text);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
