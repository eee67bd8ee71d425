/*
 * Shows the contacts menu as a sectioned table, with an empty state that takes its place when
 * contacts access is denied. Both views sit in the hierarchy together, and the view model's access
 * answer flips which one is hidden. The screen has two forms, tab root and pushed, and
 * isTabPresentation() picks between them for layout and title. Taps go into the view model's
 * inputs, while its sections and access flag come back through the subscriptions made in bind().
 * Bar settings are applied on appearing and partly reset on leaving, because the navigation bar
 * belongs to the navigation controller.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsController.hpp"

#include "Platform/UI/BarButtonItem.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

namespace {

using OrganizeContactsSection = NewOrganizeContactsViewModel::Section;
using Option = NewOrganizeContactsViewModel::Option;
// Registration and dequeuing must use the same string, so both take it from here.
const std::string organizeOptionCellIdentifier = "ContactOptionCell";

// Changes the navigation controller's own bar, so the setting outlasts this screen unless it is
// set back. Without a navigation controller it does nothing.
void setLargeTitles(ui::ViewController& controller, bool on) {
    if (auto* navigation = controller.navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = on;
}

}  // namespace

bool NewOrganizeContactsController::isTabPresentation() { return contactsRootBringsTabBarBack(); }

// In the body, viewModel names the parameter, which has already been moved from. Anything that
// needs the view model therefore waits for bind(), where the name means the base's member.
NewOrganizeContactsController::NewOrganizeContactsController(std::shared_ptr<NewOrganizeContactsViewModel> viewModel,
                                                             std::shared_ptr<Router> router)
    : BaseViewController(std::move(viewModel), std::move(router)),
      tableView(ui::TableView::make()),
      noAccessEmptyView(NoPhotoAccessEmptyStateView::make()) {
    tableView->registerCell<ContactOptionCell>(organizeOptionCellIdentifier);
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::none;
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->bounces = false;
    // Rows take their height from the cell's constraints, so a row with a second line can be
    // taller than one without.
    tableView->setRowHeight(ui::TableView::automaticDimension);
    tableView->setSectionHeaderTopPadding(20);
    tableView->accessibilityIdentifier = "organizeContactsTable";
    // Stays hidden until the access answer arrives, so a user who has granted access does not see
    // it first.
    noAccessEmptyView->setHidden(true);
    // As a tab's root the screen puts its title into the navigation bar in viewWillAppear, so the
    // large title here is left empty.
    noAccessEmptyView->largeTitleLabel->setText(isTabPresentation() ? std::string() : L10n::Main::manageContacts());
    noAccessEmptyView->largeTitleDescriptionLabel->setText(std::string());
    noAccessEmptyView->titleLabel->setText(L10n::Permission::Denied::Contacts::Information::title());
    noAccessEmptyView->descriptionLabel->setText(L10n::Organize::Contacts::toProceedYourContacts());
}

// Builds the hierarchy for the current form. Both branches place the empty view, and the table
// then goes into the same host, which is the plain view for a tab and the banner layout's
// container when pushed.
void NewOrganizeContactsController::setupNavigationBar() {
    navigationItem()->hidesBackButton = true;
    // Pushed over the hidden tab bar, the screen shows the ad banner under its content; as a tab's
    // root it leaves the banner to the tab container.
    auto host = view();
    if (isTabPresentation()) {
        host->addSubview(noAccessEmptyView);
        auto* tabs = tabBarController();
        // The height feeds the bottom offset below: a bar of 83 points gives -(57 + 83) = -140,
        // while the fallback of -50 gives -(57 - 50) = -7.
        const foundation::CGFloat tabBarHeight = tabs ? tabs->tabBar()->frame().size.height : -50;
        ui::layout(noAccessEmptyView).make([tabBarHeight](ui::ConstraintMaker& make) {
            (make.leading + make.trailing).equalToSuperview().inset(16);
            make.top.equalToSuperview().offset(200);
            make.bottom.equalToSuperview().offset(-(57 + tabBarHeight));
        });
    } else {
        navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
        ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });
        // From here on, every label inside a navigation bar shrinks its font to fit, app-wide.
        ui::NavigationBar::labelAppearance().adjustsFontSizeToFitWidth = true;
        ui::ViewController::setTitle(L10n::Organize::Contacts::Screen::title());
        if (auto* navigation = navigationController()) {
            const auto appearance = contactsMenuBarAppearance();
            // Both appearances get the same value, so the bar looks alike whether or not content
            // has scrolled under it.
            navigation->navigationBar()->settings.standardAppearance = appearance;
            navigation->navigationBar()->settings.scrollEdgeAppearance = appearance;
        }
        // From here host is the container above the banner; views added to view() instead would
        // not follow its layout.
        host = layoutOverBanner(*this);
        host->addSubview(noAccessEmptyView);
        ui::layout(noAccessEmptyView).make([](ui::ConstraintMaker& make) {
            (make.top + make.leading + make.trailing).equalToSuperview();
            make.bottom.equalToSuperview().inset(16);
        });
    }
    // Added last, the table lies over the empty view. Its background is clear, so the two must not
    // be visible at once.
    host->addSubview(tableView);
    ui::layout(tableView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void NewOrganizeContactsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    bindAlert(viewModel);
    bind();
}

void NewOrganizeContactsController::bind() {
    // The controller owns the table, so the table gets only a weak reference back.
    tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weakAs<NewOrganizeContactsController>()));
    auto input = viewModel->input;
    ui::reactive::tap(backButton).bind(input.back).disposed(disposeBag);
    ui::reactive::tap(noAccessEmptyView->settingsButton).bind(input.settings).disposed(disposeBag);
    ui::reactive::modelSelected<Option>(tableView).bind(input.selectedOption).disposed(disposeBag);

    // The subscription lives in the controller's own disposeBag; a strong capture would keep the
    // controller alive through itself.
    std::weak_ptr<NewOrganizeContactsController> weak = weakAs<NewOrganizeContactsController>();
    viewModel->output.showAccessDenied
        .subscribe([weak](const bool& denied) {
            if (auto self = weak.lock()) {
                // The two flags are set as opposites, so exactly one of the views shows after each
                // answer.
                self->noAccessEmptyView->setHidden(!denied);
                self->tableView->setHidden(denied);
            }
        })
        .disposed(disposeBag);

    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<OrganizeContactsSection>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& path, const Option& option) {
            auto cell = table.dequeueReusableCell(organizeOptionCellIdentifier, path);
            // A cell of another type is returned as it is, without content.
            if (auto typed = std::dynamic_pointer_cast<ContactOptionCell>(cell)) typed->configure(option);
            return cell;
        });
    // Set before the binding below, so that the first reload already finds its headers.
    dataSource->titleForHeaderInSection = [](auto& source, int64_t section) -> std::optional<std::string> {
        return source.sectionModels()[static_cast<size_t>(section)].header;
    };
    ui::reactive::items(tableView, dataSource)(viewModel->output.options).disposed(disposeBag);
}

// One height for each section. With the 20 points of top padding set in the constructor, a header
// takes up 25 + 20 = 45 points.
std::optional<foundation::CGFloat> NewOrganizeContactsController::heightForHeader(ui::TableView&, int64_t) { return 25; }

void NewOrganizeContactsController::willDisplayHeaderView(ui::TableView&, ui::View& view, int64_t) {
    styleContactsSectionHeader(view, UIColor::named("darkBackgroundPageBackground"));
}

void NewOrganizeContactsController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    setLargeTitles(*this, true);
    // Sent on each appearance, since backups may have changed meanwhile; the view model drops it
    // when the count is the same.
    viewModel->input.updateBackupCounterIfNeeded.onNext(rx::Unit{});
    viewModel->onView().onNext(rx::Unit{});
    if (isTabPresentation()) {
        auto title = BoldLabel::make(CustomFont::FontSize::custom(26));
        title->setText(L10n::Organize::Contacts::Screen::title());
        title->setFont(ui::Font::boldSystemFont(26));
        title->setTextColor(ColorAsset("white").color());
        title->setAdjustsFontSizeToFitWidth(true);
        navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(title));
        // Overrides the call near the top of this method: in the tab form the 26-point label
        // stands in for the large title.
        setLargeTitles(*this, false);
    } else {
        ui::ViewController::setTitle(L10n::Organize::Contacts::Screen::title());
    }
}

void NewOrganizeContactsController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The pushed form gets its title back in viewWillAppear.
    ui::ViewController::setTitle(std::string());
    setLargeTitles(*this, false);
}

}  // namespace vevizor
