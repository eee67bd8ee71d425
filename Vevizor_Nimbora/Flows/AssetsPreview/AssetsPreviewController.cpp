/*
 * Shows one list of tiles twice, as full-width pages and as a thumbnail strip, and keeps the two
 * in step. The view model holds the list and the focus. A swipe or thumbnail tap reaches the
 * delegate, then the controller, which scrolls the strips itself and afterwards reports the index
 * path; the model answers with the position text alone. The model's scroll index serves the
 * opening position: the pager takes it in viewDidLoad, the strip in the first layout pass.
 */
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewController.hpp"

#include <cmath>

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/LivePhotoView.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/PanZoomImageView.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

using foundation::CGSize;
using foundation::IndexPath;
using Presentation = CleanAssetsPreviewCell::PresentationType;

namespace {

// The pager needs zero insets and gaps, so that page n starts at exactly n widths. With 12-point
// gaps in a 390-point pager, page 20 would start at 8040 instead of 7800, and the paging stops
// would cut across pages.
std::shared_ptr<ui::CollectionView> makeStrip(bool paging) {
    auto layout = ui::FlowLayout::make();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    if (paging) {
        layout->setSectionInset({});
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
    } else {
        layout->setSectionInset(ui::EdgeInsets{0, 12, 0, 0});
        layout->setMinimumInteritemSpacing(12);
    }
    auto view = ui::CollectionView::make(layout);
    // Keeps item 0 at offset 0 in right-to-left languages too; currentPageIndex divides the offset
    // by the width and relies on it.
    view->semanticContentAttribute = ui::SemanticContentAttribute::forceLeftToRight;
    view->showsHorizontalScrollIndicator = false;
    view->showsVerticalScrollIndicator = false;
    view->setBackgroundColor(ColorAsset("dark").color());
    view->isPagingEnabled = paging;
    // bindPages dequeues this cell type from both strips, and dequeuing needs it registered first.
    registerCell<CleanAssetsPreviewCell>(*view);
    return view;
}

}  // namespace

// The collection views' delegate: sizes, the pager settling, thumbnail taps and page display.
class AssetsPreviewController::Delegate final : public ui::CollectionViewDelegate {
public:
    explicit Delegate(AssetsPreviewController& owner) : owner_(owner) {}

    // A page is as large as the pager itself. A thumbnail is a square of 70% of the strip's
    // height, so a 100-point strip gives 70 by 70.
    std::optional<CGSize> sizeForItem(ui::CollectionView& view, ui::CollectionViewLayout&, const IndexPath&) override {
        if (&view == owner_.pagingCollectionView.get()) return view.frame().size;
        const double side = 0.7 * view.frame().size.height;
        return CGSize{side, side};
    }
    // Sent when a user's swipe comes to rest, not after scrollToItem, so the scrolls made by the
    // controller do not report a focus back and start a loop.
    void scrollViewDidEndDecelerating(ui::ScrollView& view) override {
        if (&view == owner_.pagingCollectionView.get()) owner_.pagerDidSettle();
    }
    void didSelectItem(ui::CollectionView& view, const IndexPath& indexPath) override {
        if (&view == owner_.previewsCollectionView.get()) owner_.thumbnailSelected(indexPath);
    }
    // A page coming on screen hints its live photo's motion; a still has none loaded and plays nothing.
    void willDisplayCell(ui::CollectionView& view, ui::CollectionViewCell& cell, const IndexPath&) override {
        if (&view != owner_.pagingCollectionView.get()) return;
        if (auto* page = dynamic_cast<CleanAssetsPreviewCell*>(&cell))
            page->panZoomImageView->livePhotoView->startPlayback(ui::LivePhotoViewPlaybackStyle::hint);
    }

private:
    AssetsPreviewController& owner_;  // owns this delegate
};

