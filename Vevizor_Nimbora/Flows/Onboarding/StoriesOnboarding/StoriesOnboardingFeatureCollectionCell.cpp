/*
 * Builds and fills the page cells of the stories screens: a title block, an animation under it,
 * and a number with a subtitle below. A `StoriesCellLayout` chosen from the screen's width class
 * when the cell is made supplies the measures, `setupView` turns them into constraints, and each
 * `configure` then sets the texts, may tighten the constraints, starts an animation load and
 * rebuilds the caption row. Loads finish asynchronously, so a counter ties each result to the page
 * that asked for it. `setupView` has to run before `configure`, which relies on the views and
 * constraints it makes.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingFeatureCollectionCell.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// Goes by the width in points, both ends included: 375 is narrow and 390 is not. This test is
// separate from the width class that picks the layout.
bool storiesCellIsNarrow() { return mainScreenWidth() >= 0 && mainScreenWidth() <= 375; }

ui::Font storiesTitleFont() {
    // The title shrinks only when the screen is narrow and the fact titles do not fit one line. No
    // page data is read, so the choice does not vary with the page's own title.
    const bool shrinks = storiesCellIsNarrow() && !OnboardingSliderItem::factTitlesFitOneLine();
    return ui::Font::systemFont(shrinks ? 24 : 34, ui::FontWeight::bold);
}

}  // namespace

// The centring sits in the paragraph style because the title label itself is made with natural
// alignment.
ui::AttributedString storiesAttributedText(const std::string& text, const ui::Color& color, const ui::Font& font) {
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    ui::ParagraphStyle paragraph;
    paragraph.alignment = ui::TextAlignment::center;
    attributes.paragraphStyle = paragraph;
    return ui::AttributedString(text, attributes);
}

bool storiesScreenClassIs(UIScreen::DeviceScreenWidth width) { return UIScreen::deviceScreenWidth() == width; }

// The caption labels are made here but join the cell only through `placeCaptionRow`. "Now" comes
// first in its row and is aligned to the leading side, "goal" to the trailing side, hence the swap
// for Arabic. The info stack starts empty and is replaced in `setupView`.
StoriesAnimationCell::StoriesAnimationCell(const foundation::CGRect& frame, StoriesCellLayout values)
    : BaseCollectionCell(frame),
      layout(values),
      lottieContainer(makeOnboardingAnimationView()),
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
      infoTextViews(VerticalStack::make()) {
    roundedView->radius = 0;
    roundedView->setBackgroundColor(UIColor::themed("onboardingBackground"));
}

StoriesFeatureCell::StoriesFeatureCell(const foundation::CGRect& frame, StoriesCellLayout values)
    : StoriesAnimationCell(frame, values),
      titleLabel(makeOnboardingLabel(std::nullopt, "darkTextOnboardingTitle", 0, ui::TextAlignment::natural)),
      textView(ui::View::make()) {}

const std::shared_ptr<ui::Label>& StoriesAnimationCell::numberLabel() {
    if (!numberLabel_) {
        numberLabel_ = makeOnboardingLabel(std::nullopt, "darkTextPrimary", 1, ui::TextAlignment::center);
        // This size holds until `configure` sets an attributed text that brings its own font.
        numberLabel_->setFont(ui::Font::systemFont(layout.initialMetricSize, ui::FontWeight::heavy));
    }
    return numberLabel_;
}

const std::shared_ptr<ui::Label>& StoriesAnimationCell::subtitleLabel() {
    if (!subtitleLabel_) subtitleLabel_ = makeOnboardingLabel(std::nullopt, "darkTextPrimary", 0, ui::TextAlignment::center);
    return subtitleLabel_;
}

// Each view is added to its parent before it is constrained, since the constraints refer to the
// superview or to views already placed. The title block, title and info constraints are kept so
// that `tighten` can replace them.
void StoriesFeatureCell::setupView() {
    const auto& v = layout;
    const double mediaWidth = mainScreenWidth() - 2 * v.animationInset;
    contentView()->addSubview(roundedView);
    ui::layout(roundedView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    roundedView->addSubview(textView);
    textViewConstraints_ = ui::layout(textView).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(v.titleTop);
        make.horizontalEdges.equalToSuperview().inset(v.titleInset);
        // The height is fixed, so the animation below starts at the same place whether the title
        // takes one line or two.
        make.height.equalTo(82);
    });
    textView->addSubview(titleLabel);
    titleConstraints_ = ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview();
        // An upper limit rather than an equality: a short title stays at the top of the block
        // instead of being stretched over it.
        make.bottom.lessThanOrEqualToSuperview();
    });
    roundedView->addSubview(animationContainer);
    ui::layout(animationContainer).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(textView->bottomAnchor()).offset(v.animationTop);
        make.centerX.equalToSuperview();
        make.width.equalTo(mediaWidth);
        // Keeps the animation's proportions: a 390 pt screen with insets of 40 leaves 310, so the
        // height is 310 * 276 / 334, about 256. Multiplying first keeps the sum in doubles; 198 /
        // 239 on its own would be integer division and give 0.
        make.height.equalTo(v.compactAnimation ? mediaWidth * 198 / 239 : mediaWidth * 276 / 334);
        make.horizontalEdges.equalToSuperview().inset(v.animationInset);
    });
    animationContainer->addSubview(lottieContainer);
    ui::layout(lottieContainer).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Takes the place of the constructor's empty stack, so a pointer copied before this step would
    // refer to a stack that is not on screen.
    infoTextViews = VerticalStack::make({numberLabel(), subtitleLabel()});
    infoTextViews->setSpacing(v.infoSpacing);
    roundedView->addSubview(infoTextViews);
    infoConstraints_ = ui::layout(infoTextViews).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(animationContainer->bottomAnchor()).offset(v.infoGap);
        make.horizontalEdges.equalToSuperview().inset(v.infoInset);
    });
}

void StoriesFeatureCell::configure(const StoriesFeature& page) {
    const auto titleFont = storiesTitleFont();
    titleLabel->setAttributedText(storiesAttributedText(page.title(), UIColor::themed("textOnboardingTitle"), titleFont));
    // A narrow screen overrides the layout's number size: at 375 pt the number is drawn at 70 even
    // where the layout says 78.
    const double metric = storiesCellIsNarrow() ? 70 : layout.metricSize;
    numberLabel()->setAttributedText(storiesAttributedText(page.metricsTitle(), UIColor::named("darkTextPrimary"),
                                                        ui::Font::systemFont(metric, ui::FontWeight::heavy)));
    subtitleLabel()->setAttributedText(storiesAttributedText(page.subTitle(), UIColor::named("darkTextPrimary"),
                                                          ui::Font::systemFont(storiesCellIsNarrow() ? 14 : 16)));
    titleLabel->sizeToFit();
    // The font chosen above doubles as the signal for the small title, so the 24 here must stay
    // equal to the one in `storiesTitleFont`.
    if (layout.tightensForSmallTitle && titleFont == ui::Font::systemFont(24, ui::FontWeight::bold)) tighten();
    loadAnimation(page.animationName());
    showComparisonRow(page.title());
}

// Swaps the kept constraints for closer ones. The old sets are switched off first, because heights
// of 82 and 76 on the same view would conflict. The new sets are stored in the same fields, so a
// later `configure` of a reused cell replaces them instead of piling up more.
void StoriesFeatureCell::tighten() {
    for (const auto& constraint : textViewConstraints_) constraint->setActive(false);
    for (const auto& constraint : titleConstraints_) constraint->setActive(false);
    for (const auto& constraint : infoConstraints_) constraint->setActive(false);
    textViewConstraints_ = ui::layout(textView).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.horizontalEdges.equalToSuperview().inset(4);
        make.height.equalTo(76);
    });
    titleConstraints_ = ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        // Lifts the title 6 pt above its block's top edge.
        make.top.equalToSuperview().offset(-6);
        (make.leading + make.trailing).equalToSuperview();
        make.bottom.lessThanOrEqualToSuperview();
    });
    infoConstraints_ = ui::layout(infoTextViews).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(animationContainer->bottomAnchor()).offset(42);
        make.horizontalEdges.equalToSuperview().inset(layout.infoInset);
    });
    infoTextViews->setSpacing(0);
}

void StoriesAnimationCell::loadAnimation(const std::string& name) {
    // Each load takes the next number. If page A takes 1 and the cell is reused for page B, which
    // takes 2, A's late result finds 1 against 2 and is dropped.
    const uint64_t generation = ++loadGeneration_;
    auto path = foundation::Bundle::main()->url(name, "lottie");
    // An archive absent from the bundle stops the app, while one that is present but fails to load
    // is only logged below.
    if (!path) foundation::fatalError("The bundle has no animation archive " + name + ".lottie");
    // A weak reference, so a pending load does not keep the cell alive.
    std::weak_ptr<StoriesAnimationCell> weak = weakAs<StoriesAnimationCell>();
    ui::PackagedAnimationLoader::load(
        foundation::URL::fileURL(*path),
        [weak, generation](std::shared_ptr<ui::PackagedAnimation> archive, std::exception_ptr error) {
            // The views are touched on the main queue. The number is compared inside this block
            // too, which also catches a reuse that happens while the block waits its turn.
            foundation::DispatchQueue::main()->async([weak, generation, archive, error] {
                auto self = weak.lock();
                // A reused cell keeps only the load of its current page.
                if (!self || self->loadGeneration_ != generation) return;
                if (error || !archive) {
                    foundation::debugPrint("A story page's animation did not load: " +
                                           (error ? foundation::localizedDescription(error) : std::string("no archive")));
                    return;
                }
                self->lottieContainer->setHidden(false);
                self->lottieContainer->setAnimation(archive->animation());
                // Set before playing and read again by `restartAnimation`, so a replay also runs
                // once.
                self->lottieContainer->loopMode = ui::LoopMode::playOnce();
                self->lottieContainer->play();
            });
        });
}

// The row is picked by comparing the page's title with the localized strings, so it appears only
// if the page took its title from those same strings. Other titles get no row.
void StoriesFeatureCell::showComparisonRow(const std::string& title) {
    placeCaptionRow(title == L10n::Onboarding::eliminateDuplicates() ? CaptionRow::nowAndGoal
                    : title == L10n::Onboarding::moreStorage()      ? CaptionRow::withAndWithout
                                                                    : CaptionRow::none,
                    layout.captionTop);
}

// The old row goes first, even when none is to follow; otherwise a reused cell would still show
// the previous page's captions. Its labels are taken out of the old stack because they are members
// of the cell and serve again in later rows.
void StoriesAnimationCell::placeCaptionRow(CaptionRow row, double top) {
    if (captionRow_) {
        captionRow_->removeAllArrangedSubviews();
        captionRow_->removeFromSuperview();
        captionRow_.reset();
    }
    if (row == CaptionRow::none) return;
    const bool nowAndGoal = row == CaptionRow::nowAndGoal;
    for (const auto& label : {withoutVevizorLabel, withVevizorLabel, nowLabel, goalLabel})
        label->setFont(ui::Font::systemFont(layout.captionFontSize, ui::FontWeight::medium));
    captionRow_ = nowAndGoal ? HorizontalStack::make({nowLabel, goalLabel})
                             : HorizontalStack::make({withoutVevizorLabel, withVevizorLabel});
    captionRow_->setDistribution(ui::StackDistribution::fillEqually);
    captionRow_->setSpacing(layout.captionSpacing);
    roundedView->addSubview(captionRow_);
    ui::layout(captionRow_).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(lottieContainer->bottomAnchor()).offset(top);
        // "Now" and "goal" span the animation's full width, so they end up under its two edges.
        // The other pair has no width set here and is just centred.
        if (nowAndGoal) {
            make.leading.equalTo(lottieContainer->leadingAnchor());
            make.trailing.equalTo(lottieContainer->trailingAnchor());
        } else {
            make.centerX.equalToSuperview();
        }
    });
}

// Stopping and then playing from progress 0 to 1 shows the whole animation again, wherever the
// last run had got to.
void StoriesAnimationCell::restartAnimation() {
    lottieContainer->stop();
    lottieContainer->play(0, 1, lottieContainer->loopMode);
}

// The measures are fixed when the cell is made; a later `configure` reads them but does not pick
// them anew.
StoriesOnboardingFeatureCollectionCell::StoriesOnboardingFeatureCollectionCell(const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, layoutFor(UIScreen::deviceScreenWidth())) {}

StoriesCellLayout StoriesOnboardingFeatureCollectionCell::layoutFor(UIScreen::DeviceScreenWidth width) {
    using W = UIScreen::DeviceScreenWidth;
    StoriesCellLayout v;
    // The two smallest classes share the compact measures, but some lines below single out `small`
    // alone: `smallPlus` keeps the wider title inset of 24 and the animation inset of 40.
    const bool compact = width == W::small || width == W::smallPlus;
    // The negative value puts the title block 8 pt above the top of the page.
    v.titleTop = width == W::small ? -8 : width == W::medium ? 2 : 4;
    v.titleInset = width == W::small ? 8 : 24;
    // At -2 the animation overlaps the title block's bottom by 2 pt.
    v.animationTop = compact ? -2 : 20;
    v.animationInset = width == W::small ? 70 : 40;
    v.compactAnimation = compact;
    // Read in order: 50 for both compact classes, 52 for `medium`, 50 again for `mediumPlus` and
    // 70 for the rest.
    v.infoGap = compact ? 50 : width == W::medium ? 52 : width == W::mediumPlus ? 50 : 70;
    v.infoInset = compact ? 16 : 20;
    v.infoSpacing = compact ? 4 : 0;
    v.captionTop = compact ? 12 : 11;
    v.captionFontSize = compact ? 10 : 12;
    v.captionSpacing = compact ? 10 : 40;
    v.initialMetricSize = compact ? 70 : 78;
    // Counts only on screens wider than 375 pt, since `configure` uses 70 up to that width.
    v.metricSize = width == W::smallPlus ? 70 : 78;
    v.tightensForSmallTitle = compact;
    return v;
}

// A variant in which only `small` is compact, and the caller gives the title tops for `small` and
// `medium`. `smallPlus` therefore gets the roomy values: an animation top of 20 and an info gap of
// 70, against -2 and 50 in `layoutFor`. `mediumPlus` has a gap of 70 here too, not 50.
StoriesCellLayout storiesTwoClassLayout(UIScreen::DeviceScreenWidth width, double smallTitleTop, double mediumTitleTop) {
    using W = UIScreen::DeviceScreenWidth;
    const bool small = width == W::small;
    StoriesCellLayout v;
    v.titleTop = small ? smallTitleTop : width == W::medium ? mediumTitleTop : 4;
    v.titleInset = small ? 8 : 24;
    v.animationTop = small ? -2 : 20;
    v.animationInset = small ? 70 : 40;
    v.compactAnimation = small;
    v.infoGap = small ? 50 : width == W::medium ? 52 : 70;
    v.infoInset = small ? 16 : 20;
    v.infoSpacing = small ? 4 : 0;
    v.captionTop = small ? 12 : 11;
    v.captionFontSize = small ? 10 : 12;
    v.captionSpacing = small ? 10 : 40;
    v.initialMetricSize = small ? 70 : 78;
    v.metricSize = 78;
    v.tightensForSmallTitle = small;
    return v;
}

}  // namespace vevizor
