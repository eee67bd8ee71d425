/*
 * Drives a cleaning grid: it builds the views, binds the view model's outputs to them and sends
 * taps back as view model inputs. Sections from the view model are wrapped into rows with an
 * identity, so the animated data source can work out differences and update the grid in steps.
 * Layout goes by section number alone, so the list must arrive in the order that the layout
 * function expects. The collection view has to exist before the bindings in viewDidLoad run, as
 * these use it directly. Most subscriptions live as long as the controller, while the list binding
 * has its own bag and can end earlier. The animation switch is shared by the whole application, so
 * the controller turns it back on when it leaves.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"

#include <algorithm>

#include "Platform/Photos/Library.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/CompositionalLayout.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsBarButton.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsVideoPreviewCell.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

using D = ui::CollectionLayoutDimension;
using Case = CleanAssetsScreenType::Case;
using ItemList = std::vector<std::shared_ptr<ui::CollectionLayoutItem>>;

// Used both for the button's height constraint and for the grid's bottom inset, so a change here
// keeps the two in step.
constexpr double deleteButtonHeight = 48;

// The item takes the full size of its group, so the group's dimensions alone decide how large the
// cell becomes.
std::shared_ptr<ui::CollectionLayoutItem> filling() { return ui::CollectionLayoutItem::make({D::fractionalWidth(1), D::fractionalHeight(1)}); }

// A full-width row of one item.
std::shared_ptr<ui::CollectionLayoutSection> headerRow(double height) {
    return ui::CollectionLayoutSection::make(
        ui::CollectionLayoutGroup::vertical({D::fractionalWidth(1), D::absolute(height)}, ItemList{filling()}));
}

// Each such section scrolls sideways on its own while the grid as a whole scrolls vertically. The
// group needs a width of its own, as both callers give it, because the row is made by repeating
// that group along the horizontal axis.
std::shared_ptr<ui::CollectionLayoutSection> sidewaysRow(std::shared_ptr<ui::CollectionLayoutGroup> group) {
    auto section = ui::CollectionLayoutSection::make(std::move(group));
    section->orthogonalScrollingBehavior = ui::OrthogonalScrollingBehavior::continuous;
    section->contentInsets = {8, 16, 6, 16};
    return section;
}

std::shared_ptr<ui::Button> makeDeleteButton() {
    auto button = std::make_shared<ui::Button>();
    button->accessibilityIdentifier = "cleanAssets.delete";
    button->setClipsToBounds(true);
    button->layer()->setCornerRadius(16);
    // The original rendering mode keeps the icon's own colours, where a template image would be
    // painted in the button's tint.
    auto icon = UIImage::named("icon24PxDeleteButtonIcon")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
    button->setImage(icon, ui::stateNormal);
    button->setImage(icon, ui::stateHighlighted);
    // Stays hidden until bindSelection receives a selection with a count other than zero.
    button->setHidden(true);
    button->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    button->setTitleColor(ColorAsset("white").color(), ui::stateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->contentEdgeInsets.left = 16;
    button->contentEdgeInsets.right = 16;
    // The inset opens a gap between icon and title. In a right-to-left layout the icon stands on
    // the other side of the title, so the sign flips to push it the opposite way.
    button->imageEdgeInsets.right = cleanAssetsTexts::isRightToLeft() ? -12 : 12;
    return button;
}

std::shared_ptr<CleanAssetsBarButton> makeBarButton(const std::string& icon, const std::string& title, const char* identifier) {
    auto button = CleanAssetsBarButton::make(icon, title);
    button->accessibilityIdentifier = identifier;
    return button;
}

std::shared_ptr<HorizontalStack> makeRightBarStack() {
    auto stack = HorizontalStack::make();
    stack->setDistribution(ui::StackDistribution::equalSpacing);
    stack->setAlignment(ui::StackAlignment::center);
    stack->setSpacing(8);
    return stack;
}

std::shared_ptr<MediumLabel> makeTitleLabel() {
    auto label = MediumLabel::make(CustomFont::FontSize::custom(14));
    label->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    label->setBackgroundColor(ui::Color::clear());
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(ColorAsset("white").color());
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

std::shared_ptr<SystemLabel> makeDescriptionLabel() {
    auto label = SystemLabel::make(CustomFont::FontSize::custom(11));
    label->accessibilityIdentifier = "cleanAssets.navigationDescription";
    label->setFont(ui::Font::systemFont(11, ui::FontWeight::regular));
    label->setBackgroundColor(ui::Color::clear());
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(ColorAsset("white").color());
    return label;
}

// A grid row: its item, identified by the item's id. A tile the engine made anew for the same photo
// (a new best shot) is a changed row, so its cell is configured again with the tile the list holds;
// other items compare as they do themselves.
struct GridRow {
    CleanAssetsViewModel::Item item;
    const std::string& identity() const { return item->id(); }
    // The data source matches rows by identity and then uses this comparison to decide whether a
    // matched row changed. Two preview tiles with equal values but different pointers count as
    // changed. Two headings with equal values and different pointers count as the same, so their
    // cell is left alone.
    bool operator==(const GridRow& other) const {
        if (!(*item == *other.item)) return false;
        return item == other.item || !std::dynamic_pointer_cast<CleanAssetsPreviewModel>(item);
    }
};

// The section's identity is the view model's uniqueId, so it must stay the same between two lists
// for the section to be updated in place and not removed and inserted again. No two sections of
// one list may share an id.
struct GridSection {
    std::vector<GridRow> items;
    std::string uniqueId;
    const std::string& identity() const { return uniqueId; }
};

// Copies the pointers and not the models, so rows share their items with the view model's list.
// The pointer test in GridRow depends on this: an untouched tile keeps its pointer from one list
// to the next and is not configured again.
std::vector<GridSection> gridSections(const std::vector<CleanAssetsSection>& sections) {
    std::vector<GridSection> rows;
    rows.reserve(sections.size());
    for (const auto& section : sections) {
        auto& row = rows.emplace_back();
        row.uniqueId = section.uniqueId;
        row.items.reserve(section.items.size());
        for (const auto& item : section.items) row.items.push_back({item});
    }
    return rows;
}

}  // namespace

// The videos case leaves the switch and takes the final return, so the function returns a value on
// every path. With no default label, a compiler that checks switches can point out a newly added
// category that is not handled here.
std::string deleteButtonTitle(const CleanAssetsScreenType& screenType, int64_t count, const std::string& size) {
    switch (screenType.kind()) {
        case Case::similar: return L10n::CleanPhotos::deleteSimilars(count, size);
        case Case::screenshots: return L10n::CleanPhotos::deleteScreenshots(count, size);
        case Case::livePhotos: return L10n::CleanPhotos::deleteLivePhotos(count, size);
        case Case::videos: break;
    }
    return L10n::CleanPhotos::deleteVideos(count, size);
}

// Goes by the section number and never sees the content. For similar and live photos, section 0 is
// the header, 1 a group heading, 2 its tiles, 3 the next heading, 4 its tiles, and so on. For
// screenshots and videos, each section after 0 is a two-column grid. A list that breaks this order
// would put headings into tile shapes.
std::shared_ptr<ui::CollectionLayoutSection> cleanAssetsLayoutSection(Case kind, int64_t section, double screenWidth) {
    const double w = screenWidth;
    if (section == 0) return headerRow(44);
    if (kind == Case::similar || kind == Case::livePhotos) {
        if (section % 2 == 1) {
            auto row = headerRow(24);
            // The inset comes on top of the row's own height, so a heading takes up 24 + 24 = 48
            // points and stands apart from the group above it.
            row->contentInsets.top = 24;
            return row;
        }
        const double large = 0.442 * w;
        if (kind == Case::similar) {
            // Each group holds a single square tile, so the space between groups is the space
            // between tiles. On a screen 400 points wide the tile's side is 0.442 * 400 = 176.8.
            auto row = sidewaysRow(ui::CollectionLayoutGroup::vertical({D::absolute(large), D::absolute(large)}, ItemList{filling()}));
            row->interGroupSpacing = 12;
            return row;
        }
        // One large tile, then columns of two small ones.
        const double small = 0.212 * w;
        // Counts the large tile and the columns beside it. One large tile and 15 columns of two
        // give 1 + 15 * 2 = 31 photos in a group; the 32nd photo starts a new group and is large
        // again.
        constexpr int subitems = 16;
        ItemList items{ui::CollectionLayoutItem::make({D::absolute(large), D::fractionalHeight(1)})};
        auto tile = ui::CollectionLayoutItem::make({D::fractionalWidth(1), D::absolute(small)});
        // Starts at 1 because the large tile already fills the first of the 16 places.
        for (int i = 1; i < subitems; ++i) {
            auto column = ui::CollectionLayoutGroup::vertical({D::absolute(small), D::fractionalHeight(1)}, ItemList{tile, tile});
            column->interItemSpacing = ui::CollectionLayoutSpacing::fixed(8);
            items.push_back(column);
        }
        // The group's width is absolute, so it has to be added up by hand and must follow any
        // change to the tile sizes or spacing. At 400 points: 16 * 8 + 176.8 + 15 * 84.8 = 1576.8.
        // Sixteen items have 15 gaps between them, so the sixteenth 8 points are left at the end
        // and separate this group from the next.
        const double width = subitems * 8 + large + (subitems - 1) * small;
        auto group = ui::CollectionLayoutGroup::horizontal({D::absolute(width), D::absolute(large)}, items);
        group->interItemSpacing = ui::CollectionLayoutSpacing::fixed(8);
        return sidewaysRow(group);
    }
    // Two tiles, the 16 points between them and the 16 point insets at both sides fill the width
    // exactly. At 400 points the side is 200 - 24 = 176, and 16 + 176 + 16 + 176 + 16 = 400.
    // Changing the spacing or the side insets means changing the 24 as well.
    const double side = 0.5 * w - 24;
    auto tile = ui::CollectionLayoutItem::make({D::absolute(side), D::absolute(side)});
    auto line = ui::CollectionLayoutGroup::horizontal({D::fractionalWidth(1), D::absolute(side)}, ItemList{tile, tile});
    line->interItemSpacing = ui::CollectionLayoutSpacing::fixed(16);
    auto grid = ui::CollectionLayoutSection::make(line);
    grid->interGroupSpacing = 16;
    grid->contentInsets = {29, 16, 0, 16};
    return grid;
}

// The argument is moved into the base class, so code in this body must not use the parameter,
// which hides the member of the same name. The title starts hidden because the header row is
// expected on screen first, and the sort button is set to its icon form here, which showHeader
// leaves as it is. The select button's icon and text last until bindSelection gets its first
// value.
CleanAssetsViewController::CleanAssetsViewController(std::shared_ptr<CleanAssetsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      emptyStateView(NoPhotoAccessEmptyStateView::make()),
      deleteAssetsButton(makeDeleteButton()),
      toggleSelectionButton(makeBarButton("icon24PxSelectAll", L10n::CleanPhotos::deselectAll(), "cleanAssets.selectAll")),
      sortButton(makeBarButton("icon24PxSort", L10n::Reusable::sort(), "cleanAssets.sort")),
      rightBarButtonsStackView(makeRightBarStack()),
      navigationTitleLabel(makeTitleLabel()),
      navigationDescriptionLabel(makeDescriptionLabel()),
      titleView(VerticalStack::make()) {
    hidesBottomBarWhenPushed = true;
    emptyStateView->setHidden(true);
    sortButton->mainTitleLabel->setHidden(true);
    sortButton->updateContentOffset(true);
    titleView->setHidden(true);
}

// Turns animations back on even if the controller goes away without a viewWillDisappear after the
// last time they were switched off. Without this, other screens would stay without animations.
CleanAssetsViewController::~CleanAssetsViewController() { ui::View::setAnimationsEnabled(true); }

// Must run before bindList and while a shared pointer owns the controller: it creates the
// collection view, and shared_from_this fails on an object that has no such owner. This is why the
// work is not done in the constructor.
void CleanAssetsViewController::setupNavigationBar() {
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    // The flow layout is there to create the view with and is replaced below by the compositional
    // one.
    collectionView = ui::CollectionView::make(ui::FlowLayout::make());
    collectionView->accessibilityIdentifier = "cleanAssets.grid";
    collectionView->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::always);
    collectionView->showsVerticalScrollIndicator = false;
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->alwaysBounceVertical = true;
    collectionView->setBackgroundView(emptyStateView);
    // A cell class has to be registered before it can be dequeued, so each type that the data
    // source in bindList asks for needs its line here.
    registerCell<CleanAssetsPreviewCell>(*collectionView);
    registerCell<CleanAssetsSectionDescriptionCell>(*collectionView);
    registerCell<CleanAssetsDescriptionCell>(*collectionView);
    registerCell<CleanAssetsVideoPreviewCell>(*collectionView);
    // The shapes depend on the category alone, so the provider needs nothing of the screen.
    const auto kind = viewModel->screenType().kind();
    // The screen's width is read each time the layout asks for a section, not once at set-up, so
    // the sizes follow the bounds of that moment.
    auto layout = ui::CompositionalLayout::make([kind](int64_t section, const ui::CollectionLayoutEnvironment&) {
        return cleanAssetsLayoutSection(kind, section, ui::Screen::main().bounds().width());
    });
    collectionView->setCollectionViewLayout(layout, true);
    collectionView->setDelegate(std::static_pointer_cast<CleanAssetsViewController>(shared_from_this()));
    navigationTitleLabel->setText(cleanAssetsTexts::title(viewModel->screenType()));

    view()->addSubview(collectionView);
    // Added after the grid so that the button lies above it. Both views need to be in the
    // hierarchy before the constraints below can tie them to the root view.
    view()->addSubview(deleteAssetsButton);
    ui::layout(collectionView).make([this](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(view()->safeAreaLayoutGuide());
        make.top.equalTo(view()->safeAreaLayoutGuide()).offset(8);
        make.bottom.equalTo(view()->safeAreaLayoutGuide());
    });
    ui::layout(deleteAssetsButton).make([this](ui::ConstraintMaker& make) {
        (make.bottom + make.right).equalTo(view()->safeAreaLayoutGuide()).inset(16);
        make.left.equalToSuperview().inset(16);
        make.height.equalTo(deleteButtonHeight);
    });
}

// The grid is bound first and the bar is filled last. The output subscriptions that need the
// controller hold it weakly, because they sit in a bag that the controller owns and a strong
// reference would keep it alive for good.
void CleanAssetsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    viewModel->onView().onNext({});
    bindList();
    bindSelection();
    const auto& input = viewModel->input();
    ui::reactive::tap(toggleSelectionButton).bind(input.onToggleAllSelection).disposed(disposeBag);
    ui::reactive::tap(sortButton).bind(input.onSortTap).disposed(disposeBag);
    ui::reactive::tap(deleteAssetsButton).bind(input.onDeleteTap).disposed(disposeBag);
    ui::reactive::tap(emptyStateView->settingsButton).bind(input.onSettingsTap).disposed(disposeBag);
    std::weak_ptr<CleanAssetsViewController> weak = weakAs<CleanAssetsViewController>();
    // The asynchronous scheduler applies the state in a later turn of the main loop, not inside
    // the call that emitted it. Repeated equal states are dropped, so the panel is rebuilt on a
    // change alone.
    viewModel->output().showEmptyState.observeOn(rx::MainScheduler::asyncInstance())
        .distinctUntilChanged()
        .subscribe([weak](CleanAssetsViewModel::EmptyState state) {
            if (auto self = weak.lock()) self->showEmptyState(state);
        })
        .disposed(disposeBag);
    // There is no scheduler here, unlike for the empty state, so the switch is thrown in the same
    // call that delivers the value. It acts on the views of the whole application and not just on
    // this grid.
    viewModel->output().setAnimationsEnabled
        .subscribe([](bool enabled) { ui::View::setAnimationsEnabled(enabled); })
        .disposed(disposeBag);
    viewModel->output().backTap
        .subscribe([weak](const rx::Unit&) {
            // Assigning a new bag destroys the old one, and that disposes the list binding. The
            // tap subscriptions sit in the other bag and stay active.
            if (auto self = weak.lock()) self->itemsDisposeBag_ = rx::DisposeBag();
        })
        .disposed(disposeBag);
    setupBarItems();
}

void CleanAssetsViewController::setupBarItems() {
    auto item = navigationItem();
    // The system's back button is replaced by a custom one so that the tap goes to the view model
    // as an input.
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });
    ui::reactive::tap(backButton).bind(viewModel->input().onBackTap).disposed(disposeBag);

    titleView->addArrangedSubview(navigationTitleLabel);
    titleView->addArrangedSubview(navigationDescriptionLabel);
    ui::layout(navigationTitleLabel).make([](ui::ConstraintMaker& make) { make.height.lessThanOrEqualTo(20); });
    ui::layout(navigationDescriptionLabel).make([](ui::ConstraintMaker& make) { make.height.lessThanOrEqualTo(15); });
    item->titleView = titleView;

    rightBarButtonsStackView->addArrangedSubview(sortButton);
    rightBarButtonsStackView->addArrangedSubview(toggleSelectionButton);
    // Without access to the library there is nothing to sort or select; read once, as the screen opens.
    if (photos::Library::shared()->authorizationStatus() == photos::AuthorizationStatus::denied) {
        item->rightBarButtonItems.clear();
    } else {
        item->setRightBarButtonItem(ui::BarButtonItem::withCustomView(rightBarButtonsStackView));
    }
}

void CleanAssetsViewController::bindSelection() {
    std::weak_ptr<CleanAssetsViewController> weak = weakAs<CleanAssetsViewController>();
    // One value updates both buttons. With a count of 3 the delete button shows and the bar offers
    // to deselect; with 0 the delete button hides and the bar offers to select all. A single
    // selected item is enough for the deselect form, so it does not mean that everything is
    // selected.
    viewModel->output().selectedAssetsSizeCount
        .subscribe([weak](const CleanAssetsViewModel::SizeCount& selection) {
            auto self = weak.lock();
            if (!self) return;
            self->deleteAssetsButton->setHidden(selection.count == 0);
            self->deleteAssetsButton->setTitle(deleteButtonTitle(self->viewModel->screenType(), selection.count, selection.size));
            const bool selected = selection.count != 0;
            self->toggleSelectionButton->setIcon(selected ? "icon24PxDeselectAll" : "icon24PxSelectAll");
            self->toggleSelectionButton->setTitleText(selected ? cleanAssetsTexts::deselectAll() : cleanAssetsTexts::selectAll());
        })
        .disposed(disposeBag);
    viewModel->output().totalSizeAndCount
        .subscribe([weak](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            self->navigationDescriptionLabel->setText(text);
        })
        .disposed(disposeBag);
}

void CleanAssetsViewController::willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell, const ui::IndexPath&) {
    // The header is recognised by its cell type and not by its index path. The data source also
    // uses this type for any item that is neither a tile nor a group heading, so such an item
    // would switch the bar too.
    if (dynamic_cast<CleanAssetsDescriptionCell*>(&cell)) showHeader(true);
}

void CleanAssetsViewController::didEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell& cell, const ui::IndexPath&) {
    if (dynamic_cast<CleanAssetsDescriptionCell*>(&cell)) showHeader(false);
}

// Title and button label are opposites: exactly one of them shows after each call. The content
// offset has to change together with the label, since it tells the button whether to lay itself
// out as an icon alone.
void CleanAssetsViewController::showHeader(bool visible) {
    titleView->setHidden(visible);
    toggleSelectionButton->mainTitleLabel->setHidden(!visible);
    toggleSelectionButton->updateContentOffset(!visible);
}

void CleanAssetsViewController::showEmptyState(CleanAssetsViewModel::EmptyState state) {
    using State = CleanAssetsViewModel::EmptyState;
    auto& panel = *emptyStateView;
    // Scrolling is locked for each state in which the panel shows, and the hidden state at once
    // unlocks it again.
    collectionView->setScrollEnabled(false);
    if (state == State::hidden) {
        collectionView->setScrollEnabled(true);
        panel.setHidden(true);
        return;
    }
    // Returns early because the lines below hide the settings button, which is what leads the user
    // to grant access.
    if (state == State::noVideoAccess) {
        panel.largeTitleLabel->setText(L10n::Main::organizeVideos());
        panel.largeTitleDescriptionLabel->setText(std::nullopt);
        panel.setHidden(false);
        return;
    }
    panel.previewImageView->setImage(UIImage::themed("illustrationEmptyGallery"));
    // Only the state without videos has a title; the other states that get this far clear it, so
    // no text from an earlier state remains.
    panel.titleLabel->setText(state == State::noVideos ? std::optional<std::string>(L10n::Reusable::noVideos()) : std::nullopt);
    switch (state) {
        case State::noVideos: panel.descriptionLabel->setText(L10n::CleanPhotos::seemsLikeNoVideos()); break;
        case State::noPhotos: panel.descriptionLabel->setText(L10n::CleanPhotos::seemsLikeNoPhotos()); break;
        case State::noFilteredPhotos: panel.descriptionLabel->setText(L10n::CleanPhotos::looksLikeNoPhotos()); break;
        // Takes whatever state is left after the cases above, so a newly added state would show
        // this text until it gets its own case.
        default: panel.descriptionLabel->setText(L10n::CleanPhotos::looksLikeNoVideos()); break;
    }
    panel.settingsButton->setHidden(true);
    panel.setHidden(false);
}

void CleanAssetsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Sent on each appearance, so also on the return from a screen pushed on top, whereas
    // viewDidLoad sends its onView event once.
    viewModel->input().onViewWillAppear.onNext({});
}

// Animations switched off for a re-sort come back when the grid goes, whatever the next rebuild does.
void CleanAssetsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    ui::View::setAnimationsEnabled(true);
}

// The last row scrolls clear of the floating delete button.
void CleanAssetsViewController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    // A layout pass can come before setupNavigationBar has made the grid.
    if (!collectionView) return;
    auto insets = collectionView->contentInset();
    // 48 + 32 = 80 points: the button's height, its 16 point distance from the bottom and another
    // 16 above it. The space is kept even while the button is hidden, so the grid does not jump
    // when a selection begins.
    insets.bottom = deleteButtonHeight + 32;
    // Setting an inset can ask for another layout pass, so it is set only when the value differs.
    if (!(insets == collectionView->contentInset())) collectionView->setContentInset(insets);
}

void CleanAssetsViewController::bindList() {
    using DataSource = ui::reactive::CollectionViewSectionedAnimatedDataSource<GridSection>;
    // The data source holds the view model weakly, so the list binding does not keep it alive. If
    // it is already gone, cells are still configured and shown, but their buttons are not bound.
    std::weak_ptr<CleanAssetsViewModel> model = viewModel;
    auto dataSource = std::make_shared<DataSource>(
        [model](DataSource::Base&, ui::CollectionView& view, const ui::IndexPath& indexPath,
                const GridRow& row) -> std::shared_ptr<ui::CollectionViewCell> {
            const auto& item = row.item;
            auto self = model.lock();
            // A tap on a row's button sends the row's model to the view model, until the cell is reused.
            auto bindTap = [&self](const std::shared_ptr<ui::Button>& button, const CleanAssetsViewModel::Item& row,
                                   const rx::AnyObserver<CleanAssetsViewModel::Item>& input, rx::DisposeBag& bag) {
                if (!self) return;
                ui::reactive::tap(button)
                    .map([row](const rx::Unit&) { return row; })
                    .bind(input)
                    .disposed(bag);
            };
            auto tile = std::dynamic_pointer_cast<CleanAssetsPreviewModel>(item);
            // Video tiles are preview models as well, so this test must come before the general
            // one below, which would otherwise give them the photo cell.
            if (tile && tile->sectionType() == CleanAssetsSectionItem::videos) {
                auto cell = dequeueReusableCell<CleanAssetsVideoPreviewCell>(view, indexPath);
                cell->configure(tile, foundation::CGSize{600, 600});
                if (self) bindTap(cell->checkBoxButton, item, self->input().onToggleCellSelection, cell->disposeBag);
                return cell;
            }
            if (tile) {
                auto cell = dequeueReusableCell<CleanAssetsPreviewCell>(view, indexPath);
                cell->configure(tile, CleanAssetsPreviewCell::PresentationType::standart, foundation::CGSize{600, 600});
                if (self) bindTap(cell->checkBoxButton, item, self->input().onToggleCellSelection, cell->disposeBag);
                return cell;
            }
            if (auto header = std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(item)) {
                auto cell = dequeueReusableCell<CleanAssetsSectionDescriptionCell>(view, indexPath);
                cell->configure(header);
                if (self) bindTap(cell->toggleSelectionButton, item, self->input().onToggleSectionSelection, cell->disposeBag);
                return cell;
            }
            auto cell = dequeueReusableCell<CleanAssetsDescriptionCell>(view, indexPath);
            if (auto description = std::dynamic_pointer_cast<CleanAssetsDescriptionModel>(item)) cell->configure(description);
            if (self) cell->selectDatesSubject.bind(self->input().onSelectDatesTap).disposed(cell->disposeBag);
            return cell;
        });
    // Kept in a bag of its own, so that the back tap can stop list updates without touching the
    // other bindings.
    ui::reactive::items(collectionView, dataSource)(viewModel->output().dataSource.map(&gridSections)).disposed(itemsDisposeBag_);
    // The tapped cell is kept before the tap reaches the view model, so the preview's zoom finds it.
    std::weak_ptr<CleanAssetsViewController> weak = std::static_pointer_cast<CleanAssetsViewController>(shared_from_this());
    ui::reactive::itemSelected(collectionView)
        .subscribe([weak](const ui::IndexPath& indexPath) {
            auto self = weak.lock();
            if (!self) return;
            // The result is empty if the cell is not on screen or is of another type, so a tap on
            // a heading clears the cell kept from an earlier tap.
            self->selectedCell = std::dynamic_pointer_cast<CleanAssetsPreviewCell>(self->collectionView->cellForItem(indexPath));
            // A tap opens or toggles; the tile's own selection is what the grid shows, never the list's.
            self->collectionView->deselectItem(indexPath, false);
        })
        .disposed(disposeBag);
    // Unwraps the row so that the view model gets its own item back. Rows of each kind pass
    // through here, headings included, so the receiver has to tell them apart.
    ui::reactive::modelSelected<GridRow>(collectionView)
        .map([](const GridRow& row) { return row.item; })
        .bind(viewModel->input().onCellTap)
        .disposed(disposeBag);
}

}  // namespace vevizor
