/*
 * Shows the tiles in a one-section table and turns row taps into the view model's toolTap. Taps
 * part into two streams: the vault's tile goes through passPinGate() first, the other kinds go
 * straight on. Both streams end in the same toolTap, so whatever listens to it needs to know
 * nothing about the PIN. A vault tap that fails the gate never reaches toolTap.
 */
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsController.hpp"

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/Views/ExtraToolCell.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"

namespace vevizor {

namespace {

using ToolSection = rx::SectionModel<std::string, ExtraTool>;
const std::string extraToolCellIdentifier = "ExtraToolCell";

}  // namespace

ExtraToolsController::ExtraToolsController(std::shared_ptr<ExtraToolsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr), tableView(ui::TableView::make()) {
    tableView->registerCell<ExtraToolCell>(extraToolCellIdentifier);
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::none;
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setRowHeight(ui::TableView::automaticDimension);
    tableView->alwaysBounceVertical = false;
    tableView->accessibilityIdentifier = "extraToolsTable";
}

void ExtraToolsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    shouldShowSwipeNPS = true;
}

void ExtraToolsController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    viewModel->onView().onNext(rx::Unit{});
}

void ExtraToolsController::setupNavigationBar() {
    BaseViewController::setupNavigationBar();
    setupTabNavigationBar(L10n::Swipe::extraTools(), viewModel->input.crossSellingTap,
                          Constants::TabName::extraTools);
    // Binding hangs on this hook, so it must run once per screen: a second run would subscribe
    // again and send each tap twice.
    bind();
    view()->addSubview(tableView);
    ui::layout(tableView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void ExtraToolsController::bind() {
    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<ToolSection>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& path, const ExtraTool& tool) {
            auto cell = table.dequeueReusableCell(extraToolCellIdentifier, path);
            if (auto typed = std::dynamic_pointer_cast<ExtraToolCell>(cell)) typed->configure(tool);
            return cell;
        });
    ui::reactive::items(
        tableView,
        dataSource)(viewModel->output.dataSource.asObservable().map([](const std::vector<ExtraTool>& tools) {
        // One section with an empty title holds the whole list; a new list replaces it outright.
        return std::vector<ToolSection>{{std::string(), tools}};
    })).disposed(disposeBag);

    std::weak_ptr<ExtraToolsController> weak = weakAs<ExtraToolsController>();
    // The subscriptions sit in the screen's own disposeBag, so their closures take this input, or
    // a weak pointer, instead of a strong one that would keep the screen alive.
    auto toolTap = viewModel->input.toolTap;
    auto selected = ui::reactive::modelSelected<ExtraTool>(tableView);
    selected.filter([](const ExtraTool& tool) { return tool.kind != ExtraTool::Kind::secretFolder; })
        .subscribe([toolTap](const ExtraTool& tool) { toolTap.onNext(tool); })
        .disposed(disposeBag);
    selected.filter([](const ExtraTool& tool) { return tool.kind == ExtraTool::Kind::secretFolder; })
        .flatMap([weak](const ExtraTool&) {
            auto self = weak.lock();
            return self ? self->passPinGate() : rx::Observable<ExtraTool>::empty();
        })
        .subscribe([toolTap](const ExtraTool& tool) { toolTap.onNext(tool); })
        .disposed(disposeBag);

}

// Emits the vault's tile once when the vault may open, and completes empty otherwise. The work is
// done on the call itself, which flatMap makes once per tap, so each tap logs and presents anew.
rx::Observable<ExtraTool> ExtraToolsController::passPinGate() {
    auto* navigation = navigationController();
    // Checked before logging: without a navigation controller the tap leaves no event either.
    if (!navigation) return rx::Observable<ExtraTool>::empty();
    // Logged on the tap itself, whatever the PIN screen's outcome.
    logAnalyticsEvent(ExtraToolMainEvent::secretStorage());
    const auto vault = rx::Observable<ExtraTool>::just(ExtraTool::secretFolder());
    // With no PIN set the tile passes at once, without a screen or a delay.
    if (!PinStorage::standard().isPinSet()) return vault;
    if (!pinEntryMaker) return rx::Observable<ExtraTool>::empty();

    auto entry = pinEntryMaker();
    entry.controller->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    navigation->present(entry.controller, true);
    // Weak, so the closure kept by the running subscription does not hold the PIN screen after it
    // has gone.
    std::weak_ptr<ui::ViewController> pin = entry.controller;
    return entry.close.flatMap([pin, vault](const PinClose& close) {
        if (auto screen = pin.lock()) screen->dismiss(true);
        // A dismissal is the one outcome that keeps the vault shut; any other close value lets the
        // tile through.
        if (close == PinClose::dismiss) return rx::Observable<ExtraTool>::empty();
        // The delay counts from the close event, when the dismissal has only been asked for, so
        // the vault's flow does not start in the same moment.
        return vault.delay(vaultOpeningDelay, rx::MainScheduler::instance());
    });
}

}  // namespace vevizor
