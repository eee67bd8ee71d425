/*
 * Shows the tutorial's pages in a horizontally paging list and leaves the decisions to the view
 * model. Taps and the page reached by a swipe go in through its input; page contents, button
 * titles and page changes come back through its output, and a page change scrolls the list and
 * moves the dots together. The list is made on first use, its cells are sized to the full list
 * once layout has given it a frame, and the swipe's page number is worked out from that same
 * width.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationTutorial/AnimationTutorialController.hpp"

#include <cmath>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

AnimationTutorialCell::AnimationTutorialCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame), titleLabel(MediumLabel::make(styling::standard(CustomFont::StandardSize::h3))), imageView(ui::ImageView::make()) {}

void AnimationTutorialCell::setupView() {
    titleLabel->setNumberOfLines(5);
    titleLabel->textAlignment = ui::TextAlignment::center;
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->accessibilityElementsHidden = true;
    auto stack = VerticalStack::make({titleLabel, imageView});
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setLayoutMargins({0, 24, 0, 24});
    contentView()->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The label is given the height of its five allowed lines whatever the text length, so the
    // pictures start at the same height from page to page. A line height of 20 gives 100 points.
    const double lineHeight = titleLabel->font().lineHeight();
    ui::layout(titleLabel).make([lineHeight](ui::ConstraintMaker& make) { make.height.equalTo(5 * lineHeight); });
}

AnimationTutorialController::AnimationTutorialController(std::shared_ptr<AnimationTutorialViewModel> model)
    : viewModel(std::move(model)),
      skipButton(ui::Button::make()),
      closeButton(ui::Button::make()),
      nextButton(makeView<AccentButton>(L10n::Reusable::next(), UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                        UIColor::named("purpleishBlue"), 6.0)),
      pageControl(ui::PageControl::make()) {
    skipButton->setTitle(L10n::Reusable::skip());
    skipButton->setTintColor(UIColor::themed("textButtonPrimary"));
    skipButton->setTitleColor(UIColor::themed("textButtonPrimary"));
    skipButton->accessibilityIdentifier = "animations.tutorial.skip";
    closeButton->layer()->setCornerRadius(6);
    closeButton->setBackgroundColor(ui::Color::whiteColor().withAlphaComponent(0.1));
    closeButton->setTitleColor(UIColor::themed("textButtonPrimary"));
    // Stands until the view model sends a title; viewDidLoad subscribes to those.
    closeButton->setTitle(L10n::Reusable::close());
    closeButton->accessibilityIdentifier = "animations.tutorial.close";
    nextButton->accessibilityIdentifier = "animations.tutorial.next";
    // A starting value, replaced by the real number of pages when the data source delivers them.
    pageControl->setNumberOfPages(5);
    pageControl->setCurrentPage(0);
    pageControl->currentPageIndicatorTintColor = ui::Color(0.1319, 0.9527, 0.6606, 1);
    pageControl->pageIndicatorTintColor = ui::Color(0.8537, 0.8573, 0.8668, 1);
    pageControl->indicatorSize = {4, 4};
    pageControl->indicatorSpacing = 8;
    pageControl->indicatorCornerRadius = 8;
    pageControl->indicatorBorderWidth = 0;
    // 1000 is the required priority in Auto Layout: the indicator is not to be squeezed below its
    // own width.
    pageControl->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    // The dots hold the Skip button, so they are read as a container and Skip stays reachable.
    pageControl->isAccessibilityElement = false;
}

const std::shared_ptr<ui::CollectionView>& AnimationTutorialController::collectionView() {
    if (collectionView_) return collectionView_;
    collectionView_ = ui::CollectionView::make(ui::FlowLayout::make());
    auto layout = std::static_pointer_cast<ui::FlowLayout>(collectionView_->collectionViewLayout());
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    // With no gap between items, page n starts at exactly n list widths, which paging and the
    // index computed in viewDidLoad both depend on.
    layout->setMinimumLineSpacing(0);
    // Must come before the list is bound, as a cell type has to be registered before it can be
    // dequeued.
    registerCell<AnimationTutorialCell>(*collectionView_);
    collectionView_->accessibilityIdentifier = "animations.tutorial.pages";
    collectionView_->setBackgroundColor(ui::Color::clear());
    collectionView_->showsHorizontalScrollIndicator = false;
    collectionView_->isPagingEnabled = true;
    collectionView_->setClipsToBounds(false);
    // Keeps page 0 at offset 0 in right-to-left languages too, so the offset grows with the page
    // number.
    collectionView_->semanticContentAttribute = ui::SemanticContentAttribute::forceLeftToRight;
    return collectionView_;
}

void AnimationTutorialController::setupNavigationBar() {
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    auto buttons = HorizontalStack::make({closeButton, nextButton});
    buttons->setDistribution(ui::StackDistribution::fillEqually);
    buttons->setSpacing(16);
    buttons->setLayoutMarginsRelativeArrangement(true);
    buttons->setLayoutMargins({0, 16, 16, 16});
    ui::layout(nextButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    auto column = VerticalStack::make({pageControl, collectionView(), buttons});
    column->setSpacing(20);
    view()->addSubview(column);
    auto root = view();
    ui::layout(column).make([&](ui::ConstraintMaker& make) { make.edges.equalTo(root->safeAreaLayoutGuide()); });
    // Inside the page indicator, at its right end.
    pageControl->addSubview(skipButton);
    ui::layout(skipButton).make([&](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.trailing.equalToSuperview().offset(-16);
    });
}

void AnimationTutorialController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Every page fills the list.
    auto layout = std::static_pointer_cast<ui::FlowLayout>(collectionView()->collectionViewLayout());
    const auto size = collectionView()->frame().size;
    // An empty frame is skipped, as before the first real layout. The size is set just when it
    // differs, because a new item size invalidates the layout and could ask for yet another pass.
    // A list of 390 by 500 sets that once, and the next pass leaves it alone.
    if (size.width > 0 && size.height > 0 && (layout->itemSize().width != size.width || layout->itemSize().height != size.height))
        layout->setItemSize(size);
}

void AnimationTutorialController::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& out = viewModel->output;
    std::weak_ptr<ui::PageControl> weakDots = pageControl;
    ui::reactive::items<AnimationTutorialCell, AnimationTutorialCellViewModel>(
        collectionView(), typeName<AnimationTutorialCell>(),
        [](int64_t, const AnimationTutorialCellViewModel& page, AnimationTutorialCell& cell) {
            cell.titleLabel->setText(page.title);
            cell.imageView->setImage(page.image());
        })(out.dataSource.doOn({.onNext = [weakDots](const std::vector<AnimationTutorialCellViewModel>& pages) {
        // Runs as a side effect ahead of the list's own update, so one subscription feeds both the
        // dots and the pages.
        if (auto dots = weakDots.lock()) dots->setNumberOfPages(static_cast<int>(pages.size()));
    }}))
        .disposed(disposeBag);
    std::weak_ptr<ui::Button> weakClose = closeButton;
    out.closeButtonTitle
        .subscribe([weakClose](const std::string& title) {
            if (auto button = weakClose.lock()) button->setTitle(title);
        })
        .disposed(disposeBag);
    std::weak_ptr<AccentButton> weakNext = nextButton;
    out.nextButtonTitle
        .subscribe([weakNext](const std::string& title) {
            if (auto button = weakNext.lock()) button->setTitle(title);
        })
        .disposed(disposeBag);
    // The buttons do nothing by themselves here: each tap goes to the view model, and a move to
    // another page comes back through pageChange.
    ui::reactive::tap(closeButton).bind(viewModel->input.closeTap).disposed(disposeBag);
    ui::reactive::tap(nextButton).bind(viewModel->input.nextTap).disposed(disposeBag);
    ui::reactive::tap(skipButton).bind(viewModel->input.skipTap).disposed(disposeBag);
    std::weak_ptr<ui::CollectionView> weakPages = collectionView();
    out.pageChange
        .subscribe([weakPages, weakDots](const int64_t& page) {
            if (auto pages = weakPages.lock()) pages->scrollToItem(ui::IndexPath::forItem(page, 0), ui::CollectionView::centeredHorizontally, true);
            // The dots move here and not in the swipe handler, so they show the page the view
            // model has announced.
            if (auto dots = weakDots.lock()) dots->setCurrentPage(static_cast<int>(page));
        })
        .disposed(disposeBag);
    // The observer is copied out so that the callback needs neither the controller nor the view
    // model.
    auto pageIndex = viewModel->input.pageIndex;
    ui::reactive::didEndDecelerating(collectionView())
        .subscribe([weakPages, pageIndex](const rx::Unit&) {
            auto pages = weakPages.lock();
            // A list without width has no pages to count yet, and the division below would have a
            // zero divisor.
            if (!pages || pages->frame().size.width <= 0) return;
            // Rounding to the nearest page absorbs small deviations in the offset: with a width of
            // 390, an offset of 779.6 gives about 1.999 and so page 2, where cutting off the
            // fraction would give 1.
            pageIndex.onNext(static_cast<int64_t>(std::lround(pages->contentOffset().x / pages->frame().size.width)));
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
