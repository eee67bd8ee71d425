/*
 * Shows one onboarding card: a title on top, an animation with an optional caption row below it,
 * then a large figure over its line of text. The constructor makes the views, setupView builds the
 * hierarchy and its fixed constraints, and configure fills in a page. setupView has to run first,
 * because configure may replace the title area's constraints and anchors captions to the
 * animation. Configuring again swaps texts and caption row on the same views, and playAnimation
 * replays whatever animation the view holds.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Test_236/OnboardingSliderCollectionCell_2_3_6.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/CardSliderItemPresentable.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

using Width = UIScreen::DeviceScreenWidth;

}  // namespace

// The two screen-class flags are read once here, and later sizes depend on them. The now and goal
// labels align to opposite outer sides, swapped for Arabic so that each stays at its end when the
// row runs right to left. infoTextViews starts as an empty stack that setupView replaces.
OnboardingSliderCollectionCell_2_3_6::OnboardingSliderCollectionCell_2_3_6(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      titleLabel(makeOnboardingLabel(std::nullopt, "darkTextOnboardingTitle", 0, ui::TextAlignment::natural)),
      animationView(makeOnboardingAnimationView()),
      roundedView(RoundedView::make()),
      withoutVevizorLabel(
          makeOnboardingLabel(L10n::Onboarding::withoutVevizor(), "darkTextTertiary", 2, ui::TextAlignment::center)),
      withVevizorLabel(makeOnboardingLabel(L10n::Onboarding::withVevizor(), "darkBackgroundBestResultBardge", 2,
                                 ui::TextAlignment::center)),
      nowLabel(makeOnboardingLabel(L10n::Reusable::now(), "darkTextTertiary", 1,
                         onboardingIsArabic() ? ui::TextAlignment::right : ui::TextAlignment::left)),
      goalLabel(makeOnboardingLabel(L10n::Onboarding::goal(), "darkTextTertiary", 1,
                          onboardingIsArabic() ? ui::TextAlignment::left : ui::TextAlignment::right)),
      animationContainer(ui::View::make()),
      isSmall(UIScreen::deviceScreenWidth() == Width::small),
      isMedium(UIScreen::deviceScreenWidth() == Width::medium),
      textView(ui::View::make()),
      infoTextViews(VerticalStack::make()) {
    roundedView->radius = 32;
    roundedView->setBackgroundColor(ui::Color::clear());
}

const std::shared_ptr<ui::Label>& OnboardingSliderCollectionCell_2_3_6::numberLabel() {
    if (!numberLabel_) {
        numberLabel_ = makeOnboardingLabel(std::nullopt, "darkTextPrimary", 1, ui::TextAlignment::center);
        // The size is chosen when the label is first asked for, which relies on isSmall being set
        // in the constructor.
        numberLabel_->setFont(ui::Font::systemFont(isSmall ? 70 : 78, ui::FontWeight::heavy));
    }
    return numberLabel_;
}

const std::shared_ptr<ui::Label>& OnboardingSliderCollectionCell_2_3_6::subtitleLabel() {
    if (!subtitleLabel_) subtitleLabel_ = makeOnboardingLabel(std::nullopt, "darkTextPrimary", 0, ui::TextAlignment::center);
    return subtitleLabel_;
}

void OnboardingSliderCollectionCell_2_3_6::setupView() {
    const double width = ui::Screen::main().bounds().width();
    const double margin = isSmall ? 70 : 40;
    // The animation's width is taken from the screen, not from the cell: at 390 pt with the 40-pt
    // margin it is 310.
    const double mediaWidth = width - 2 * margin;

    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    roundedView->addSubview(textView);
    // The constraints are kept because configure swaps them for tighter ones when a small title
    // calls for it.
    textViewConstraints_ = ui::layout(textView).make([this](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.horizontalEdges.equalToSuperview().inset(isSmall ? 8 : 24);
        make.height.equalTo(82);
    });
    textView->addSubview(titleLabel);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview();
        // A short title keeps its own height at the top of the 82-pt area, and a long one may not
        // run out of it.
        make.bottom.lessThanOrEqualToSuperview();
    });
    roundedView->addSubview(animationContainer);
    ui::layout(animationContainer).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(textView->bottomAnchor()).offset(isSmall ? 4 : 20);
        make.centerX.equalToSuperview();
        make.width.equalTo(mediaWidth);
        // Multiplying first keeps the arithmetic in doubles, as 276 / 334 alone would be integer
        // 0. A width of 310 gives a height of about 256.
        make.height.equalTo(isSmall ? mediaWidth * 198 / 239 : mediaWidth * 276 / 334);
        // Width and insets state the same size twice, so they agree only while the cell is as wide
        // as the screen.
        make.horizontalEdges.equalToSuperview().inset(margin);
    });
    animationContainer->addSubview(animationView);
    ui::layout(animationView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });

    // The labels are made here at the latest, through their accessors, so configure later writes
    // to the ones already in the stack.
    infoTextViews = VerticalStack::make({numberLabel(), subtitleLabel()});
    // Negative spacing lets the two label frames overlap by 2 or 4 points, drawing the line of
    // text up to the figure.
    infoTextViews->setSpacing(isSmall ? -4 : -2);
    roundedView->addSubview(infoTextViews);
    ui::layout(infoTextViews).make([this](ui::ConstraintMaker& make) {
        // The caption row, when there is one, hangs in this gap, 11 or 12 points under the
        // animation.
        make.top.equalTo(animationContainer->bottomAnchor()).offset(isSmall ? 46 : isMedium ? 52 : 76);
        make.horizontalEdges.equalToSuperview().inset(isSmall ? 16 : 20);
    });
}

void OnboardingSliderCollectionCell_2_3_6::configure(const CardSliderItemPresentable& item) {
    const auto title = item.title();
    titleLabel->setAttributedText(title);
    titleLabel->sizeToFit();
    // The fact titles shrink to 24 pt on narrow screens; their area tightens with them.
    if (isSmall && title && title->length() > 0 &&
        title->attributes(0).font == std::optional(ui::Font::systemFont(24, ui::FontWeight::bold))) {
        // The old height of 82 would conflict with the new 76. Storing the new set lets a repeated
        // call retire it in the same way instead of stacking constraints.
        for (const auto& constraint : textViewConstraints_) constraint->setActive(false);
        textViewConstraints_ = ui::layout(textView).make([](ui::ConstraintMaker& make) {
            make.top.equalToSuperview();
            make.horizontalEdges.equalToSuperview().inset(4);
            make.height.equalTo(76);
        });
    }
    subtitleLabel()->setAttributedText(item.subtitle());
    numberLabel()->setAttributedText(item.metricsTitle());
    loadAnimation(item.animationName());
    addCaptions(title ? title->string() : std::string());
}

void OnboardingSliderCollectionCell_2_3_6::loadAnimation(const std::optional<std::string>& name) {
    if (!name) return;
    // The packaged archive of that name; a card without one shows its texts alone.
    auto path = foundation::Bundle::main()->url(*name, "lottie");
    if (!path) {
        foundation::debugPrint("no animation " + *name + " in the bundle");
        return;
    }
    // The load may outlast the cell, so the callbacks hold it weakly and do nothing once it is
    // gone.
    std::weak_ptr<OnboardingSliderCollectionCell_2_3_6> weak = weakAs<OnboardingSliderCollectionCell_2_3_6>();
    ui::PackagedAnimationLoader::load(
        foundation::URL::fileURL(*path), [weak](std::shared_ptr<ui::PackagedAnimation> archive, std::exception_ptr error) {
            // Views are touched on the main queue only. The weak pointer is locked inside this
            // block, so the loader's thread never holds the cell, nor releases it last.
            foundation::DispatchQueue::main()->async([weak, archive, error] {
                auto self = weak.lock();
                if (!self) return;
                if (error || !archive) {
                    foundation::debugPrint("The fact page's animation did not load");
                    return;
                }
                self->animationView->setHidden(false);
                self->animationView->setAnimation(archive->animation());
                // Set before play, and read again by playAnimation, so a replay also runs once.
                self->animationView->loopMode = ui::LoopMode::playOnce();
                self->animationView->play();
            });
        });
}

void OnboardingSliderCollectionCell_2_3_6::addCaptions(const std::string& title) {
    // One row at a time: the row of an earlier page goes.
    if (captionRow_) {
        // The caption labels belong to the cell and are used again, so they are taken out of the
        // old row before it is dropped.
        captionRow_->removeAllArrangedSubviews();
        captionRow_->removeFromSuperview();
        captionRow_.reset();
    }
    // The page is recognised by its localized title, so the title's plain text must equal the
    // table's string exactly. A title equal to moreStorage() gets the without/with pair, and other
    // titles get no row.
    const bool nowAndGoal = title == L10n::Onboarding::eliminateDuplicates();
    const bool withAndWithout = title == L10n::Onboarding::moreStorage();
    if (!nowAndGoal && !withAndWithout) return;
    // All four labels are set, though a row uses two, so either pair is ready whichever page comes
    // next.
    for (const auto& label : {withoutVevizorLabel, withVevizorLabel, nowLabel, goalLabel})
        label->setFont(ui::Font::systemFont(isSmall ? 10 : 12, ui::FontWeight::medium));
    captionRow_ = nowAndGoal ? HorizontalStack::make({nowLabel, goalLabel})
                             : HorizontalStack::make({withoutVevizorLabel, withVevizorLabel});
    captionRow_->setDistribution(ui::StackDistribution::fillEqually);
    captionRow_->setSpacing(isSmall ? 10 : 40);
    roundedView->addSubview(captionRow_);
    ui::layout(captionRow_).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(animationView->bottomAnchor()).offset(isSmall ? 12 : 11);
        // The now/goal row spans the animation, putting its labels at the two edges. The
        // without/with row takes its natural width and is only centred.
        if (nowAndGoal) {
            make.leading.equalTo(animationView->leadingAnchor());
            make.trailing.equalTo(animationView->trailingAnchor());
        } else {
            make.centerX.equalToSuperview();
        }
    });
}

void OnboardingSliderCollectionCell_2_3_6::playAnimation() {
    // Stopping first ends a run still in progress, then the full range from 0 to 1 plays from the
    // first frame.
    animationView->stop();
    animationView->play(0, 1, animationView->loopMode);
}

}  // namespace vevizor
