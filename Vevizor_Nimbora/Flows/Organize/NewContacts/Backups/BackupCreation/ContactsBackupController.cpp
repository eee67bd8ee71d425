/*
 * Shows the list of backups above a button that makes a new one, with a notice for an empty list
 * and a loader card. viewDidLoad connects alerts and streams before it reports to the view model
 * that the view is there. Button taps, picked rows and delete requests go into the view model's
 * input, and its outputs fill the table and switch the notice, the button and the loader.
 * Subscriptions of the screen live in its own bag, those of a row in the cell's bag.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupController.hpp"

#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Font.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupCell.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/SpokesLoader.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

using BackupContentSection = rx::SectionModel<std::string, ContactsBackupContentModel>;
// Used both to register the cell class and to dequeue it; the two have to agree.
const std::string backupCellIdentifier = "ContactsBackupCell";

}  // namespace

// The notice's container is built from the two labels, so the class must declare them before it:
// members are initialised in the order of declaration, not of this list.
ContactsBackupController::ContactsBackupController(std::shared_ptr<ContactsBackupViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      tableView(ui::TableView::make()),
      createBackupContainerView(std::make_shared<ui::View>()),
      createBackupButton(ui::Button::make()),
      emptyStateTitle(BoldLabel::make(CustomFont::FontSize::custom(20))),
      emptyStateSubtitle(SystemLabel::make(CustomFont::FontSize::custom(17))),
      emptyStateContainer(VerticalStack::make({emptyStateTitle, emptyStateSubtitle})),
      lineLayer(ui::Layer::make()),
      replicatorLayer(ui::ReplicatorLayer::make()),
      loaderContainerView(std::make_shared<ui::View>()) {}

void ContactsBackupController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    bindAlert(viewModel);
    bind();
    // Comes after bind, since values sent in answer by a stream that does not replay would be lost
    // without a subscriber.
    viewModel->onView().onNext(rx::Unit{});
}

void ContactsBackupController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // There is no navigation controller when the screen is shown outside a navigation stack, and
    // then nothing is set.
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = true;
}

// The bar is shared by the screens of the stack, so the large title is taken back here or the next
// screen would inherit it.
void ContactsBackupController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

// Does more than its name says: it also styles the table, the foot button, the notice and the
// loader and puts them in place. It registers the cell class too, so it has to run before the
// table asks for its first row.
void ContactsBackupController::setupNavigationBar() {
    BaseViewController::setupNavigationBar();
    ui::ViewController::setTitle(L10n::Contacts::Backup::backups());
    view()->setBackgroundColor(UIColor::themed("backgroundNavigation"));
    auto item = navigationItem();
    // The system's button would otherwise compete with backButton, which takes its place and whose
    // taps are picked up in bind.
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });

    tableView->registerCell<ContactsBackupCell>(backupCellIdentifier);
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::none;
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->showsVerticalScrollIndicator = false;
    tableView->showsHorizontalScrollIndicator = false;
    // Rows take their height from the constraints inside the cell, so the cell must stay tied from
    // top to bottom.
    tableView->setRowHeight(ui::TableView::automaticDimension);
    tableView->accessibilityIdentifier = "backupsTable";
    auto insets = tableView->contentInset();
    insets.bottom = 10;
    tableView->setContentInset(insets);

    createBackupContainerView->setBackgroundColor(UIColor::named("darkBackgroundPageBackground"));
    createBackupContainerView->layer()->setCornerRadius(40);
    createBackupContainerView->layer()->maskedCorners = ui::topLeft | ui::topRight;
    createBackupButton->setTitle(L10n::Contacts::Backup::createBackup());
    styleFootButton(*createBackupButton);
    createBackupButton->accessibilityIdentifier = "createBackup";

    // The notice is only prepared here. It joins the view tree in showEmptyState, once a list
    // turns out to be empty.
    emptyStateTitle->setText(L10n::Contacts::Backup::noBackups());
    emptyStateTitle->setTextColor(UIColor::named("darkTextPrimary"));
    emptyStateTitle->textAlignment = ui::TextAlignment::center;
    emptyStateTitle->setNumberOfLines(1);
    emptyStateTitle->setAdjustsFontSizeToFitWidth(true);
    emptyStateTitle->accessibilityIdentifier = "noBackups";
    emptyStateSubtitle->setText(L10n::Contacts::Backup::createBackupToKeepYourContacts());
    emptyStateSubtitle->setTextColor(UIColor::named("darkTextTertiary"));
    emptyStateSubtitle->textAlignment = ui::TextAlignment::center;
    emptyStateSubtitle->setNumberOfLines(3);
    emptyStateSubtitle->setAdjustsFontSizeToFitWidth(true);
    emptyStateContainer->setSpacing(8);

    loaderContainerView->setBackgroundColor(UIColor::named("darkBackgroundBottomSheetList"));
    loaderContainerView->layer()->setCornerRadius(16);
    loaderContainerView->setHidden(true);
    loaderContainerView->accessibilityIdentifier = "backupLoader";
    spokesLoader::setup(*replicatorLayer, lineLayer);
    loaderContainerView->layer()->addSublayer(replicatorLayer);

    auto content = layoutOverBanner(*this);
    // Later views lie on top, so the loader comes last and covers the table. All are added before
    // the constraints below, which refer to the parent and to each other. The element type is
    // spelled out because the pointers are of different classes and a bare list could not deduce
    // one.
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{tableView, createBackupContainerView,
                                                                            createBackupButton, loaderContainerView})
        content->addSubview(part);
    layoutFootButton(*createBackupContainerView, *createBackupButton);
    // The table stops at the top of the foot panel, so its last row is not hidden behind it.
    ui::layout(tableView).make([&](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview();
        make.bottom.equalTo(createBackupContainerView->topAnchor());
    });
    ui::layout(loaderContainerView).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.size.equalTo(foundation::CGSize{100, 100});
    });
}

void ContactsBackupController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // Layers do not follow constraints, so the loader's are placed again after each layout pass,
    // when the container has its real size.
    placeBackupLoader(*loaderContainerView, *replicatorLayer, *lineLayer);
}

void ContactsBackupController::bind() {
    std::weak_ptr<ContactsBackupController> weak = weakAs<ContactsBackupController>();
    // A copy, so the data source below can capture the input without holding the controller.
    auto input = viewModel->input;
    ui::reactive::tap(backButton).bind(input.back).disposed(disposeBag);
    ui::reactive::tap(createBackupButton).bind(input.createBackup).disposed(disposeBag);
    // Picking a row sends just the file name, while a delete request further down sends the whole
    // model.
    ui::reactive::modelSelected<ContactsBackupContentModel>(tableView)
        .map([](const ContactsBackupContentModel& model) { return model.backupFileName; })
        .bind(input.selectedBackup)
        .disposed(disposeBag);

    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<BackupContentSection>>(
        [input](auto&, ui::TableView& table, const ui::IndexPath& path,
                const ContactsBackupContentModel& model) {
            auto cell = table.dequeueReusableCell(backupCellIdentifier, path);
            if (auto typed = std::dynamic_pointer_cast<ContactsBackupCell>(cell)) {
                typed->configure(model);
                // The cell does not say which backup was tapped, so the row's model is captured
                // and sent in its place. The binding goes into the cell's bag: in the controller's
                // it would outlast the row, and a reused cell would also ask to delete the backups
                // it showed earlier.
                typed->backDeletionActionSubject.map([model](const rx::Unit&) { return model; })
                    .bind(input.backupDeletionAction)
                    .disposed(typed->disposeBag);
                typed->backDeletionActionWasRevealedSubject.bind(input.backDeletionActionWasRevealed).disposed(typed->disposeBag);
            }
            return cell;
        });
    auto output = viewModel->output;
    // The whole list becomes one untitled section: two backups give one section with two rows, and
    // no backups give one section with no rows.
    ui::reactive::items(tableView, dataSource)(output.backups.map([](const std::vector<ContactsBackupContentModel>& list) {
        return std::vector<BackupContentSection>{{std::string(), list}};
    })).disposed(disposeBag);
    output.backups
        .subscribe([weak](const std::vector<ContactsBackupContentModel>& list) {
            if (auto self = weak.lock()) self->showEmptyState(list.empty());
        })
        .disposed(disposeBag);
    output.readingBackupsErrorOccurred
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->createBackupButton->setEnabled(false);
        })
        .disposed(disposeBag);
    // Sets the same enabled flag as the error handler above, so whichever event comes last
    // decides: a false here enables the button again after a reading error.
    output.backupProcessIsActive
        .subscribe([weak](const bool& active) {
            if (auto self = weak.lock()) self->createBackupButton->setEnabled(!active);
        })
        .disposed(disposeBag);
    output.showBackupLoader
        .subscribe([weak](const bool& shown) {
            if (auto self = weak.lock()) self->showLoader(shown);
        })
        .disposed(disposeBag);
}

// Whether the notice has a parent serves as the state, so a repeated result changes nothing. Lists
// of 0, 0 and 3 backups add the notice, leave it alone, then remove it and let the table scroll
// again.
void ContactsBackupController::showEmptyState(bool empty) {
    bool shown = emptyStateContainer->superview() != nullptr;
    if (empty && !shown) {
        containerView->addSubview(emptyStateContainer);
        // Taking a view out of its parent drops the constraints between them, so they are made
        // anew at each showing.
        ui::layout(emptyStateContainer).make([](ui::ConstraintMaker& make) {
            (make.leading + make.trailing).equalToSuperview().inset(24);
            make.centerY.equalToSuperview();
        });
        tableView->setScrollEnabled(false);
    } else if (!empty && shown) {
        emptyStateContainer->removeFromSuperview();
        tableView->setScrollEnabled(true);
    }
}

// The animation and the visibility switch together, so the spokes do not keep running behind a
// hidden card.
void ContactsBackupController::showLoader(bool shown) {
    if (shown) spokesLoader::start(*lineLayer);
    else spokesLoader::stop(*lineLayer);
    loaderContainerView->setHidden(!shown);
}

}  // namespace vevizor
