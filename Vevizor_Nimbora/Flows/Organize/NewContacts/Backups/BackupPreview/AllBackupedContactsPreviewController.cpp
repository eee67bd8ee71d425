/*
 * Shows the contacts of one backup in a sectioned table and lets the user restore them. Rows and
 * headers come from the view model's output; taps on the back and restore buttons go to its input.
 * While a restoration runs, the loader output shows the spinner and locks both buttons, and a
 * failure unlocks them. The spinner panel's hidden flag doubles as the record of whether the
 * animation should be running.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsPreviewController.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/NewContactCellViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/SpokesLoader.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
// Registration and dequeuing must use the same identifier, or the table cannot supply the cell.
const std::string backupedContactCellIdentifier = "BackupedContactCell";
}

BackupedContactCell::BackupedContactCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      titleLabel(BoldLabel::make(CustomFont::FontSize::custom(17))),
      subtitleLabel(SystemLabel::make(CustomFont::FontSize::custom(17))),
      contactImageView(ui::ImageView::make()) {
    setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    titleLabel->setTextColor(UIColor::named("darkTextPrimary"));
    subtitleLabel->setTextColor(UIColor::named("darkTextTertiary"));
    // Zero means no line limit: a long subtitle wraps and makes the row taller.
    subtitleLabel->setNumberOfLines(0);
    // A photo that is not square fills the circle instead of being stretched into it.
    contactImageView->contentMode = ui::ContentMode::scaleAspectFill;
    // The corner radius below rounds the photo only when its content is clipped. A radius of 22 is
    // half of the 44-point side, which makes the square a circle.
    contactImageView->setClipsToBounds(true);
    contactImageView->accessibilityElementsHidden = true;  // the row reads out the name
    contactImageView->layer()->setCornerRadius(22);
    auto texts = VerticalStack::make({titleLabel, subtitleLabel});
    texts->setSpacing(4);
    auto stack = HorizontalStack::make({contactImageView, texts});
    stack->layer()->setCornerRadius(16);
    stack->setAlignment(ui::StackAlignment::center);
    stack->setSpacing(16);
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->setLayoutMargins({0, 16, 0, 16});
    contentView()->addSubview(stack);
    ui::layout(contactImageView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{44, 44}); });
    ui::layout(stack).make([](ui::ConstraintMaker& make) {
        // The gap between rows is inside the cell, above the stack, since the other three edges
        // are flush. With the 44-point photo a row is therefore at least 16 + 44 = 60 high.
        make.top.equalToSuperview().inset(16);
        (make.leading + make.trailing + make.bottom).equalToSuperview();
    });
}

// Cells are reused while scrolling, so every part is set on each call, including an absent
// subtitle; otherwise a row could show what the previous contact left behind.
void BackupedContactCell::configure(const BackupedContactRow& row) {
    titleLabel->setText(row.title);
    subtitleLabel->setText(row.subtitle.value_or(""));
    // A hidden view takes no space in a stack, so a contact without a subtitle gets its title
    // centred beside the photo.
    subtitleLabel->setHidden(!row.subtitle);
    NewContactCellViewModel::setAvatar(row.contact, *contactImageView);
    accessibilityLabel = row.title;
}

AllBackupedContactsPreviewController::AllBackupedContactsPreviewController(
    std::shared_ptr<AllBackupedContactsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      tableView(ui::TableView::make()),
      restoreBackupButtonContainerView(std::make_shared<ui::View>()),
      restoreBackupButton(ui::Button::make()),
      lineLayer(ui::Layer::make()),
      replicatorLayer(ui::ReplicatorLayer::make()),
      loaderContainerView(std::make_shared<ui::View>()) {}

void AllBackupedContactsPreviewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    bindAlert(viewModel);
    bind();
    // Sent last, once the alert and the outputs have their subscribers, so that whatever the view
    // model emits in answer is not missed.
    viewModel->onView().onNext(rx::Unit{});
}

void AllBackupedContactsPreviewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setPrefersLargeTitles(*this, true);
}

// Undoes what viewWillAppear turned on, so the large title does not carry over to the next screen.
void AllBackupedContactsPreviewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    setPrefersLargeTitles(*this, false);
}

// Layers take no part in constraints, so the spinner's layers are placed again after each layout
// pass, when the panel has its current size.
void AllBackupedContactsPreviewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    placeBackupLoader(*loaderContainerView, *replicatorLayer, *lineLayer);
}

std::optional<foundation::CGFloat> AllBackupedContactsPreviewController::heightForHeader(ui::TableView&, int64_t) { return 50; }

// The data source supplies just the header's text and the table creates the view, so its look is
// set here, right before it is displayed.
void AllBackupedContactsPreviewController::willDisplayHeaderView(ui::TableView&, ui::View& view, int64_t) {
    styleContactsSectionHeader(view, UIColor::themed("backgroundNavigation"));
}

// Stopping the animation along with hiding the panel keeps it from running unseen. Both have to
// change together, because willEnterForeground decides by the hidden flag alone.
void AllBackupedContactsPreviewController::showLoader(bool shown) {
    if (shown) spokesLoader::start(*lineLayer);
    else spokesLoader::stop(*lineLayer);
    loaderContainerView->setHidden(!shown);
}

void AllBackupedContactsPreviewController::willEnterForeground() {
    // Runs on each return to the foreground, also when nothing is being restored; the check keeps
    // a hidden spinner from starting.
    if (!loaderContainerView->isHidden()) spokesLoader::start(*lineLayer);
}

// Sets up the navigation bar and also the whole view tree: styling first, then adding the views,
// then constraints, which need the views to share an ancestor.
void AllBackupedContactsPreviewController::setupNavigationBar() {
    BaseViewController::setupNavigationBar();
    ui::ViewController::setTitle(L10n::Contacts::Backup::backupContacts());
    definesPresentationContext = true;
    view()->setBackgroundColor(UIColor::themed("backgroundNavigation"));
    auto item = navigationItem();
    // The system's button gives way to backButton, whose taps bind can report to the view model
    // and which can be disabled during a restoration.
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });

    tableView->registerCell<BackupedContactCell>(backupedContactCellIdentifier);
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::none;
    tableView->setBackgroundColor(ui::Color::clear());
    // Row heights come from the cell's own constraints, which run unbroken from its top to its
    // bottom; breaking that chain would leave the table without a height to compute.
    tableView->setRowHeight(ui::TableView::automaticDimension);
    tableView->bounces = false;
    tableView->keyboardDismissMode = ui::KeyboardDismissMode::onDrag;
    tableView->accessibilityIdentifier = "backupContactsTable";
    restoreBackupButtonContainerView->setBackgroundColor(UIColor::named("darkBackgroundModal"));
    restoreBackupButtonContainerView->layer()->setCornerRadius(40);
    // Only the top corners are rounded.
    restoreBackupButtonContainerView->layer()->maskedCorners = ui::topLeft | ui::topRight;
    restoreBackupButton->setTitle(L10n::Contacts::Backup::restoreBackup());
    restoreBackupButton->setImage(UIImage::named("icon24PxBackUp"));
    restoreBackupButton->setImage(UIImage::named("icon24PxBackUp"), ui::stateHighlighted);
    // An image inset of 10 on the title's side (on the side the language reads from): centred, the icon moves half of it.
    restoreBackupButton->imageEdgeInsets = {0, 0, 0, appLanguageIsRightToLeft() ? -10.0 : 10.0};
    styleFootButton(*restoreBackupButton);
    restoreBackupButton->accessibilityIdentifier = "restoreBackup";
    loaderContainerView->setBackgroundColor(UIColor::named("darkBackgroundBottomSheetList"));
    loaderContainerView->layer()->setCornerRadius(16);
    loaderContainerView->setHidden(true);
    loaderContainerView->accessibilityIdentifier = "restorationLoader";
    spokesLoader::setup(*replicatorLayer, lineLayer);
    // Being a sublayer of the panel, the spinner disappears with it, so one hidden flag covers
    // both.
    loaderContainerView->layer()->addSublayer(replicatorLayer);

    auto content = layoutOverBanner(*this);
    // Later views lie above earlier ones: the button has to follow its container, and the loader
    // comes last to cover everything. The element type is spelled out because the pointers differ
    // in type and none could be deduced.
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{tableView, restoreBackupButtonContainerView,
                                                                            restoreBackupButton, loaderContainerView})
        content->addSubview(part);
    layoutFootButton(*restoreBackupButtonContainerView, *restoreBackupButton);
    ui::layout(tableView).make([this](ui::ConstraintMaker& make) {
        (make.top + make.leading + make.trailing).equalToSuperview();
        // The vertical axis grows downwards, so a negative offset leaves a gap: with the
        // container's top at 700, the table ends at 680.
        make.bottom.equalTo(restoreBackupButtonContainerView->topAnchor()).offset(-20);
    });
    ui::layout(loaderContainerView).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.size.equalTo(foundation::CGSize{100, 100});
    });
}

// The subscriptions live in the controller's own dispose bag, so their handlers hold it weakly; a
// strong capture would form a cycle and neither would be freed.
void AllBackupedContactsPreviewController::bind() {
    std::weak_ptr<AllBackupedContactsPreviewController> weak = weakAs<AllBackupedContactsPreviewController>();
    auto input = viewModel->input;
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedAs<AllBackupedContactsPreviewController>()));
    // The value tells the view model that the screen is left without a restoration having been
    // performed.
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return false; }).bind(input.backWithPerformedRestoration).disposed(disposeBag);
    ui::reactive::tap(restoreBackupButton).bind(input.restoreBackup).disposed(disposeBag);

    auto dataSource =
        std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<BackupedContactsSection>>(
            [](auto&, ui::TableView& table, const ui::IndexPath& path, const BackupedContactRow& row) {
                auto cell = table.dequeueReusableCell(backupedContactCellIdentifier, path);
                // A cell of another type would be returned unconfigured instead of crashing.
                if (auto typed = std::dynamic_pointer_cast<BackupedContactCell>(cell)) typed->configure(row);
                return cell;
            });
    // Assigned before the data source is bound below, so the first reload already has its headers.
    // The index comes from the table, whose sections mirror these models, so it stays in range.
    dataSource->titleForHeaderInSection = [](auto& source, int64_t section) -> std::optional<std::string> {
        return source.sectionModels()[static_cast<size_t>(section)].header;
    };
    ui::reactive::items(tableView, dataSource)(viewModel->output.dataSource).disposed(disposeBag);

    // Both buttons change together: during a restoration the user can neither start a second one
    // nor leave with the back button.
    auto enable = [weak](bool enabled) {
        if (auto self = weak.lock()) {
            self->restoreBackupButton->setEnabled(enabled);
            self->backButton->setEnabled(enabled);
        }
    };
    viewModel->output.showBackupRestorationLoader
        .subscribe([weak, enable](const bool& shown) {
            auto self = weak.lock();
            if (!self) return;
            self->showLoader(shown);
            // Disables on false as well as on true: once the spinner is gone the buttons stay off,
            // and only a failure turns them on again. The failure therefore has to arrive after
            // the loader's false. The sequence true, false, failure ends with the buttons on;
            // true, failure, false would end with them off.
            enable(false);
        })
        .disposed(disposeBag);
    viewModel->output.backupRestorationFailed.subscribe([enable](const rx::Unit&) { enable(true); }).disposed(disposeBag);
    foundation::NotificationCenter::defaultCenter()->addObserver(sharedAs<AllBackupedContactsPreviewController>(),
                                                                 &AllBackupedContactsPreviewController::willEnterForeground,
                                                                 foundation::UIApplicationWillEnterForegroundNotification);
}

}  // namespace vevizor
