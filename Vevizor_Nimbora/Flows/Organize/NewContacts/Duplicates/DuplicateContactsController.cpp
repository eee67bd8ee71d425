/*
 * Shows the duplicates menu as a table and sends taps back to its view model. setupNavigationBar()
 * builds the bar and the table and registers the cell, while viewDidLoad() binds the back button,
 * the row selection and the options stream. Each new set of options reloads the table. The large
 * title is switched on when the screen appears and off when it leaves, because the navigation bar
 * is shared with the other screens on the stack.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsController.hpp"

#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

namespace {
using DuplicateOptionSection = rx::SectionModel<std::string, DuplicateContactsOption>;
// Used both to register and to dequeue the cell; a dequeue under an identifier that was not
// registered fails.
const std::string duplicateOptionCellIdentifier = "ContactOptionCell";
}  // namespace

DuplicateContactsController::DuplicateContactsController(std::shared_ptr<DuplicateContactsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr), tableView(ui::TableView::make()) {}

void DuplicateContactsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    viewModel->onView().onNext(rx::Unit{});
    // A copy of the inputs; a selected row reaches the coordinator through selectedOption, which
    // the model exposes as showMergeDuplicates.
    auto input = viewModel->input;
    ui::reactive::tap(backButton).bind(input.back).disposed(disposeBag);
    ui::reactive::modelSelected<DuplicateContactsOption>(tableView).bind(input.selectedOption).disposed(disposeBag);
    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<DuplicateOptionSection>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& path, const DuplicateContactsOption& option) {
            auto cell = table.dequeueReusableCell(duplicateOptionCellIdentifier, path);
            // The dequeued cell comes back as the base type, so it is configured only if it really
            // is a ContactOptionCell; otherwise it is returned as it is.
            if (auto typed = std::dynamic_pointer_cast<ContactOptionCell>(cell))
                typed->configure(DuplicateContactsOptionRow(option));
            return cell;
        });
    // The data source works on sections, so the flat list of options is wrapped into a single one.
    ui::reactive::items(tableView, dataSource)(viewModel->output.options.map([](const std::vector<DuplicateContactsOption>& options) {
        return std::vector<DuplicateOptionSection>{{std::string(), options}};
    })).disposed(disposeBag);
}

void DuplicateContactsController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Set on every appearance and not just at load, because viewWillDisappear() turns it off, also
    // when a screen is merely pushed on top.
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = true;
    ui::ViewController::setTitle(L10n::Contacts::duplicates());
    navigationItem()->largeTitleDisplayMode = ui::LargeTitleDisplayMode::automatic;
}

// Leaving, the menu gives up its large title at once, so the next screen's bar starts compact.
void DuplicateContactsController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    auto* navigation = navigationController();
    if (navigation) navigation->navigationBar()->settings.prefersLargeTitles = false;
    ui::ViewController::setTitle(std::string());
    navigationItem()->largeTitleDisplayMode = ui::LargeTitleDisplayMode::never;
    // Lays the bar out now rather than in the next pass, so the change is in place before the
    // transition goes on.
    if (navigation) navigation->navigationBar()->layoutIfNeeded();
}

void DuplicateContactsController::setupNavigationBar() {
    auto item = navigationItem();
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });
    ui::ViewController::setTitle(L10n::Contacts::duplicates());
    // The table goes into the view returned here, not directly into the controller's own view.
    auto content = layoutOverBanner(*this);
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.scrollEdgeAppearance = contactsMenuBarAppearance();
    tableView->registerCell<ContactOptionCell>(duplicateOptionCellIdentifier);
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::none;
    tableView->setBackgroundColor(ui::Color::clear());
    // Row heights come from the cell's constraints, so the cell must be fully constrained from top
    // to bottom.
    tableView->setRowHeight(ui::TableView::automaticDimension);
    tableView->accessibilityIdentifier = "duplicateKinds";
    content->addSubview(tableView);
    ui::layout(tableView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

}  // namespace vevizor