// The parameter hides the member of the same name and is empty once moved from, so the body must
// not use it. The delegate gets *this during construction, which works because it just stores the
// reference.
AssetsPreviewController::AssetsPreviewController(std::shared_ptr<AssetsPreviewViewModel> viewModel)
    : viewModel(std::move(viewModel)),
      pagingCollectionView(makeStrip(true)),
      previewsCollectionView(makeStrip(false)),
      detailLabel(std::make_shared<SystemLabel>(CustomFont::FontSize::standard(CustomFont::StandardSize::h11))),
      doneButton(ui::BarButtonItem::withTitle(L10n::Reusable::done(), ui::BarButtonItem::Style::done)),
      delegate_(std::make_shared<Delegate>(*this)) {
    pagingCollectionView->accessibilityIdentifier = "assetsPreview.pages";
    previewsCollectionView->accessibilityIdentifier = "assetsPreview.thumbnails";
    detailLabel->accessibilityIdentifier = "assetsPreview.position";
    detailLabel->textAlignment = ui::TextAlignment::center;
    detailLabel->setTextColor(ui::Color::whiteColor());
    // Stands until the view model's first position arrives through the subscription in
    // viewDidLoad.
    detailLabel->setText("1/5");
    doneButton->accessibilityIdentifier = "assetsPreview.done";
}

AssetsPreviewController::~AssetsPreviewController() = default;

// Builds the whole layout besides the bar. The three views are added before their constraints,
// which refer to the superview and to each other.
void AssetsPreviewController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    ui::ViewController::setTitle(L10n::Animations::Preview::title());
    doneButton->setTitleTextAttributes({.foregroundColor = UIColor::themed("buttonBackgroundPrimaryActive")}, ui::stateNormal);
    navigationItem()->setRightBarButtonItem(doneButton);
    pagingCollectionView->setDelegate(delegate_);
    previewsCollectionView->setDelegate(delegate_);
    view()->addSubview(pagingCollectionView);
    view()->addSubview(detailLabel);
    view()->addSubview(previewsCollectionView);
    // Read once as a plain number: an 800-point view gives a 560-point pager. The thumbnail strip
    // has no height of its own and takes what remains between the label and the safe area's
    // bottom.
    const double pagerHeight = 0.7 * view()->frame().size.height;
    ui::layout(pagingCollectionView).make([this, pagerHeight](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide());
        (make.leading + make.trailing).equalToSuperview();
        make.height.equalTo(pagerHeight);
    });
    ui::layout(detailLabel).make([this](ui::ConstraintMaker& make) {
        make.top.equalTo(pagingCollectionView->bottomAnchor()).offset(8);
        (make.leading + make.trailing).equalToSuperview();
    });
    ui::layout(previewsCollectionView).make([this](ui::ConstraintMaker& make) {
        make.top.equalTo(detailLabel->bottomAnchor());
        (make.leading + make.trailing).equalToSuperview();
        make.bottom.equalTo(view()->safeAreaLayoutGuide());
    });
}

