/*
 * Shows the settings list and passes the user's actions on to the view model. One stream of
 * sections feeds the table's data source and also fills the header titles and footer heights kept
 * beside it. Rows are built in configurateCell, which chooses among three cell classes by field.
 * Subscriptions of the screen live in its own dispose bag and those of the PIN switch in the
 * cell's, and closures that need the controller hold it weakly. A view model must be present by
 * the time the view loads.
 */
#include "Vevizor_Nimbora/Flows/Settings/SettingsController.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Extensions/AppDeviceInfo.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SettingsCells.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

using SettingsDataSource = ui::reactive::TableViewSectionedReloadDataSource<SettingsSection>;

// The reuse identifier is the class name, read from a temporary because className is not static. A
// cell class used here must therefore be registered under exactly the string its className
// returns; a missing cell or one of another type ends the program.
template <class Cell>
std::shared_ptr<Cell> dequeueSettingsCell(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell().className(), path));
    if (!cell) foundation::fatalError("Could not dequeue cell with identifier: " + Cell().className());
    return cell;
}

// The switch has no default, so a compiler can warn when a new case is left out; the empty string
// is reached only by a value outside the listed ones. App rows add the app's raw value, which
// keeps their identifiers apart.
std::string settingsCellIdentifier(const SettingsField& field) {
    using Case = SettingsField::Case;
    switch (field.fieldCase) {
    case Case::usePin: return "usePin";
    case Case::app: return "app." + rawValue(field.app);
    case Case::logIn: return "logIn";
    case Case::logOut: return "logOut";
    case Case::rate: return "rate";
    case Case::feedback: return "feedback";
    case Case::share: return "share";
    case Case::terms: return "terms";
    case Case::billing: return "billing";
    case Case::privacy: return "privacy";
    case Case::changePin: return "changePin";
    case Case::deleteAccount: return "deleteAccount";
    case Case::siri: return "siri";
    case Case::about: return "about";
    }
    return {};
}

}  // namespace

// A null model is accepted here and stops the program later, when the screen is set up. The table
// is created now, so it exists before the view is loaded.
SettingsController::SettingsController(std::shared_ptr<SettingsPresentable> viewModel)
    : viewModel(std::move(viewModel)), tableView(ui::TableView::make(ui::TableViewStyle::insetGrouped)) {
    tableView->showsVerticalScrollIndicator = false;
    // Automatic heights let each cell's own constraints decide, for example 52 points for a plain
    // title row.
    tableView->setEstimatedRowHeight(ui::TableView::automaticDimension);
    tableView->setRowHeight(ui::TableView::automaticDimension);
    tableView->separatorInset = {0, 0, 0, 0};
    tableView->separatorColor = UIColor::named("darkBackgroundNavDividerScroll");
    // These names must equal the className of each cell, since dequeuing looks them up by it.
    tableView->registerCell<SettingsCellV2>("SettingsCellV2");
    tableView->registerCell<SettingsOtherAppCell>("SettingsOtherAppCell");
    tableView->registerCell<SwitchSettingsCellV2>("SwitchSettingsCellV2");
    tableView->setBackgroundColor(ui::Color::clear());
    // The table makes no inset adjustment of its own; the bottom inset is set by hand from
    // bottomInsetsSubject.
    tableView->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    tableView->accessibilityIdentifier = "settingsTable";
}

void SettingsController::viewDidLoad() {
    if (!viewModel) foundation::fatalError("SettingsController: no view model");
    ViewController::viewDidLoad();
    bindViewModel();
    shouldShowSwipeNPS = true;
}

void SettingsController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Sent at every appearance, so coming back from a pushed screen signals the view model again.
    viewModel->onView().onNext(rx::Unit{});
}

