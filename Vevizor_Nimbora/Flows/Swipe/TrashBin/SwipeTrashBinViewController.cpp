/*
 * Builds the trash bin's views: the sheet with a three-column photo grid, and the bar that shows
 * the trash count and reports taps. The sheet's constructor makes and styles the controls,
 * setupNavigationBar() places them, and viewDidLoad() connects them to the view model, so taps go
 * in as inputs and the title and tiles come back as outputs. The controller keeps no list of its
 * own; a tapped cell is reported by position and the grid follows the model's next sections. The
 * bar has no model: its owner calls update() and listens to tapSubject.
 */
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewController.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CompositionalLayout.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
constexpr const char* trashBinCellIdentifier = "SwipeTrashBinPreviewCell";
// What a tile of another kind gets: no photo.
constexpr const char* plainCellIdentifier = "UICollectionViewCell";

// Three columns 8 points apart inside 16-point margins, each cell 1.3 times as high as wide, rows 8
// points apart; a short last row starts on the left.
std::shared_ptr<ui::CompositionalLayout> trashGridLayout() {
    using D = ui::CollectionLayoutDimension;
    // The 48 points are the two 16-point margins and the two 8-point gaps. On a screen 390 points
    // wide a cell is (390 - 48) / 3 = 114 wide and 114 * 1.3 = 148.2 high. The width is worked out
    // once, when the layout is made, so it does not follow a later change of the screen's size.
    const double width = (ui::Screen::main().bounds().size.width - 48) / 3;
    auto item = ui::CollectionLayoutItem::make({D::absolute(width), D::fractionalHeight(1)});
    // The height belongs to the group; the item fills it through fractionalHeight(1). The count of
    // 3 has to agree with the divisor above, or the row would not fill the width.
    auto group = ui::CollectionLayoutGroup::horizontal({D::fractionalWidth(1), D::absolute(width * 1.3)}, item, 3);
    group->interItemSpacing = ui::CollectionLayoutSpacing::fixed(8);
    auto section = ui::CollectionLayoutSection::make(group);
    section->contentInsets = {16, 16, 0, 16};
    section->interGroupSpacing = 8;
    return ui::CompositionalLayout::make(section);
}

// Decides which cell a tile gets. A kind not listed here shows up as an empty plain cell, so a new
// kind of photo has to be added to the list.
bool showsPhoto(CleanAssetsSectionItem kind) {
    using Kind = CleanAssetsSectionItem;
    return kind == Kind::screenshots || kind == Kind::similar || kind == Kind::livePhotos || kind == Kind::allKindOfImages;
}

// The hint under the title: the bulb in its own colours before "Tap on Photo to Restore", on a pill.
std::shared_ptr<StackButton> restoreTip() {
    auto tip = makeView<StackButton>(StackButton::Props{
        .edgeInsets = {8, 12, 8, 12},
        .backgroundColor = UIColor::themed("backgroundListSmartAnalyzing"),
        .cornerRadius = 20,
        .tintColor = UIColor::themed("textPrimary"),
        .title = L10n::Swipe::tapOnPhotoToRestore(),
        .font = swipeStyling::font(CustomFont::FontType::systemMedium(), 12),
        .isTintedFirstImage = false,
        .firstImage = UIImage::illustrationTipsBulb()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal),
        .lastImage = nullptr,
    });
    tip->accessibilityIdentifier = "trashBin.tip";
    // The bulb is decoration, so a screen reader gets the text alone.
    tip->firstIconView->accessibilityElementsHidden = true;
    return tip;
}

using swipeStyling::button;
using swipeStyling::label;
}  // namespace

