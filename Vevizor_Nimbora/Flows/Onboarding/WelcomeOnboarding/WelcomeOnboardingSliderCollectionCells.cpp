/*
 * Builds the welcome page's cells: a title block, a trust row and a carousel of reviews that
 * advances on a timer. The base cell creates the views and the carousel's delegate, and each
 * variation's constructor then calls its setupView, which arranges the blocks and starts the
 * timer. The list of reviews supplies the item count, the cards and the number of dots. Dragging
 * stops the timer and letting go starts a new one, while reuse returns the carousel to its first
 * review.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingSliderCollectionCells.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/PageControl.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

const std::string welcomeReviewCellIdentifier = "origin";

bool welcomeOnSmallScreen() { return UIScreen::deviceScreenWidth() == UIScreen::DeviceScreenWidth::small; }

// Only the codes ar and he count as right to left; a missing code equals neither and gives false.
bool welcomeReadsRightToLeft() {
    const auto code = foundation::Locale::current().languageCode();
    return code == std::optional<std::string>("ar") || code == std::optional<std::string>("he");
}

// The comparison swaps the pair for right-to-left languages. In English the left image is
// illustrationLtrust; in Arabic true != true is false, so the left image becomes
// illustrationRtrust and the right one illustrationLtrust.
std::shared_ptr<ui::ImageView> makeWelcomeTrustImage(bool left) {
    const char* name = (left != welcomeReadsRightToLeft()) ? "illustrationLtrust" : "illustrationRtrust";
    return ui::ImageView::make(UIImage::themed(name));
}

std::shared_ptr<ui::Label> makeWelcomeLabel(const std::string& text, ui::Font font, const char* color) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(UIColor::themed(color));
    label->textAlignment = ui::TextAlignment::center;
    // Zero means no limit on lines, so long translations wrap instead of being cut.
    label->setNumberOfLines(0);
    return label;
}

// Takes the general label and holds it to one line, shrinking the text to fit. At a scale of 0.6,
// a 20 pt font can go down to 12 pt before the text is cut.
std::shared_ptr<ui::Label> makeWelcomeTrustLabel(const std::string& text, ui::Font font) {
    auto label = makeWelcomeLabel(text, std::move(font), "textPrimary");
    label->setNumberOfLines(1);
    label->setAdjustsFontSizeToFitWidth(true);
    label->minimumScaleFactor = 0.6;
    label->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
    return label;
}

std::shared_ptr<ui::CollectionView> makeWelcomeCarousel() {
    auto layout = ui::FlowLayout::make();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    // Both spacings must stay 0, because paging moves by the carousel's width. A line spacing of
    // 10 would put the third review 20 pt off its page.
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    auto view = ui::CollectionView::make(layout);
    view->isPagingEnabled = true;
    view->setBackgroundColor(ui::Color::clear());
    view->showsHorizontalScrollIndicator = false;
    // Reviews read left to right in every language.
    view->semanticContentAttribute = ui::SemanticContentAttribute::forceLeftToRight;
    view->registerCell<ui::CollectionViewCell>(welcomeReviewCellIdentifier);
    return view;
}

std::shared_ptr<ui::PageControl> makeWelcomePageControl() {
    auto control = ui::PageControl::make();
    control->indicatorSize = {4, 4};
    control->indicatorSpacing = 8;
    control->indicatorCornerRadius = 8;
    control->indicatorBorderWidth = 0;
    // Replaced in the cell's constructor by the number of reviews.
    control->setNumberOfPages(5);
    control->currentPageIndicatorTintColor = UIColor::themed("textTabbarActive");
    control->pageIndicatorTintColor = UIColor::themed("iconStepperDefault");
    return control;
}

// The order here is the order of the carousel's pages. Adding or removing an entry needs no other
// change, since the item count and the dots are both taken from the list's size.
std::vector<WelcomeOnboardingSliderCollectionCell::Review> welcomeReviews() {
    return {{"Emma", L10n::SaleScreen::helpedMeAlot()},
            {"Liam", L10n::SaleScreen::quiteInteresting()},
            {"Sofia", L10n::SaleScreen::personallyTotallyRecomended()}};
}

}  // namespace

// The carousel's data source and delegate. The cell owns it and the carousel holds it weakly, so the
// back pointer never outlives the cell.
class WelcomeOnboardingSliderCollectionCell::Carousel final : public ui::CollectionViewDataSource,
                                                             public ui::CollectionViewDelegate {
public:
    explicit Carousel(WelcomeOnboardingSliderCollectionCell& cell) : cell_(cell) {}

    int64_t numberOfItems(ui::CollectionView&, int64_t) override { return static_cast<int64_t>(cell_.reviews.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view, const foundation::IndexPath& indexPath) override {
        auto item = view.dequeueReusableCell(welcomeReviewCellIdentifier, indexPath);
        auto content = item->contentView();
        // A reused item still holds its former card, and without this step cards would pile up.
        // The loop runs over a copy because removing a subview changes the list it came from.
        for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(content->subviews())) subview->removeFromSuperview();
        // The lookup is bounds-checked, so a row beyond the reviews throws instead of reading past
        // the list.
        auto card = cell_.makeReviewCard(cell_.reviews.at(static_cast<size_t>(indexPath.item)));
        content->addSubview(card);
        ui::layout(card).make([](ui::ConstraintMaker& make) {
            (make.top + make.bottom).equalToSuperview();
            (make.left + make.right).equalToSuperview().inset(8);
        });
        return item;
    }
    std::optional<foundation::CGSize> sizeForItem(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                  const foundation::IndexPath&) override {
        // One review fills the whole carousel, which makes a page, an item and a dot the same
        // step.
        return view.frame().size;
    }
    // Stopping here keeps the timer from scrolling the carousel while the user's finger is on it.
    void scrollViewWillBeginDragging(ui::ScrollView&) override { cell_.stopReviews(); }
    // Restarts as soon as the finger lifts, whether or not the carousel is still gliding; the next
    // automatic step comes a full interval later.
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { cell_.startReviews(); }
    void scrollViewDidScroll(ui::ScrollView& view) override {
        // The width is 0 until the carousel has been laid out, and the test below avoids dividing
        // by it. At 300 pt wide, an offset of 450 gives 1.5, halfway between the second and third
        // dots.
        const double width = view.bounds().size.width;
        // The current dot follows the carousel as it moves, between reviews too.
        if (width > 0) cell_.pageControl->setProgress(view.contentOffset().x / width);
    }

private:
    WelcomeOnboardingSliderCollectionCell& cell_;
};

WelcomeOnboardingSliderCollectionCell::WelcomeOnboardingSliderCollectionCell(const foundation::CGRect& frame,
                                                                             std::string cardColor)
    : BaseCollectionCell(frame),
      title(makeWelcomeLabel(L10n::Onboarding::welcome(), ui::Font::systemFont(34, ui::FontWeight::bold),
                             "textOnboardingTitle")),
      subtitle(makeWelcomeLabel(L10n::Onboarding::toYourReliableCleaningApp(), ui::Font::systemFont(16),
                                "textOnboardingSubtitle")),
      trustedLeftImageView(makeWelcomeTrustImage(true)),
      trustedRightImageView(makeWelcomeTrustImage(false)),
      trustedTitle(makeWelcomeTrustLabel(L10n::Onboarding::trustedBy(),
                                         ui::Font::systemFont(welcomeOnSmallScreen() ? 14 : 20, ui::FontWeight::medium))),
      trustedSubtitle(makeWelcomeTrustLabel(L10n::Onboarding::_3MUsers(),
                                            ui::Font::systemFont(welcomeOnSmallScreen() ? 20 : 32, ui::FontWeight::bold))),
      collectionView(makeWelcomeCarousel()),
      pageControl(makeWelcomePageControl()),
      reviews(welcomeReviews()),
      cardColor_(std::move(cardColor)),
      carousel_(std::make_shared<Carousel>(*this)) {
    // The reviews are already filled in by the initialiser list, so the data source can answer as
    // soon as it is set.
    collectionView->setDataSource(carousel_);
    collectionView->setDelegate(carousel_);
    pageControl->setNumberOfPages(static_cast<int>(reviews.size()));
}

// A repeating timer goes on firing until it is invalidated, even after the cell is gone.
WelcomeOnboardingSliderCollectionCell::~WelcomeOnboardingSliderCollectionCell() { stopReviews(); }

// Any running timer is stopped first, so at most one exists however often this is called: from
// setup, from reuse and at the end of a drag. Without that, the carousel would advance several
// times per interval.
void WelcomeOnboardingSliderCollectionCell::startReviews() {
    stopReviews();
    std::weak_ptr<Carousel> weak = carousel_;
    WelcomeOnboardingSliderCollectionCell* cell = this;
    // The carousel lives exactly as long as the cell, so a live carousel means a live cell.
    timer_ = foundation::Timer::scheduledTimer(reviewInterval, true, [weak, cell](const std::shared_ptr<foundation::Timer>&) {
        if (weak.lock()) cell->scrollToNextItem();
    });
}

// May be called with no timer running, or twice in a row; the pointer is cleared so that the
// second call does nothing.
void WelcomeOnboardingSliderCollectionCell::stopReviews() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void WelcomeOnboardingSliderCollectionCell::scrollToNextItem() {
    const int64_t count = collectionView->numberOfItems(0);
    // With no items the step below would settle on index 0 and ask the carousel to scroll to an
    // item that does not exist.
    if (count == 0) return;
    // Wraps after the last review: with three of them the index runs 0, 1, 2, 0.
    currentIndex_ = currentIndex_ < count - 1 ? currentIndex_ + 1 : 0;
    // The scroll is animated, so the dots move along through the scroll callback and need no
    // update here.
    collectionView->scrollToItem(foundation::IndexPath(currentIndex_, 0), ui::CollectionView::centeredHorizontally, true);
}

// The index, the offset and the dots describe the same position and are reset together; resetting
// only some would make the next automatic step jump from the wrong review. The timer restarts, so
// the first review gets a full interval.
void WelcomeOnboardingSliderCollectionCell::prepareForReuse() {
    BaseCollectionCell::prepareForReuse();
    currentIndex_ = 0;
    collectionView->setContentOffset({0, 0});
    pageControl->setCurrentPage(0);
    startReviews();
}

// Pins the title block to the top at 80 percent of the content's width, 312 pt on a 390 pt cell.
// Its height follows the text, so callers use the returned block's bottom edge to place what comes
// below.
std::shared_ptr<VerticalStack> WelcomeOnboardingSliderCollectionCell::layoutTitleBlock() {
    auto block = VerticalStack::make({title, subtitle});
    block->setSpacing(8);
    contentView()->addSubview(block);
    ui::layout(block).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.centerX.equalToSuperview();
        make.width.equalToSuperview().multipliedBy(0.8);
    });
    return block;
}

// Stacks the trust row over the reviews with the given spacing between them. The result belongs to
// no superview yet: the caller must add it before constraining its edges.
std::shared_ptr<VerticalStack> WelcomeOnboardingSliderCollectionCell::makeLowerBlock(double spacing) {
    auto titles = VerticalStack::make({trustedTitle, trustedSubtitle});
    titles->setSpacing(8);
    titles->setAlignment(ui::StackAlignment::center);
    auto trustRow = HorizontalStack::make({trustedLeftImageView, titles, trustedRightImageView});
    trustRow->setSpacing(4);
    trustRow->setAlignment(ui::StackAlignment::center);
    auto reviewBlock = VerticalStack::make({collectionView, pageControl});
    reviewBlock->setSpacing(4);
    // A collection view has no height of its own to offer the stack, so it needs a fixed one.
    ui::layout(collectionView).make([](ui::ConstraintMaker& make) { make.height.equalTo(100); });
    ui::layout(pageControl).make([](ui::ConstraintMaker& make) { make.height.equalTo(20); });
    auto lower = VerticalStack::make({trustRow, reviewBlock});
    lower->setSpacing(spacing);
    lower->setAlignment(ui::StackAlignment::center);
    // Centre alignment does not stretch the stack's children, and the carousel brings no width of
    // its own, so the review block is tied to the full width. This must follow the creation of the
    // lower stack, which is the superview meant here.
    ui::layout(reviewBlock).make([](ui::ConstraintMaker& make) { make.width.equalToSuperview(); });
    return lower;
}

// Makes a new card on each call, with the stars and the name in a header above the text, coloured
// by the theme name the variation passed to the constructor.
std::shared_ptr<ui::View> WelcomeOnboardingSliderCollectionCell::makeReviewCard(const Review& review) const {
    auto stars = ui::ImageView::make(UIImage::themed("illustrationFiveStars"));
    stars->contentMode = ui::ContentMode::scaleAspectFit;
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        // Priority 1000 is the required level, so the stars neither stretch nor shrink on either
        // axis and a long name has to give way.
        stars->setContentHuggingPriority(1000, axis);
        stars->setContentCompressionResistancePriority(1000, axis);
    }
    auto name = BoldLabel::make(CustomFont::FontSize::custom(14));
    name->setFont(ui::Font::systemFont(14, ui::FontWeight::bold));
    name->setText(review.name);
    auto header = HorizontalStack::make({stars, name});
    header->setSpacing(24);
    header->setDistribution(ui::StackDistribution::equalSpacing);
    header->setAlignment(ui::StackAlignment::center);
    auto text = SystemLabel::make(CustomFont::FontSize::custom(14));
    text->setFont(ui::Font::systemFont(14));
    text->setNumberOfLines(0);
    text->setText(review.text);
    auto container = ui::View::make();
    container->setBackgroundColor(UIColor::themed(cardColor_));
    container->layer()->setCornerRadius(16);
    container->addSubview(header);
    container->addSubview(text);
    ui::layout(header).make([&](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview().inset(16);
        // The name alone sets the header's height; the stars are centred on it.
        make.height.equalTo(name);
    });
    // The text is pinned on all sides and takes the height the header leaves. In the 100 pt
    // carousel, two insets of 16 and the gap of 4 leave 64 pt for header and text together.
    ui::layout(text).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(header->bottomAnchor()).offset(4);
        (make.bottom + make.leading + make.trailing).equalToSuperview().inset(16);
    });
    return container;
}

// First variation -----------------------------------------------------------------------------------

WelcomeFirstVariationOnboardingSliderCollectionCell::WelcomeFirstVariationOnboardingSliderCollectionCell(
    const foundation::CGRect& frame)
    : WelcomeOnboardingSliderCollectionCell(frame, "backgroundOpacity50") {
    // Called from here because a virtual call in the base constructor would not reach this class's
    // override.
    setupView();
}

void WelcomeFirstVariationOnboardingSliderCollectionCell::setupView() {
    auto titleBlock = layoutTitleBlock();
    auto lower = makeLowerBlock(welcomeOnSmallScreen() ? 8 : 32);
    contentView()->addSubview(lower);
    ui::layout(lower).make([&](ui::ConstraintMaker& make) {
        // The lower block hangs from the bottom edge, so spare height collects between the two
        // blocks; 8 pt is the least they keep apart.
        make.top.greaterThanOrEqualTo(titleBlock->bottomAnchor()).offset(8);
        (make.bottom + make.leading + make.trailing).equalToSuperview();
    });
    startReviews();
}

// Second variation ----------------------------------------------------------------------------------

WelcomeSecondVariationOnboardingSliderCollectionCell::WelcomeSecondVariationOnboardingSliderCollectionCell(
    const foundation::CGRect& frame)
    : WelcomeOnboardingSliderCollectionCell(frame, "backgroundBottomSheetCard"),
      secureStackView(HorizontalStack::make()),
      secureImageView(ui::ImageView::make(
          UIImage::named("icon16PxNoPaymentNow")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal))),
      secureLabel(makeWelcomeLabel(L10n::Onboarding::privacyProtectionEnabled(),
                                   ui::Font::systemFont(welcomeOnSmallScreen() ? 12 : 16, ui::FontWeight::bold),
                                   "textTabbarActive")),
      bottomTitle(makeWelcomeLabel(L10n::Onboarding::weNeverStoreYourFiles(),
                                   ui::Font::systemFont(welcomeOnSmallScreen() ? 12 : 14, ui::FontWeight::medium),
                                   "textPrimary")) {
    secureStackView->setSpacing(8);
    // The row starts hidden but still takes part in the layout, because it is a plain subview of
    // the content view and not an arranged one. Its 20 pt icon and the two gaps of 8 keep at least
    // 36 pt between the container and the bottom title.
    secureStackView->setHidden(true);
    // Undoes the unlimited line count that makeWelcomeLabel sets.
    secureLabel->setNumberOfLines(1);
    setupView();
}

// Builds one vertical chain: title block, container, secure row, bottom title, bottom edge. The
// container has no height of its own and takes whatever the others leave, and the lower block is
// centred inside it.
void WelcomeSecondVariationOnboardingSliderCollectionCell::setupView() {
    const bool small = welcomeOnSmallScreen();
    auto titleBlock = layoutTitleBlock();
    auto container = ui::View::make();
    contentView()->addSubview(container);
    // Only the top and sides are set here; the bottom follows from the secure row's top constraint
    // further down, so removing that row would leave the container's height open.
    ui::layout(container).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(titleBlock->bottomAnchor()).offset(8);
        (make.leading + make.trailing).equalToSuperview();
    });
    auto lower = makeLowerBlock(small ? 8 : 60);
    container->addSubview(lower);
    ui::layout(lower).make([&](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        (make.leading + make.trailing).equalToSuperview();
        // On small screens the block is held to 95 percent of the container: in one 300 pt high it
        // gets 285 pt, with 7.5 pt free above and below. On other screens its content decides the
        // height.
        if (small) make.height.equalToSuperview().multipliedBy(0.95);
    });
    secureStackView->addArrangedSubview(secureImageView);
    secureStackView->addArrangedSubview(secureLabel);
    ui::layout(secureImageView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{20, 20}); });
    contentView()->addSubview(secureStackView);
    ui::layout(secureStackView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(container->bottomAnchor()).offset(8);
        make.centerX.equalToSuperview();
    });
    contentView()->addSubview(bottomTitle);
    ui::layout(bottomTitle).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(secureStackView->bottomAnchor()).offset(8);
        (make.bottom + make.leading + make.trailing).equalToSuperview();
    });
    // Started last, once the carousel is in the cell's view tree.
    startReviews();
}

}  // namespace vevizor