// Besides the bar, this places the table and connects its inset and delegate. The table must be in
// the container before it is constrained to its superview.
void SettingsController::setupNavigationBar() {
    if (!viewModel) foundation::fatalError("SettingsController: no view model");
    ViewController::setupNavigationBar();
    containerView->addSubview(tableView);
    ui::layout(tableView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    layoutContainer();
    bindBackButton(viewModel->input(), false);
    std::weak_ptr<SettingsController> weak = weakAs<SettingsController>();
    // The subject replays its last value, so an inset sent before this subscription still reaches
    // the table.
    bottomInsetsSubject
        .subscribe([weak](const double& inset) {
            auto self = weak.lock();
            if (!self) return;
            // Reads the current insets and changes the bottom alone, leaving the other three sides
            // as they were.
            auto insets = self->tableView->contentInset();
            insets.bottom = inset;
            self->tableView->setContentInset(insets);
        })
        .disposed(disposeBag);
    // The controller owns the table, so a strong reference back would keep both alive for good.
    tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weakAs<SettingsController>()));
    setupTabNavigationBar(L10n::Settings::Screen::title(), viewModel->input().crossSellingTap,
                          Constants::TabName::settings);
}

void SettingsController::bindViewModel() {
    // Captured on its own, so the tap closure holds no reference to the controller.
    auto select = viewModel->input().onSelectField;
    ui::reactive::modelSelected<SettingsField>(tableView)
        .subscribe([select](const SettingsField& field) { select.onNext(field); })
        .disposed(disposeBag);
    std::weak_ptr<ui::TableView> table = tableView;
    ui::reactive::itemSelected(tableView)
        .subscribe([table](const ui::IndexPath& path) {
            // Undoes the selection at once and without animation: a tap is an event here, not a
            // lasting state of the row.
            if (auto shown = table.lock()) shown->deselectRow(path, false);
        })
        .disposed(disposeBag);

    std::weak_ptr<SettingsController> weak = weakAs<SettingsController>();
    auto dataSource = std::make_shared<SettingsDataSource>(
        [weak](auto&, ui::TableView&, const ui::IndexPath& path, const SettingsField& field) -> std::shared_ptr<ui::TableViewCell> {
            auto self = weak.lock();
            // The data source has to return some cell, so an empty one stands in when the
            // controller is already gone.
            if (!self) return std::make_shared<ui::TableViewCell>();
            return self->configurateCell(field, path);
        });
    auto sections = viewModel->output().dataSource.asObservable();
    ui::reactive::items(tableView, dataSource)(sections).disposed(disposeBag);
    // The table asks for its headers and footers on its next layout pass, after these.
    sections
        .subscribe([weak](const SettingsSections& list) {
            if (auto self = weak.lock()) {
                // Rebuilt from nothing for each list, so a shorter one leaves no old titles
                // behind.
                self->sectionTitles.clear();
                for (const auto& section : list) self->sectionTitles.push_back(section.header);
            }
        })
        .disposed(disposeBag);
    sections
        .subscribe([weak](const SettingsSections& list) {
            // One zero per section: every footer is flat, and the count follows the latest list.
            if (auto self = weak.lock()) self->sectionsFooterHeight.assign(list.size(), 0);
        })
        .disposed(disposeBag);
}