SwipeTrashBinPreviewCell::SwipeTrashBinPreviewCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame), previewImageView(ui::ImageView::make()), checkBoxButton(ui::Button::make()) {
    // Aspect fill scales the photo until it covers the cell, so its edges can stick out; clipping
    // cuts them off and also gives the photo its rounded corners.
    previewImageView->setClipsToBounds(true);
    previewImageView->layer()->setCornerRadius(12);
    previewImageView->contentMode = ui::ContentMode::scaleAspectFill;
    previewImageView->setBackgroundColor(ColorAssets::darkTwo().color());
    checkBoxButton->setImage(UIImage::icon24PxRestorePhoto());
    checkBoxButton->accessibilityLabel = "Restore";
    // The whole cell restores: the corner mark only shows it.
    checkBoxButton->setUserInteractionEnabled(false);
    contentView()->addSubview(previewImageView);
    contentView()->addSubview(checkBoxButton);
    ui::layout(previewImageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(checkBoxButton).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(8);
        make.trailing.equalToSuperview().offset(-8);
    });
}

void SwipeTrashBinPreviewCell::configure(const std::shared_ptr<CleanAssetsPreviewModel>& model) {
    // Dropping the old bag cancels the previous tile's image subscription. A cell is reused for
    // other photos, and without this a slow image could arrive after the cell has moved on and
    // replace the right one.
    disposeBag = rx::DisposeBag();
    accessibilityIdentifier = model->id();
    accessibilityLabel = cleanAssetsTexts::tileAccessibilityLabel(model->sectionType(), model->createdAt());
    std::weak_ptr<ui::ImageView> weakImage = previewImageView;
    model->image(foundation::CGSize{0, 0})
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakImage](const std::shared_ptr<ui::Image>& image) {
            if (auto view = weakImage.lock()) view->setImage(image);
        })
        .disposed(disposeBag);
}

// A recycled cell would otherwise show its former photo until the next one has loaded. configure()
// replaces the subscription itself.
void SwipeTrashBinPreviewCell::prepareForReuse() {
    BaseCollectionCell::prepareForReuse();
    previewImageView->setImage(nullptr);
}

SwipeTrashBinViewController::SwipeTrashBinViewController(std::shared_ptr<SwipeTrashBinViewModel> model)
    : viewModel(std::move(model)),
      closeButton(button("trashBin.close", {})),
      titleLabel(label(CustomFont::FontType::systemMedium(), 17)),
      tipView(restoreTip()),
      collectionView(ui::CollectionView::make(trashGridLayout())),
      emptyTrashButton(button("trashBin.empty", L10n::Swipe::emptyTrash())),
      restoreAllButton(button("trashBin.restoreAll", L10n::Swipe::restoreAll())) {
    closeButton->setImage(UIImage::icon24PxClose()->withTintColor(UIColor::themed("iconIconDefault")));
    closeButton->accessibilityLabel = "Close";
    titleLabel->accessibilityIdentifier = "trashBin.title";
    emptyTrashButton->setClipsToBounds(true);
    emptyTrashButton->layer()->setCornerRadius(12);
    emptyTrashButton->setImage(UIImage::icon24PxDeleteButtonIcon());
    emptyTrashButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    emptyTrashButton->setTitleColor(UIColor::themed("textButtonPrimary"));
    emptyTrashButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    restoreAllButton->setTitleColor(UIColor::themed("backgroundToggleOn"));
    collectionView->accessibilityIdentifier = "trashBin.grid";
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::always);
    collectionView->showsVerticalScrollIndicator = false;
    // A short grid still answers a vertical drag.
    collectionView->alwaysBounceVertical = true;
    collectionView->registerCell<SwipeTrashBinPreviewCell>(trashBinCellIdentifier);
    collectionView->registerCell<ui::CollectionViewCell>(plainCellIdentifier);
}