void AssetsPreviewController::viewDidLoad() {
    ViewController::viewDidLoad();
    bindBackButton(*viewModel, true);
    // Must come before the scroll subscription below: scrollToIndex replays its last value on
    // subscribing, and the pager needs its items by then.
    bindPages();
    // The subscription lives in this controller's own disposeBag, so a strong capture would keep
    // the controller alive through itself.
    std::weak_ptr<AssetsPreviewController> weak = weakAs<AssetsPreviewController>();
    viewModel->output().scrollToIndex
        .subscribe([weak](int index) {
            auto self = weak.lock();
            if (!self) return;
            // The replayed index can arrive before the first layout pass; without this the pages
            // have no positions yet to scroll to.
            self->pagingCollectionView->layoutIfNeeded();
            self->pagingCollectionView->scrollToItem(IndexPath(index, 0), ui::CollectionView::centeredHorizontally, false);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::Label> label = detailLabel;
    viewModel->output().currentPage
        .subscribe([label](const std::string& text) {
            if (auto l = label.lock()) l->setText(text);
        })
        .disposed(disposeBag);
    // Captures a copy of the input alone, so the button does not hold the controller.
    doneButton->action = [done = viewModel->input().onDoneTap] { done.onNext({}); };
}

// Binds the same tiles to both strips through two data sources that differ in how they configure
// the cell.
void AssetsPreviewController::bindPages() {
    using DataSource = ui::reactive::CollectionViewSectionedReloadDataSource<rx::SectionModel<std::string, AssetsPreviewViewModel::Tile>>;
    auto makeDataSource = [this](bool pages) {
        // Held weakly because the closure lives on in the collection view's data source.
        std::weak_ptr<AssetsPreviewViewModel> model = viewModel;
        return std::make_shared<DataSource>([model, pages](DataSource&, ui::CollectionView& view, const IndexPath& path,
                                                           const AssetsPreviewViewModel::Tile& tile) {
            auto cell = dequeueReusableCell<CleanAssetsPreviewCell>(view, IndexPath(path.item, 0));
            if (pages) {
                // A page asks for its image in pixels: a 390 by 560 pager at scale 3 requests 1170
                // by 1680. The thumbnail branch passes the strip's frame in points.
                const double scale = ui::Screen::main().scale();
                const auto size = view.frame().size;
                cell->configure(tile, Presentation::page(tile->sectionType() == CleanAssetsSectionItem::livePhotos),
                                CGSize{size.width * scale, size.height * scale});
            } else {
                cell->configure(tile, Presentation::preview, view.frame().size);
            }
            if (auto self = model.lock()) {
                // Goes into the cell's bag rather than the screen's, as the cell serves other
                // tiles over time. The tile is captured by value, so a tap reports the one this
                // call configured, as the base type the input takes.
                ui::reactive::tap(cell->checkBoxButton)
                    .map([tile](const rx::Unit&) -> std::shared_ptr<CleanAssetsItemModel> { return tile; })
                    .bind(self->input().onToggleCellSelection)
                    .disposed(cell->disposeBag);
            }
            return cell;
        });
    };
    // All tiles sit in one section, which is why index paths here are built with section 0.
    auto sections = viewModel->output().dataSource.asObservable().map([](const std::vector<AssetsPreviewViewModel::Tile>& tiles) {
        return std::vector<rx::SectionModel<std::string, AssetsPreviewViewModel::Tile>>{{std::string(), tiles}};
    });
    ui::reactive::items(pagingCollectionView, makeDataSource(true))(sections).disposed(disposeBag);
    ui::reactive::items(previewsCollectionView, makeDataSource(false))(sections).disposed(disposeBag);
}

void AssetsPreviewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    viewModel->onView().onNext({});
}

// Layout passes repeat, so the flag lets just the first one through; it is true until then. The
// strip waits for this moment because its thumbnail size comes from its laid-out height. Later
// passes must not pull the strip back from where the user scrolled it.
void AssetsPreviewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (!isNotInitialScrolledToItem_) return;
    isNotInitialScrolledToItem_ = false;
    std::weak_ptr<ui::CollectionView> strip = previewsCollectionView;
    // The replayed opening index normally comes at once; take(1) ends the subscription after it.
    viewModel->output().scrollToIndex.take(1)
        .subscribe([strip](int index) {
            if (auto view = strip.lock()) view->scrollToItem(IndexPath(index, 0), ui::CollectionView::centeredHorizontally, false);
        })
        .disposed(disposeBag);
}

// With a width of 390, an offset of 780 gives page 2 and 600 (1.54) also gives 2. Before layout
// the width is 0, and page 0 is returned instead of dividing by it.
int64_t AssetsPreviewController::currentPageIndex() const {
    const double width = pagingCollectionView->frame().size.width;
    if (width <= 0) return 0;
    return static_cast<int64_t>(std::round(pagingCollectionView->contentOffset().x / width));
}

// Brings the strip to the page reached by a swipe, then reports it. The pager is already in place,
// so it is left alone.
void AssetsPreviewController::pagerDidSettle() {
    const IndexPath page(currentPageIndex(), 0);
    previewsCollectionView->scrollToItem(page, ui::CollectionView::centeredHorizontally | ui::CollectionView::centeredVertically, true);
    viewModel->input().onPreviewCellFocus.onNext(page);
}

void AssetsPreviewController::thumbnailSelected(const IndexPath& indexPath) {
    previewsCollectionView->scrollToItem(indexPath, ui::CollectionView::centeredHorizontally | ui::CollectionView::centeredVertically, true);
    // A page fills the pager: centring it across is the jump to it.
    pagingCollectionView->scrollToItem(indexPath, ui::CollectionView::centeredHorizontally, false);
    // Besides moving the focus, this input feeds the tap analytics through cellTapPhotoType, which
    // is why swipes use a separate one.
    viewModel->input().onCellTap.onNext(indexPath);
}

}  // namespace vevizor