// Each branch sets whatever varies among the fields its cell class serves, because a dequeued cell
// may still show another row.
std::shared_ptr<ui::TableViewCell> SettingsController::configurateCell(const SettingsField& item, const ui::IndexPath& path) {
    using Case = SettingsField::Case;
    std::shared_ptr<RoundedBaseTableCellView> rounded;
    if (item.fieldCase == Case::usePin) {
        auto cell = dequeueSettingsCell<SwitchSettingsCellV2>(*tableView, path);
        cell->titleLabel->setText(vevizor::title(item));
        cell->switcher->accessibilityLabel = vevizor::title(item);  // the switch is read by the row's title
        cell->switcher->setOn(item.isOn);
        // Held weakly, since the closures below live as long as the cell's subscriptions and would
        // otherwise keep the switch alive through them.
        std::weak_ptr<ui::Switch> switcher = cell->switcher;
        // Set from the coordinator: a programmatic change sends no value-changed event.
        viewModel->output().switchPin
            .subscribe([switcher](const bool& on) {
                if (auto shown = switcher.lock()) shown->setOn(on);
            })
            .disposed(cell->disposeBag);
        // The user's change goes out here and may be undone through switchPin above. If the switch
        // is turned on and the PIN screen is closed without passing, false comes back and the
        // switch returns to off.
        auto isUsePinOn = viewModel->input().isUsePinOn;
        ui::reactive::controlEvent(cell->switcher, ui::valueChanged)
            .subscribe([switcher, isUsePinOn](const rx::Unit&) {
                if (auto shown = switcher.lock()) isUsePinOn.onNext(shown->isOn());
            })
            .disposed(cell->disposeBag);
        rounded = cell;
    } else if (item.fieldCase == Case::app) {
        auto cell = dequeueSettingsCell<SettingsOtherAppCell>(*tableView, path);
        cell->titleLabel->setText(vevizor::title(item));
        cell->titleLabel->setTextColor(UIColor::named("darkTextPrimary"));
        cell->iconView->setImage(appImage(item));
        rounded = cell;
    } else {
        auto cell = dequeueSettingsCell<SettingsCellV2>(*tableView, path);
        cell->titleLabel->setText(vevizor::title(item));
        // Both colours are assigned explicitly, or a cell once used for account deletion would
        // stay in the destructive colour on its next row.
        cell->titleLabel->setTextColor(item.fieldCase == Case::deleteAccount ? UIColor::themed("iconToolBarDestructive")
                                                                              : UIColor::named("darkTextPrimary"));
        cell->updateAccessories(item);
        rounded = cell;
    }
    // Every branch has to set rounded, which is dereferenced here.
    rounded->accessibilityIdentifier = settingsCellIdentifier(item);
    return rounded;
}

// Titles are looked up at the moment of the call. An index beyond them gives a header without text
// but with the same margins, 24 above the label and 8 below.
std::shared_ptr<ui::View> SettingsController::makeHeaderView(int64_t section) const {
    auto header = ui::View::make();
    auto label = ui::Label::make();
    if (section >= 0 && section < static_cast<int64_t>(sectionTitles.size()))
        label->setText(sectionTitles[static_cast<size_t>(section)]);
    label->setTextColor(UIColor::named("darkTextTertiary"));
    label->setFont(ui::Font::systemFont(14, ui::FontWeight::regular));
    header->addSubview(label);
    ui::layout(label).make([](ui::ConstraintMaker& make) {
        make.horizontalEdges.equalToSuperview();
        make.top.equalToSuperview().offset(24);
        make.bottom.equalToSuperview().inset(8);
    });
    return header;
}

std::optional<ui::CGFloat> SettingsController::heightForFooter(ui::TableView&, int64_t section) {
    // Before the first list arrives the heights are empty, and any section gets 0.
    if (section < 0 || section >= static_cast<int64_t>(sectionsFooterHeight.size())) return 0;
    return sectionsFooterHeight[static_cast<size_t>(section)];
}

void SettingsController::handleDebug() {
    const auto session = foundation::UserDefaults::standard()->integerForKey("currentSession");
    // For a session count of 7 the second line reads " Current session: 7", with its leading
    // space.
    const std::string text = AppDeviceInfo::current().deviceId + "\n Current session: " + std::to_string(session);
    present(makeSettingsShareSheet(text), true);
}

// A free function, so the coordinator can share the app's link through the same sheet as the
// diagnostic text.
std::shared_ptr<ui::ActivityViewController> makeSettingsShareSheet(const std::string& text) {
    auto sheet = ui::ActivityViewController::make({foundation::Value(text)});
    sheet->excludedActivityTypes = {"com.apple.UIKit.activity.AirDrop"};
    return sheet;
}

}  // namespace vevizor
