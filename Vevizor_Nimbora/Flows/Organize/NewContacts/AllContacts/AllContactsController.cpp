/*
 * Connects a searchable contact table, its tick boxes and its delete button to the view model.
 * Taps flow into the view model's input, and its output drives the sections, button states, empty
 * state and interaction lock. The controller keeps no ticks of its own: a tap on a tick box sends
 * the row out and the view model flips it. setupNavigationBar registers the cell class that the
 * data source built in bind() dequeues, so it has to run before the table asks for rows.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/AllContactsController.hpp"

#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/SearchController.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/NewContactCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
// Shared by registration and dequeuing; the two must use the same text or the table finds no cell
// class.
const std::string newContactCellIdentifier = "NewContactCell";
}

// The parameter is moved into the base class, so the later initialisers must not read it.
// Subscriptions are left to bind(), because a weak pointer to the controller needs a shared owner
// that does not exist yet during construction.
AllContactsController::AllContactsController(std::shared_ptr<AllContactsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      emptyStateStackView(makeContactsEmptyState("illustrationEmptyStateAllContacts", true, L10n::Contacts::noContactsFound())),
      tableView(ui::TableView::make()),
      deleteButton(ContactsDeleteButton::make()),
      selectionButton(ContactsSelectionButton::make()),
      searchController(makeSearchController()) {}

void AllContactsController::setupNavigationBar() {
    ui::ViewController::setTitle(L10n::Organize::Contacts::Cell::Title::all());
    // Search results are presented within this controller's bounds, so a screen pushed from here
    // is not covered by an active search.
    definesPresentationContext = true;
    tableView->registerCell<NewContactCell>(newContactCellIdentifier);
    tableView->keyboardDismissMode = ui::KeyboardDismissMode::onDrag;
    tableView->accessibilityIdentifier = "allContactsTable";
    navigationItem()->searchController = searchController;
    layoutContactsList(*this, *backButton, *selectionButton, *tableView, *emptyStateStackView, *deleteButton);
    // A short list stays still; a long one bounces at its ends.
    tableView->bounces = true;
    tableView->alwaysBounceVertical = false;
}

void AllContactsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    viewModel->onView().onNext(rx::Unit{});
    bindAlert(viewModel);
    bindSearch(*searchController, *viewModel, disposeBag);
    bind();
}

void AllContactsController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setPrefersLargeTitles(*this, true);
    matchBarToTabPresentation(*this);
}

// Undoes what viewWillAppear set, as the navigation bar is shared with the other screens of the
// stack.
void AllContactsController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    setPrefersLargeTitles(*this, false);
}

void AllContactsController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    keepLastRowAboveButton(*this, *tableView, *deleteButton);
}

void AllContactsController::bind() {
    auto input = viewModel->input;
    auto output = viewModel->output;
    // The braced groups here and in the next call are matched by position, so their order has to
    // follow the fields of the receiving structs.
    bindContactsListInputs(*this, {input.back, input.selectAll, input.delete_}, selectionButton, deleteButton);
    bindContactsListOutputs(*this,
                            {output.showEmptyState, output.isDeleteButttonEnabled, output.deleteButtonTitle,
                             output.isSelectionButtonSelected},
                            {tableView, deleteButton, selectionButton, searchController->searchBar()}, emptyStateStackView,
                            deleteButton, selectionButton);
    // The lock gives back the back button and the list only; the delete button waits for its next state.
    std::weak_ptr<AllContactsController> weak = weakAs<AllContactsController>();
    output.lockScreenForInteractionDuringProcessingBackup
        .subscribe([weak](const bool& locked) {
            // The controller's own bag holds this subscription; a strong capture would form a
            // cycle and keep both alive.
            auto self = weak.lock();
            if (!self) return;
            if (locked) self->deleteButton->setEnabled(false);
            self->backButton->setEnabled(!locked);
            self->tableView->setUserInteractionEnabled(!locked);
        })
        .disposed(disposeBag);

    tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weakAs<AllContactsController>()));
    ui::reactive::modelSelected<NewContactRow>(tableView).bind(input.contactTap).disposed(disposeBag);
    // Captures the copied input instead of the controller, so the table's binding does not keep
    // the screen alive through its data source.
    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<NewContactsSection>>(
        [input](auto&, ui::TableView& table, const ui::IndexPath& path, const NewContactRow& row) {
            auto cell = table.dequeueReusableCell(newContactCellIdentifier, path);
            if (auto typed = std::dynamic_pointer_cast<NewContactCell>(cell)) {
                typed->configure(row);
                // This binding belongs to the cell's bag, not the controller's. It must end before
                // the cell takes another row, or one tap would send both the old row and the new
                // one.
                ui::reactive::tap(typed->checkboxButton)
                    .map([row](const rx::Unit&) { return row; })
                    .bind(input.contactSelection)
                    .disposed(typed->disposeBag);
            }
            return cell;
        });
    // The index is not checked, so it has to come from the same section models that the table is
    // currently showing.
    dataSource->titleForHeaderInSection = [](auto& source, int64_t section) -> std::optional<std::string> {
        return source.sectionModels()[static_cast<size_t>(section)].header;
    };
    ui::reactive::items(tableView, dataSource)(output.dataSource).disposed(disposeBag);
    // A new search's matches start at the top, not where the list before it was scrolled to (the
    // first match stood under the search bar).
    output.searchValue.distinctUntilChanged()
        .skip(1)
        .subscribe([weak](const std::string&) {
            // The resting position is the minimum offset, not zero, because a top inset pushes it
            // below zero. For the values "", "a", "a", "an" the first is skipped and the repeat
            // dropped, so the list jumps twice.
            if (auto self = weak.lock()) self->tableView->setContentOffset({0, self->tableView->minimumContentOffset().y});
        })
        .disposed(disposeBag);
}

std::optional<foundation::CGFloat> AllContactsController::heightForHeader(ui::TableView&, int64_t) { return 50; }

// The table builds the header itself from titleForHeaderInSection, so its look can only be
// adjusted here, just before it is shown.
void AllContactsController::willDisplayHeaderView(ui::TableView&, ui::View& view, int64_t) {
    styleContactsSectionHeader(view, UIColor::themed("backgroundNavigation"));
}

}  // namespace vevizor
