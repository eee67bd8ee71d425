/*
 * Shows the vault's pictures and videos as a grid with a lock button, an add button, an empty
 * state and a selection toolbar. Control goes one way round: taps are pushed into the view model's
 * inputs, and its output streams change the views, so the screen does not decide by itself what a
 * tap leads to. Each list of cell models becomes a snapshot for the grid's data source, which
 * configures a cell per model, and the cell then follows that model's own streams. The views and
 * their bottom constraints have to be built before a bottom inset arrives, because the inset
 * handler changes those constraints. The toolbar's opacity doubles as the sign that selection is
 * on.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageController.hpp"

#include <cmath>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageCache.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/ImageLoader.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionItem.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

constexpr const char* cellIdentifier = "SecretAssetCell";
constexpr double spacing = 8;
constexpr double inset = 16;

// A quarter of what is left after both side insets and four spacings, though a row of four has
// three gaps; the spare 8 points keep rounding from pushing the fourth tile to the next line. For
// a width of 390 this is (390 - 32 - 32) * 0.25 = 81.5, and the row takes 4 * 81.5 + 3 * 8 + 32 =
// 382.
double cellSide(double gridWidth) { return (gridWidth - 4 * spacing - 2 * inset) * 0.25; }

// The grid's flow: each line starts at the section's leading inset with the item spacing between
// its items, as four to a row are laid out, instead of spreading a short line's items to both edges.
class VaultGridLayout final : public ui::FlowLayout {
public:
    // Both this and the single-item query go through align, so an item gets the same frame
    // whichever way the grid asks for it. Headers and other non-cell elements keep the flow's
    // frames.
    std::vector<std::shared_ptr<ui::CollectionViewLayoutAttributes>> layoutAttributesForElements(const foundation::CGRect& rect) override {
        auto elements = FlowLayout::layoutAttributesForElements(rect);
        for (const auto& element : elements)
            if (element->representedElementCategory() == ui::ElementCategory::cell) align(*element);
        return elements;
    }
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForItem(const ui::IndexPath& path) override {
        auto item = FlowLayout::layoutAttributesForItem(path);
        if (item) align(*item);
        return item;
    }
    std::string description() const override { return "VaultGridLayout"; }

private:
    // Items of a line share their centre line; the flow's own frames give each item's width.
    void align(ui::CollectionViewLayoutAttributes& item) {
        // Finds the first item of this item's line, then adds up widths and spacings from the left
        // inset. With 81.5-point tiles, item 5 has item 4 as its line's first, so its x is 16 +
        // 81.5 + 8 = 105.5. Just x changes; the line and the size stay the flow's.
        const auto path = item.indexPath();
        const double line = item.frame().midY();
        int64_t first = path.item;
        while (first > 0) {
            // The qualified call reads the flow's own frame. Going through the override would call
            // align again for each earlier item. Centres are compared with a small tolerance
            // because they are computed floating-point values, and the walk ends at item 0 or at
            // the first item on another line.
            auto before = FlowLayout::layoutAttributesForItem(ui::IndexPath(first - 1, path.section));
            if (!before || std::fabs(before->frame().midY() - line) > 1e-6) break;
            --first;
        }
        // An item that is first on its line skips the loop and lands exactly on the left inset.
        double x = sectionInset().left;
        for (int64_t i = first; i < path.item; ++i)
            x += FlowLayout::layoutAttributesForItem(ui::IndexPath(i, path.section))->frame().width() + minimumInteritemSpacing();
        const auto frame = item.frame();
        item.setFrame(foundation::CGRect(x, frame.minY(), frame.width(), frame.height()));
    }
};

}  // namespace

// ---- SecretAssetCell ----

SecretAssetCell::SecretAssetCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      imageView(ui::ImageView::make()),
      checkboxButton(ui::Button::make()),
      videoDurationContainerView(ui::View::make()),
      videoDurationLabel(ui::Label::make()) {
    setupView();
}

// Runs once per cell, from the constructor. Views are put into the hierarchy before their
// constraints are made, since these refer to the superview.
void SecretAssetCell::setupView() {
    accessibilityIdentifier = "secretAsset";
    imageView->contentMode = ui::ContentMode::scaleAspectFill;
    imageView->setClipsToBounds(true);
    imageView->setBackgroundColor(UIColor::named("darkTwo"));
    checkboxButton->setImage(UIImage::themed("icon24PxCheckboxSecretFolderDefault"), ui::stateNormal);
    checkboxButton->setImage(UIImage::themed("icon24PxCheckboxSecretFolderSelected"), ui::stateSelected);
    checkboxButton->setHidden(true);
    // The check box is a display of state. Touches pass through it to the cell, so a tap on it
    // counts as a tap on the tile and reaches the view model as a selected index path.
    checkboxButton->setUserInteractionEnabled(false);
    checkboxButton->accessibilityIdentifier = "secretAsset.select";
    setCheckBoxAccessibility(*checkboxButton, false);
    videoDurationContainerView->setBackgroundColor(ui::Color(0, 0, 0, 0.5));
    // The badge stays transparent until a duration text arrives, so photos and videos of unknown
    // length show no empty bar.
    videoDurationContainerView->layer()->setOpacity(0);
    videoDurationLabel->setFont(ui::Font::systemFont(14));
    videoDurationLabel->setTextColor(ui::Color::whiteColor());
    contentView()->addSubview(imageView);
    contentView()->addSubview(checkboxButton);
    imageView->addSubview(videoDurationContainerView);
    videoDurationContainerView->addSubview(videoDurationLabel);
    layer()->setCornerRadius(16);
    setClipsToBounds(true);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(checkboxButton).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(6);
        make.trailing.equalToSuperview().offset(-6);
    });
    // There is no top constraint: the bar's height comes from the label plus 4 points above and
    // below. Dropping either of the label's vertical offsets would leave the height undefined.
    ui::layout(videoDurationContainerView).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.bottom).equalToSuperview();
    });
    ui::layout(videoDurationLabel).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(4);
        make.bottom.equalToSuperview().offset(-4);
        make.trailing.equalToSuperview().offset(-4);
    });
}

// A model without a readable file emits no image URL, and one without a known length emits no
// duration, so nothing later would replace the previous item's picture or badge. The check box
// needs no reset here because configure sets it from the new model.
void SecretAssetCell::prepareForReuse() {
    BaseCollectionCell::prepareForReuse();
    imageView->setImage(nullptr);
    videoDurationContainerView->layer()->setOpacity(0);
}

// Ties the cell to one model. The imageSize is in pixels, not points, as the caller has already
// multiplied by the screen's scale.
void SecretAssetCell::configure(const std::shared_ptr<SecretAssetCellViewModel>& model, foundation::CGSize imageSize) {
    auto checkbox = checkboxButton;
    // This stream is backed by a BehaviorSubject, so the current value arrives on subscribing and
    // a reused cell is corrected at once.
    model->output.isCheckboxHidden.subscribe([checkbox](const bool& hidden) { checkbox->setHidden(hidden); }).disposed(disposeBag);
    // Read out as every check box is: "Select", and whether it is selected; a reused cell starts
    // from its new model's state.
    checkbox->setSelected(model->isSelected);
    setCheckBoxAccessibility(*checkbox, model->isSelected);
    // The selection subject replays its last value but has none until the first is emitted, which
    // is why the plain flag is applied beforehand.
    model->output.isSelected
        .subscribe([checkbox](const bool& selected) {
            checkbox->setSelected(selected);
            setCheckBoxAccessibility(*checkbox, selected);
        })
        .disposed(disposeBag);
    auto label = videoDurationLabel;
    auto badge = videoDurationContainerView;
    // The text was emitted in the model's constructor, before a cell could subscribe; the
    // one-value replay delivers it here. The async scheduler puts the fade in a later turn of the
    // main loop, after configure has returned.
    model->output.videoDuration.observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([label, badge](const std::string& text) {
            ui::View::animate(0.3, [badge] { badge->layer()->setOpacity(1); });
            label->setText(text);
        })
        .disposed(disposeBag);
    // Read out as a tile is: its kind and the day the original was taken.
    const auto kind = model->mediaType.isVideo() ? CleanAssetsSectionItem::videos : CleanAssetsSectionItem::allKindOfImages;
    // Without a file date the label falls back to the bare kind, so the tile is still announced.
    accessibilityLabel = model->date ? cleanAssetsTexts::tileAccessibilityLabel(kind, *model->date)
                                        : (model->mediaType.isVideo() ? "Video" : "Photo");
    // The stream gives one URL or completes empty. Captured weakly, the image view is not kept
    // alive by the subscription.
    std::weak_ptr<ui::ImageView> weakImage = imageView;
    model->output.imageURL
        .subscribe([weakImage, imageSize](const foundation::URL& url) {
            auto image = weakImage.lock();
            if (!image) return;
            ui::ImageLoadOptions options;
            // Decoding to tile size keeps full-resolution pictures out of memory, which matters as
            // the memory cache is the one in use here.
            options.downsampleSize = imageSize;
            options.fadeDuration = 0.3;
            // The disk cache under Caches would keep the vault's pictures in the clear outside its
            // folder, and after an item is deleted: the thumbnails stay in memory.
            options.memoryCacheOnly = true;
            ui::ImageLoader::setImage(*image, url, nullptr, options);
        })
        .disposed(disposeBag);
}

// ---- SecretStorageController ----

void SecretStorageController::removePicturesEarlierBuildsCached(foundation::UserDefaults& defaults) {
    // The stored flag makes this a one-time step. It is written after the clearing call, so a run
    // that ends before that point clears again next time.
    if (defaults.boolForKey(removedCachedPicturesKey)) return;
    ui::ImageCache::shared().clearDiskCache();
    defaults.set(foundation::Value(true), removedCachedPicturesKey);
}

// The grid's layout is later fetched back and cast to FlowLayout without a check, so a replacement
// has to derive from that class too.
SecretStorageController::SecretStorageController(std::shared_ptr<SecretStorageViewModel> model)
    : viewModel(std::move(model)),
      lockButton(ui::Button::make()),
      addMediaButton(makeView<AccentButton>(L10n::SecretStorage::addMedia(), UIColor::named("white"),
                                            UIColor::named("lightishBlueTwo"), UIColor::named("purpleishBlue"), 16.0)),
      emptyStateStackView(VerticalStack::make()),
      toolbarView(makeView<ToolbarView>(false)),
      collectionView(ui::CollectionView::make(std::make_shared<VaultGridLayout>())),
      noAccessEmptyStateView(NoPhotoAccessEmptyStateView::make()) {}

std::shared_ptr<ui::Layer> SecretStorageController::gridLayer() const { return collectionView->layer(); }

// Builds the whole screen, not just the bar. It also creates the two bottom constraints that
// applyBottomInset dereferences, so it has to run before the first inset is received.
void SecretStorageController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    lockButton->setImage(UIImage::themed("icon24PxOpenedLock"));
    lockButton->accessibilityIdentifier = "secretStorage.lock";
    selectButton->setTitle(L10n::Reusable::select());
    selectButton->accessibilityIdentifier = "secretStorage.select";
    selectButton->setBackgroundColor(ui::Color(1, 1, 1, 0.1));
    selectButton->setTitleColor(ui::Color::whiteColor(), ui::stateNormal);
    if (auto label = selectButton->titleLabel()) label->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    selectButton->contentEdgeInsets = {4, 8, 4, 8};
    // Priority 1000 is a required constraint: when the bar is narrow the title gives way, not the
    // buttons. The cast gives both list elements the same pointer type.
    for (const auto& button : {lockButton, std::static_pointer_cast<ui::Button>(selectButton)})
        button->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    // Selection starts off. viewWillDisappear reads this opacity to tell whether a selection is in
    // progress, so it must not be raised for other reasons.
    toolbarView->layer()->setOpacity(0);
    ui::ViewController::setTitle(L10n::SecretStorage::title());
    auto right = HorizontalStack::make({lockButton, selectButton});
    right->setSpacing(12);
    navigationItem()->rightBarButtonItems = {ui::BarButtonItem::withCustomView(right)};

    auto empty = std::static_pointer_cast<VerticalStack>(emptyStateStackView);
    auto illustration = ui::ImageView::make();
    illustration->setImage(UIImage::themed("illustrationEmptyGallery"));
    illustration->contentMode = ui::ContentMode::scaleAspectFit;
    auto emptyText = ui::Label::make();
    emptyText->setText(L10n::SecretStorage::oopsNoPhotos());
    emptyText->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    emptyText->textAlignment = ui::TextAlignment::center;
    emptyText->setNumberOfLines(0);
    emptyText->setTextColor(UIColor::themed("textRestorePurchasePrivacy"));
    empty->addArrangedSubview(illustration);
    empty->addArrangedSubview(emptyText);
    // Hidden until the first list is known, so a filled vault does not flash the empty message on
    // opening.
    empty->setHidden(true);

    addMediaButton->contentEdgeInsets.left = 16;
    addMediaButton->contentEdgeInsets.right = 16;

    collectionView->accessibilityIdentifier = "secretStorage.grid";
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->showsVerticalScrollIndicator = false;
    collectionView->setClipsToBounds(true);
    collectionView->registerCell<SecretAssetCell>(cellIdentifier);
    // Taken from the screen's width, and worked out the same way in bind for the thumbnail size;
    // change both together or pictures will not match their tiles.
    const double side = cellSide(ui::Screen::main().bounds().size.width);
    auto layout = std::static_pointer_cast<ui::FlowLayout>(collectionView->collectionViewLayout());
    layout->setItemSize({side, side});
    layout->setMinimumInteritemSpacing(spacing);
    layout->setMinimumLineSpacing(spacing);
    // The bottom 96 is a starting value that lets the last row scroll clear of the add button: a
    // button at its minimum height of 48, plus 48. viewWillLayoutSubviews replaces it once the
    // real height is known.
    layout->setSectionInset({inset, inset, 48 + 48, inset});

    noAccessEmptyStateView->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    noAccessEmptyStateView->setHidden(true);
    // The order sets what lies on top: the add button floats over the grid, and the no-access
    // view, added last, covers the others in this view.
    for (const auto& subview : std::initializer_list<std::shared_ptr<ui::View>>{emptyStateStackView, collectionView, addMediaButton})
        view()->addSubview(subview);
    placeToolbar();
    view()->addSubview(noAccessEmptyStateView);
    ui::layout(emptyStateStackView).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        // Together with the centring, this minimum keeps the long text at least 16 points from
        // both edges and makes it wrap.
        make.leading.greaterThanOrEqualToSuperview().offset(16);
    });
    ui::layout(collectionView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()->topAnchor());
        make.bottom.equalTo(view()->safeAreaLayoutGuide()->bottomAnchor());
        (make.leading + make.trailing).equalToSuperview();
    });
    ui::layout(addMediaButton).make([&](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(16);
        make.trailing.equalToSuperview().offset(-16);
        make.height.greaterThanOrEqualTo(48);
    });
    addMediaBottom_ = addMediaButton->bottomAnchor().equalTo(view()->safeAreaLayoutGuide()->bottomAnchor(), -20);
    addMediaBottom_->setActive(true);
    ui::layout(noAccessEmptyStateView).make([](ui::ConstraintMaker& make) { (make.top + make.leading + make.trailing).equalToSuperview(); });
    noAccessBottom_ = noAccessEmptyStateView->bottomAnchor().equalTo(view()->bottomAnchor());
    noAccessBottom_->setActive(true);
}

// Called from setup and again on each appearance, because the tab container may not be reachable
// at setup. Once the toolbar is in the container's view, further calls do nothing.
void SecretStorageController::placeToolbar() {
    if (toolbarPlaced_) return;
    // In the tab container's view, over the tab bar's place; in the screen's own view while there is none.
    auto* container = tabBarController();
    // Still no container and the toolbar already sits in the screen's own view: leave it there and
    // try again on the next appearance.
    if (!container && toolbarView->superview()) return;
    auto host = container ? container->view() : view();
    toolbarView->removeFromSuperview();
    host->addSubview(toolbarView);
    // Constraints to the old host go away when the toolbar is removed from it, so they are made
    // anew after every move.
    ui::layout(toolbarView).make([](ui::ConstraintMaker& make) { (make.leading + make.trailing + make.bottom).equalToSuperview(); });
    toolbarPlaced_ = container != nullptr;
}

void SecretStorageController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    selectButton->layer()->setCornerRadius(selectButton->bounds().height() / 2);
    auto layout = std::static_pointer_cast<ui::FlowLayout>(collectionView->collectionViewLayout());
    auto insets = layout->sectionInset();
    const double bottom = addMediaButton->bounds().height() + 48;
    // Setting the inset invalidates the layout, so it is done on a real change alone; otherwise
    // each layout pass could ask for another. A button 52 points high gives 100.
    if (insets.bottom != bottom) {
        insets.bottom = bottom;
        layout->setSectionInset(insets);
    }
}

// Lifts the content above whatever covers the bottom. An inset of 83 gives the grid 83 points of
// extra scroll room, puts the add button's bottom 99 points above the view's, and ends the
// no-access view 83 points up.
void SecretStorageController::applyBottomInset(double inset) {
    auto content = collectionView->contentInset();
    content.bottom = inset;
    collectionView->setContentInset(content);
    // The tab container's inset takes the place of the safe area's.
    addMediaBottom_->setActive(false);
    // The new constraint hangs on another anchor, so a changed constant would not do. The old one
    // is switched off first, since both active at once would conflict.
    addMediaBottom_ = addMediaButton->bottomAnchor().equalTo(view()->bottomAnchor(), -(inset + 16));
    addMediaBottom_->setActive(true);
    noAccessBottom_->setConstant(-inset);
    addMediaButton->layoutIfNeeded();
    noAccessEmptyStateView->layoutIfNeeded();
    view()->layoutIfNeeded();
}

void SecretStorageController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Sent before bind subscribes. Whatever the view model emits right away in answer reaches the
    // screen only if that output replays its latest value.
    viewModel->onView().onNext({});
    bind();
    // A failed import says so.
    bindAlert(viewModel);
}

void SecretStorageController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    placeToolbar();
    viewModel->input.viewWillAppear.onNext({});
}

void SecretStorageController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The selection toolbar never outlives the screen it belongs to.
    if (toolbarView->layer()->opacity() > 0) viewModel->input.tap.onNext(SecretStorageViewModel::Tap::cancel);
}

// Subscriptions end with the controller's disposeBag. Closures that need the controller hold it
// weakly, because it owns the bag that owns them.
void SecretStorageController::bind() {
    using Tap = SecretStorageViewModel::Tap;
    auto tap = viewModel->input.tap;
    ui::reactive::tap(lockButton).map([](const rx::Unit&) { return Tap::lock; }).bind(tap).disposed(disposeBag);
    // A strong capture would make the button's own tap stream keep the button alive.
    std::weak_ptr<ui::Button> weakSelect = std::static_pointer_cast<ui::Button>(selectButton);
    // One button does two jobs. Its selected state is set in applySelectionMode, so the meaning of
    // a tap changes when the view model's mode comes back, not at the tap itself.
    ui::reactive::tap(selectButton)
        .subscribe([weakSelect, tap](const rx::Unit&) {
            auto button = weakSelect.lock();
            if (!button) return;
            tap.onNext(button->isSelected() ? Tap::cancel : Tap::select);
        })
        .disposed(disposeBag);
    ui::reactive::tap(addMediaButton).map([](const rx::Unit&) { return Tap::addMedia; }).bind(tap).disposed(disposeBag);
    toolbarView->tapSubject.bind(viewModel->input.toolbarFeature).disposed(disposeBag);
    auto toolbar = toolbarView;
    // The toolbar starts disabled and is usable while at least one cell is selected; an empty list
    // disables it again.
    viewModel->output.selectedAssets.map([](const SecretAssetCells& cells) { return !cells.empty(); })
        .startWith(false)
        .observeOn(rx::MainScheduler::instance())
        .subscribe([toolbar](const bool& enabled) { toolbar->setEnabled(enabled); })
        .disposed(disposeBag);
    auto select = selectButton;
    viewModel->output.isSelectHidden.observeOn(rx::MainScheduler::instance())
        .subscribe([select](const bool& hidden) { select->setHidden(hidden); })
        .disposed(disposeBag);
    auto noAccess = noAccessEmptyStateView;
    // The value is ignored and any event shows the view, so this output should emit just when
    // access is missing.
    viewModel->output.permissions.observeOn(rx::MainScheduler::instance())
        .subscribe([noAccess](const auto&) { noAccess->setHidden(false); })
        .disposed(disposeBag);
    const double side = cellSide(ui::Screen::main().bounds().size.width);
    const double scale = ui::Screen::main().scale();
    // Has to exist before the list subscription below takes its weak pointer. The closure captures
    // plain numbers; at scale 3 an 81.5-point tile asks for a 244.5-pixel picture.
    dataSource_ = GridDataSource::make(collectionView, [side, scale](ui::CollectionView& grid, const ui::IndexPath& path,
                                                                       const std::shared_ptr<SecretAssetCellViewModel>& model) {
        auto cell = dequeueReusableCell<SecretAssetCell>(grid, path);
        cell->configure(model, {side * scale, side * scale});
        return cell;
    });
    auto empty = emptyStateStackView;
    std::weak_ptr<GridDataSource> weakSource = dataSource_;
    // Each list as a snapshot of its cell models, applied with animated differences: a listed item
    // keeps its model, so only what changed is inserted or removed.
    viewModel->output.dataSource.observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([empty, weakSource](const SecretAssetCells& list) {
            empty->setHidden(!list.empty());
            auto source = weakSource.lock();
            if (!source) return;
            GridDataSource::Snapshot snapshot;
            snapshot.appendSections({0});
            // The whole list goes into the single section 0. As with UIKit's diffable data
            // sources, an item may appear just once in a snapshot.
            snapshot.appendItems(list);
            source->apply(snapshot, true);
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::CollectionView> grid = collectionView;
    viewModel->output.scrollToTop.observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([grid](const rx::Unit&) {
            auto view = grid.lock();
            // The vault may be empty when the request comes, and scrolling to an item that does
            // not exist is an error in UIKit.
            if (view && view->numberOfItems(0) > 0)
                view->scrollToItem(ui::IndexPath(0, 0), ui::CollectionView::centeredVertically, true);
        })
        .disposed(disposeBag);
    std::weak_ptr<SecretStorageController> insetTarget = weakAs<SecretStorageController>();
    // There is no scheduler hop here, so insets have to be sent on the main thread.
    bottomInsetsSubject
        .subscribe([insetTarget](const double& inset) {
            if (auto self = insetTarget.lock()) self->applyBottomInset(inset);
        })
        .disposed(disposeBag);
    auto lock = lockButton;
    viewModel->output.isPinSet.observeOn(rx::MainScheduler::instance())
        .subscribe([lock](const bool& pinSet) {
            lock->setImage(UIImage::themed(pinSet ? "icon24PxPinSet" : "icon24PxOpenedLock"));
            // Read out as a switch would be: what it is, and whether it is on.
            lock->accessibilityLabel = "PIN lock";
            lock->accessibilityValue = pinSet ? "On" : "Off";
        })
        .disposed(disposeBag);
    viewModel->output.selectTitle.observeOn(rx::MainScheduler::instance())
        .subscribe([select](const std::string& title) { select->setTitle(title); })
        .disposed(disposeBag);
    std::weak_ptr<SecretStorageController> weak = weakAs<SecretStorageController>();
    // The first value is dropped because the views already start unselected. This relies on the
    // stream giving its current value on subscribing; without that replay the first real change
    // would be lost.
    viewModel->output.selectionType.skip(1)
        .observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([weak](const SelectionType& type) {
            if (auto self = weak.lock()) self->applySelectionMode(type);
        })
        .disposed(disposeBag);
    ui::reactive::tap(noAccessEmptyStateView->settingsButton)
        .map([](const rx::Unit&) { return Tap::openSettings; })
        .bind(tap)
        .disposed(disposeBag);
    // Tile taps are passed on in both modes; whether one opens or selects the item is left to the
    // view model.
    ui::reactive::itemSelected(collectionView)
        .map([](const ui::IndexPath& path) { return foundation::IndexPath(path.item, path.section); })
        .bind(viewModel->input.selectedIndexPath)
        .disposed(disposeBag);
}

// The one place where the views switch mode, in answer to the view model. The tab bar belongs to
// the container, so leaving selection must come through here to make it visible again.
void SecretStorageController::applySelectionMode(SelectionType type) {
    const bool selecting = type == SelectionType::select;
    selectButton->setSelected(selecting);
    auto add = addMediaButton;
    auto toolbar = toolbarView;
    std::shared_ptr<ui::View> tabBar;
    if (auto* container = tabBarController()) tabBar = std::static_pointer_cast<ui::View>(container->tabBar());
    ui::View::animate(0.2, [add, toolbar, tabBar, selecting] {
        if (tabBar) tabBar->layer()->setOpacity(selecting ? 0 : 1);
        add->layer()->setOpacity(selecting ? 0 : 1);
        toolbar->layer()->setOpacity(selecting ? 1 : 0);
    });
    // Set apart from the fade so that the outgoing control stops taking taps at once. The toolbar
    // lies over the tab bar's place, and with interaction off it lets touches through to the tabs.
    addMediaButton->setUserInteractionEnabled(!selecting);
    toolbarView->setUserInteractionEnabled(selecting);
}

}  // namespace vevizor