// Lays out the whole sheet, not just its bar. From top to bottom come titles, grid and buttons,
// chained so that the grid takes the height the other two leave.
void SwipeTrashBinViewController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    view()->setBackgroundColor(UIColor::themed("backgroundBottomSheet"));
    auto titles = VerticalStack::make({titleLabel, tipView});
    titles->accessibilityIdentifier = "trashBin.titles";
    titles->setSpacing(12);
    titles->setDistribution(ui::StackDistribution::equalSpacing);
    titles->setAlignment(ui::StackAlignment::center);
    auto buttons = VerticalStack::make({emptyTrashButton, restoreAllButton});
    buttons->setSpacing(20);
    buttons->setDistribution(ui::StackDistribution::equalSpacing);
    buttons->setAlignment(ui::StackAlignment::center);
    // All four join the view before any constraint is made, because constraints between siblings
    // need a common superview.
    for (const auto& subview : std::initializer_list<std::shared_ptr<ui::View>>{closeButton, titles, collectionView, buttons})
        view()->addSubview(subview);
    ui::layout(closeButton).make([&](ui::ConstraintMaker& make) {
        make.size.equalTo(foundation::CGSize{24, 24});
        make.top.equalToSuperview().offset(18);
        make.left.equalToSuperview().offset(18);
    });
    // Beside the close button, 16 points away: after it, or before it where the text runs right to left.
    const auto language = foundation::Locale::current().languageCode().value_or("");
    const bool rightToLeft = language == "ar" || language == "he";
    // Being centred as well as pinned on one side fixes the width. Left to right, the close button
    // ends at 18 + 24 = 42, the titles start at 42 + 16 = 58 and leave 58 on the other side, so on
    // a sheet 390 points wide they get 390 - 116 = 274.
    ui::layout(titles).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(20);
        make.centerX.equalToSuperview();
        if (rightToLeft) make.trailing.equalTo(closeButton->leadingAnchor()).offset(16);
        else make.leading.equalTo(closeButton->trailingAnchor()).offset(16);
    });
    // The grid sets no bottom of its own: the buttons' top is tied 16 points below it and their
    // bottom to the safe area, which settles its height. Dropping either leaves it undefined.
    ui::layout(collectionView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(titles->bottomAnchor()).offset(8);
        (make.leading + make.trailing).equalToSuperview();
    });
    ui::layout(buttons).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(collectionView->bottomAnchor()).offset(16);
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
        make.bottom.equalTo(view()->safeAreaLayoutGuide()->bottomAnchor()).offset(-16);
    });
    // The stack centres its buttons at their own widths, so the main one needs this constraint to
    // span it; the restore button stays as wide as its content.
    ui::layout(emptyTrashButton).make([&](ui::ConstraintMaker& make) {
        make.height.equalTo(48);
        make.width.equalTo(buttons);
    });
}

void SwipeTrashBinViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    viewModel->onView().onNext({});
    const auto& input = viewModel->input();
    ui::reactive::tap(closeButton).bind(input.onCloseTap).disposed(disposeBag);
    ui::reactive::tap(emptyTrashButton).bind(input.onEmptyTrashTap).disposed(disposeBag);
    ui::reactive::tap(restoreAllButton).bind(input.onRestoreAllTap).disposed(disposeBag);
    std::weak_ptr<ui::Label> weakTitle = titleLabel;
    viewModel->output().totalSize.observeOn(rx::MainScheduler::instance())
        .subscribe([weakTitle](const std::string& text) {
            if (auto title = weakTitle.lock()) title->setText(text);
        })
        .disposed(disposeBag);
    using DataSource = ui::reactive::CollectionViewSectionedAnimatedDataSource<SwipeTrashBinViewModel::Section>;
    // The controller owns the data source and the data source owns the closure below, so a strong
    // capture would be a cycle that keeps both alive.
    auto weak = weakAs<SwipeTrashBinViewController>();
    dataSource_ = std::make_shared<DataSource>([weak](auto&, ui::CollectionView& view, const ui::IndexPath& path,
                                                      const SwipeTrashBinViewModel::Tile& item) {
        if (!weak.lock() || !showsPhoto(item->sectionType())) return view.dequeueReusableCell(plainCellIdentifier, path);
        auto cell = view.dequeueReusableCell(trashBinCellIdentifier, path);
        if (auto typed = std::dynamic_pointer_cast<SwipeTrashBinPreviewCell>(cell)) typed->configure(item);
        return cell;
    });
    // The animated data source compares new sections with those on screen and applies the
    // difference, so a restored or added photo moves its neighbours instead of reloading the grid.
    ui::reactive::items(collectionView, dataSource_)(viewModel->output().dataSource.asObservable()).disposed(disposeBag);
    // Just the position within the section is sent, and the section number is dropped. Tapping the
    // first photo of the second row sends 3. A position names one tile only while the grid has a
    // single section.
    ui::reactive::itemSelected(collectionView)
        .map([](const ui::IndexPath& path) { return static_cast<int64_t>(path.item); })
        .bind(input.onCellTap)
        .disposed(disposeBag);
}

