/*
 * Shows one kind of duplicate contacts as a table with a row per group and sends taps to the view
 * model as input events. The model's outputs come back through bind(): the rows, the count, the
 * empty state, and the state of the merge and selection buttons. A tap therefore does not change a
 * button directly; the model's answer does. The latest groups are also kept in groups_, which the
 * row heights are read from. Subscriptions that need the controller hold it weakly, so they do not
 * keep it alive.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsController.hpp"

#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactCollectionCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CollectionSectionHeader.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

using Group = std::shared_ptr<MergeContactDublicatesCellViewModel>;
using GroupsSection = rx::SectionModel<std::string, Group>;
// Registering and dequeuing must use the same identifier, so both read it from here.
const std::string groupCellIdentifier = "MergeContactCollectionCell";

// Adds up the group sizes, so groups of 3 and 2 give 5. A contact that sits in two groups counts
// in both, unlike the number on the merge button, which takes each contact once.
int64_t contactsIn(const NewMergeContactsViewModel::Groups& groups) {
    int64_t count = 0;
    for (const auto& group : groups) count += static_cast<int64_t>(group->contacts.size());
    return count;
}

}  // namespace

NewMergeContactsController::NewMergeContactsController(std::shared_ptr<NewMergeContactsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      tableView(ui::TableView::make()),
      emptyStateStackView(VerticalStack::make()),
      mergeButtonContainerView(std::make_shared<ui::View>()),
      mergeButton(ui::Button::make()),
      selectionButton(ui::Button::make()) {}

// Binding comes last. The model replays its latest groups and selection, so values emitted before
// this point still reach the screen.
void NewMergeContactsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    viewModel->onView().onNext(rx::Unit{});
    bindAlert(viewModel);
    bind();
}

// Only the large titles go off: the base versions (the tab screens' badge) stay out.
void NewMergeContactsController::viewWillAppear(bool) {
    // A screen outside a navigation stack has no bar to change.
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

// Sets the same value as on appearing, so the bar is left without large titles for the next
// screen.
void NewMergeContactsController::viewWillDisappear(bool) {
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

// The inset depends on the button's height and the view's margins, so it is worked out again at
// each layout pass.
void NewMergeContactsController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    keepLastRowAbovePanel(*this, *tableView, *mergeButton);
}

// Arrives because setupNavigationBar makes this object the table's delegate; without that the
// compact title would stay hidden.
void NewMergeContactsController::scrollViewDidScroll(ui::ScrollView&) { followScroll(*view()); }

// Prepares the table, the empty state and the merge button as well as the bar, then has
// layoutMergeScreen put the shared parts in place.
void NewMergeContactsController::setupNavigationBar() {
    // A shared pointer to this object cannot be had in its constructor, so the delegate is set
    // here.
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedAs<NewMergeContactsController>()));
    auto item = navigationItem();
    selectionButton->setTitle(L10n::Optimize::Button::Title::selectAll());
    // With a title for each state, setSelected alone switches the button between the two texts.
    selectionButton->setTitle(L10n::CleanPhotos::deselectAll(), ui::stateSelected);
    selectionButton->setTitleColor(UIColor::themed("textPrimary"));
    selectionButton->titleLabel()->setFont(ui::Font::boldSystemFont(17));
    selectionButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    selectionButton->accessibilityIdentifier = "selectAllGroups";
    item->setRightBarButtonItem(ui::BarButtonItem::withCustomView(selectionButton));

    tableView->bounces = false;
    tableView->registerCell<MergeContactCollectionCell>(groupCellIdentifier);
    tableView->accessibilityIdentifier = "duplicateGroups";
    navigationDescriptionHeaderLabel->accessibilityIdentifier = "duplicatesCount";

    auto image = ui::ImageView::make();
    const auto texts = mergeContactTypeTexts(viewModel->source.type);
    // Of the three kinds, only the phone one asks for a themed picture.
    image->setImage(texts.emptyImageThemed ? UIImage::themed(texts.emptyImageName) : UIImage::named(texts.emptyImageName));
    image->contentMode = ui::ContentMode::scaleAspectFit;
    image->accessibilityElementsHidden = true;
    auto emptyTitle = SystemLabel::make(CustomFont::FontSize::custom(17));
    emptyTitle->setText(viewModel->output.emptyTitle);
    emptyTitle->setTextColor(UIColor::themed("textTertiary"));
    emptyTitle->textAlignment = ui::TextAlignment::center;
    // Zero means no limit on lines, so a long translation wraps instead of being cut.
    emptyTitle->setNumberOfLines(0);
    emptyStateStackView->addArrangedSubview(image);
    emptyStateStackView->addArrangedSubview(emptyTitle);
    emptyStateStackView->setSpacing(16);
    // Hidden until the model reports an empty list, so it does not flash up before the first
    // groups arrive.
    emptyStateStackView->setHidden(true);

    // Stands until the model emits its first title, which takes a selection.
    mergeButton->setTitle(L10n::Button::Title::merge());
    mergeButton->accessibilityIdentifier = "seeMergePreview";

    // The controller is passed twice, as the screen and as its own title views. The table inset of
    // 0 makes the header indent its texts itself.
    layoutMergeScreen(*this, *this, viewModel->viewTitle(), *tableView, *mergeButtonContainerView, *mergeButton, 0);
    tableView->addSubview(emptyStateStackView);
    ui::layout(emptyStateStackView).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        (make.leading + make.trailing).equalToSuperview().inset(16);
    });
    matchBarToTabPresentation(*this);
}

// Paths outside groups_ get no height of their own. The negative check comes before the cast to
// size_t, which would turn -1 into a huge index. The section is ignored because there is only one.
std::optional<foundation::CGFloat> NewMergeContactsController::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    if (path.row() < 0 || path.row() >= static_cast<int64_t>(groups_.size())) return std::nullopt;
    return MergeContactCollectionCell::height(groups_[static_cast<size_t>(path.row())]->contacts.size());
}

void NewMergeContactsController::bind() {
    std::weak_ptr<NewMergeContactsController> weak = weakAs<NewMergeContactsController>();
    auto input = viewModel->input;
    auto output = viewModel->output;
    ui::reactive::tap(backButton).bind(input.back).disposed(disposeBag);
    // Sends the opposite of the present state: an unselected button asks for true. The button
    // itself changes only when isSelectionButtonSelected answers.
    ui::reactive::tap(selectionButton)
        .map([weak](const rx::Unit&) {
            auto self = weak.lock();
            return self ? !self->selectionButton->isSelected() : true;
        })
        .bind(input.selectAll)
        .disposed(disposeBag);
    ui::reactive::tap(mergeButton).bind(input.mergePreview).disposed(disposeBag);

    output.showEmptyState.distinctUntilChanged()
        .subscribe([weak](const bool& empty) {
            if (auto self = weak.lock()) self->showEmptyState(empty);
        })
        .disposed(disposeBag);
    // Colours change together with the enabled flag, so the button's look cannot lag behind its
    // state.
    output.isMergeButttonEnabled
        .subscribe([weak](const bool& enabled) {
            auto self = weak.lock();
            if (!self) return;
            self->mergeButton->setEnabled(enabled);
            self->mergeButton->setTitleColor(UIColor::themed(enabled ? "textPrimary" : "textTertiary"));
            self->mergeButton->setBackgroundColor(UIColor::themed(enabled ? "buttonBackgroundPrimaryActive" : "textDisableButton"));
        })
        .disposed(disposeBag);
    output.mergeButtonTitle
        .subscribe([weak](const std::string& title) {
            if (auto self = weak.lock()) self->mergeButton->setTitle(title);
        })
        .disposed(disposeBag);
    // Also fires when ticks in the rows complete or break the selection, not just after a tap on
    // the button.
    output.isSelectionButtonSelected
        .subscribe([weak](const bool& selected) {
            if (auto self = weak.lock()) self->selectionButton->setSelected(selected);
        })
        .disposed(disposeBag);

    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<GroupsSection>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& path, const Group& group) {
            auto cell = table.dequeueReusableCell(groupCellIdentifier, path);
            if (auto typed = std::dynamic_pointer_cast<MergeContactCollectionCell>(cell)) typed->configure(group, path.row());
            return cell;
        });
    // groups_ is stored before the section goes on to the table, so heightForRow sees the same
    // groups as the rows being loaded.
    ui::reactive::items(tableView, dataSource)(output.dataSource.map([weak](const NewMergeContactsViewModel::Groups& groups) {
        if (auto self = weak.lock()) self->groups_ = groups;
        return std::vector<GroupsSection>{GroupsSection(std::string(), groups)};
    })).disposed(disposeBag);
    output.dataSource
        .map([](const NewMergeContactsViewModel::Groups& groups) { return L10n::Contacts::Backup::countOfContacts(contactsIn(groups)); })
        .subscribe([weak](const std::string& text) {
            if (auto self = weak.lock()) self->setDescription(text);
        })
        .disposed(disposeBag);
}

// The merge button is listed beside its panel because it is not inside it. The screen's title
// stays visible.
void NewMergeContactsController::showEmptyState(bool empty) {
    emptyStateStackView->setHidden(!empty);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{navigationDescriptionHeaderLabel, mergeButton, mergeButtonContainerView,
                                                                  selectionButton})
        view->setHidden(empty);
}

}  // namespace vevizor
