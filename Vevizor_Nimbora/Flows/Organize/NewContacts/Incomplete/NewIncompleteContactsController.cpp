/*
 * Puts the incomplete contacts on screen and joins the controls to the view model. Taps on the
 * buttons and check boxes go into the model's input, and its output drives the table, the empty
 * state and both buttons. No selection state is kept here; the controller only passes events and
 * values on.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/NewIncompleteContactsController.hpp"

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/IncompleteContactCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
// Registration and dequeuing share this constant, since the two identifiers have to match.
const std::string incompleteContactCellIdentifier = "IncompleteContactCell";
}

NewIncompleteContactsController::NewIncompleteContactsController(std::shared_ptr<NewIncompleteContactsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      emptyStateStackView(makeContactsEmptyState("illustrationEmptyStateIncompleteContacts", true,
                                                 L10n::Contacts::noIncompleteContactsFound())),
      tableView(ui::TableView::make()),
      deleteButton(ContactsDeleteButton::make()),
      selectionButton(ContactsSelectionButton::make()) {}

void NewIncompleteContactsController::setupNavigationBar() {
    BaseViewController::setupNavigationBar();
    ui::ViewController::setTitle(L10n::Contacts::incompleteContacts());
    // Has to happen before the data source made in `bind` first asks for a cell.
    tableView->registerCell<IncompleteContactCell>(incompleteContactCellIdentifier);
    tableView->accessibilityIdentifier = "incompleteContactsTable";
    layoutContactsList(*this, *backButton, *selectionButton, *tableView, *emptyStateStackView, *deleteButton);
}

void NewIncompleteContactsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    viewModel->onView().onNext(rx::Unit{});
    bindAlert(viewModel);
    bind();
}

void NewIncompleteContactsController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Turned off again in `viewWillDisappear`, so the large title is asked for only while this
    // screen is showing.
    setPrefersLargeTitles(*this, true);
}

void NewIncompleteContactsController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    setPrefersLargeTitles(*this, false);
}

void NewIncompleteContactsController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    // Repeated at each layout pass so that it follows changes in the size of the view.
    keepLastRowAboveButton(*this, *tableView, *deleteButton);
}

void NewIncompleteContactsController::bind() {
    auto input = viewModel->input;
    auto output = viewModel->output;
    bindContactsListInputs(*this, {input.back, input.selectAll, input.delete_}, selectionButton, deleteButton);
    bindContactsListOutputs(*this,
                            {output.showEmptyState, output.isDeleteButttonEnabled, output.deleteButtonTitle,
                             output.isSelectionButtonSelected},
                            {tableView, deleteButton, selectionButton}, emptyStateStackView, deleteButton, selectionButton);

    // The closure copies `input` and leaves out `this`, so the data source does not keep the
    // controller alive. Ticking a row does not publish a new list: the cell repaints through its
    // row's own output, and the table is fed only when the contacts are listed again.
    auto dataSource =
        std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<IncompleteContactsSection>>(
            [input](auto&, ui::TableView& table, const ui::IndexPath& path, const IncompleteContactRow& row) {
                auto cell = table.dequeueReusableCell(incompleteContactCellIdentifier, path);
                if (auto typed = std::dynamic_pointer_cast<IncompleteContactCell>(cell)) {
                    typed->configure(row);
                    // The row number alone is enough because the model publishes a single section;
                    // the model reads it as a position among all its rows.
                    const int64_t index = path.row();
                    // This binding goes into the cell's disposeBag, not the controller's. In the
                    // controller's bag it would outlive the cell's use for one row, and a cell
                    // first shown at row 2 and then at row 7 would send both numbers on one tap.
                    ui::reactive::tap(typed->checkboxButton)
                        .map([index](const rx::Unit&) { return index; })
                        .bind(input.contactIndexSelection)
                        .disposed(typed->disposeBag);
                }
                return cell;
            });
    // The relay behind this output replays its latest list, so contacts that arrived before the
    // binding are shown too.
    ui::reactive::items(tableView, dataSource)(output.dataSource).disposed(disposeBag);
}

}  // namespace vevizor