namespace {
// The bar's button: the trash icon tinted like its title.
std::shared_ptr<StackButton> openTrashButton() {
    // Starts in the background colour of an empty trash; update() repaints it when the count
    // changes.
    auto made = makeView<StackButton>(StackButton::Props{
        .edgeInsets = {12, 18, 12, 18},
        .backgroundColor = UIColor::themed("textDisableButton"),
        .cornerRadius = 12,
        .tintColor = UIColor::themed("textPrimary"),
        .title = L10n::Swipe::openTrash(),
        .font = swipeStyling::font(CustomFont::FontType::systemMedium(), 16),
        .isTintedFirstImage = true,
        .firstImage = UIImage::icon24PxDeleteButtonIcon(),
        .lastImage = nullptr,
    });
    made->accessibilityIdentifier = "swipe.openTrash";
    made->firstIconView->accessibilityElementsHidden = true;
    return made;
}
}  // namespace

SwipeTrashBinView::SwipeTrashBinView()
    : countLabel(label(CustomFont::FontType::systemBold(), 26, "0")),
      titleLabel(label(CustomFont::FontType::systemMedium(), 14, L10n::Swipe::imagesInTheTrash())),
      trashButton(openTrashButton()) {}

void SwipeTrashBinView::setupView() {
    accessibilityIdentifier = "swipe.trashBar";
    countLabel->accessibilityIdentifier = "swipe.trashCount";
    // The count keeps its width as its digits change.
    countLabel->setFont(ui::Font::monospacedDigitSystemFont(26, ui::FontWeight::bold));
    countLabel->setNumberOfLines(1);
    setBackgroundColor(UIColor::themed("backgroundOpacity42"));
    layer()->setCornerRadius(12);
    auto titles = HorizontalStack::make({countLabel, titleLabel});
    titles->accessibilityIdentifier = "swipe.trashBar.titles";
    titles->setSpacing(10);
    titles->setDistribution(ui::StackDistribution::equalSpacing);
    titles->setAlignment(ui::StackAlignment::center);
    auto content = HorizontalStack::make({titles, trashButton});
    content->setSpacing(8);
    content->setAlignment(ui::StackAlignment::center);
    content->setDistribution(ui::StackDistribution::equalSpacing);
    addSubview(content);
    ui::layout(content).make([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        make.top.equalToSuperview().offset(12);
        make.bottom.equalToSuperview().offset(-12);
        make.right.equalToSuperview().offset(-12);
    });
    auto tap = ui::TapGestureRecognizer::make();
    addGestureRecognizer(tap);
    // The bar's own tap and the button's arrive as one signal, so a listener needs a single
    // subscription and cannot tell them apart.
    rx::merge(ui::reactive::event(tap).map([](const auto&) { return rx::Unit{}; }), trashButton->tapSubject.asObservable())
        .bind(tapSubject)
        .disposed(disposeBag);
    // Puts the count and the button in their empty state until the owner sends a first number.
    update(0);
}

// Brings the bar in line with the count it is given and stores no number itself. A count of 0
// gives the disabled colour at 0.8 opacity; a count of 3 gives the active colour at full opacity.
void SwipeTrashBinView::update(int64_t count) {
    countLabel->setText(std::to_string(count));
    // Still tappable at zero: it only looks disabled.
    const bool empty = count < 1;
    trashButton->mainBackgroundColor = UIColor::themed(empty ? "textDisableButton" : "buttonBackgroundPrimaryActive");
    trashButton->contentView->setBackgroundColor(trashButton->mainBackgroundColor);
    trashButton->setAlpha(empty ? 0.8 : 1.0);
}

}  // namespace vevizor
