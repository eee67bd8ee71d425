#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {

constexpr double searchThrottleSeconds = 0.5;

double keyboardDuration(const foundation::Notification& notification) {
    const auto* value = notification.userInfoValue(foundation::UIKeyboardAnimationDurationUserInfoKey);
    auto duration = value ? value->numberValue() : std::nullopt;
    if (!duration) foundation::fatalError("");
    return *duration;
}

}  // namespace

KeyboardChange KeyboardChange::willShow(const foundation::Notification& notification, double bottomInset) {
    const auto* value = notification.userInfoValue(foundation::UIKeyboardFrameEndUserInfoKey);
    auto frame = value ? foundation::rectFromValue(*value) : std::nullopt;
    if (!frame) foundation::fatalError("");
    return {frame->height() - bottomInset, keyboardDuration(notification)};
}

KeyboardChange KeyboardChange::willHide(const foundation::Notification& notification) {
    return {0, keyboardDuration(notification)};
}

BaseTableController::~BaseTableController() { foundation::NotificationCenter::defaultCenter()->removeObserver(this); }

const std::shared_ptr<ui::TableView>& BaseTableController::tableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(foundation::CGRect(), ui::TableViewStyle::plain);
        tableView_->setTranslatesAutoresizingMaskIntoConstraints(false);
        tableView_->setRowHeight(ui::TableView::automaticDimension);
        tableView_->setEstimatedRowHeight(ui::TableView::automaticDimension);
        tableView_->separatorStyle = ui::TableViewCellSeparatorStyle::none;
        tableView_->showsVerticalScrollIndicator = false;
    }
    return tableView_;
}

void BaseTableController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    view()->addSubview(tableView());
    setupTableConstraints();
    setupTableView();
}

void BaseTableController::setupTableConstraints() {
    ui::layout(tableView()).make([&](ui::ConstraintMaker& make) {
        (make.top + make.left + make.right).equalToSuperview();
        make.bottom.equalTo(view()->safeAreaLayoutGuide()->bottomAnchor());
    });
}

void BaseTableController::handleKeyboard(const foundation::Notification& notification) {
    const auto* value = notification.userInfoValue(foundation::UIKeyboardFrameEndUserInfoKey);
    auto frame = value ? foundation::rectFromValue(*value) : std::nullopt;
    if (!frame) return;
    if (notification.name != foundation::UIKeyboardWillShowNotification) {
        resetTableInsets();
        return;
    }
    auto insets = tableView()->contentInset();
    insets.bottom = frame->height();
    tableView()->setContentInset(insets);
    tableView()->setScrollIndicatorInsets(insets);
}

void BaseTableController::resetTableInsets() {
    tableView()->setContentInset(ui::EdgeInsets::zero());
    tableView()->setScrollIndicatorInsets(tableView()->contentInset());
}

std::shared_ptr<ui::SearchController> makeSearchController() {
    auto controller = ui::SearchController::make();
    controller->hidesNavigationBarDuringPresentation = false;
    controller->obscuresBackgroundDuringPresentation = false;
    const auto& bar = controller->searchBar();
    bar->setPlaceholder(L10n::Search::placeholder());
    bar->setTintColor(UIColor::named("white"));
    bar->sizeToFit();
    bar->searchTextField()->keyboardAppearance = ui::KeyboardAppearance::dark;
    controller->isModalInPresentation = true;
    controller->automaticallyShowsCancelButton = false;
    return controller;
}

void bindSearch(const ui::SearchController& controller, const Searchable& viewModel, rx::DisposeBag& bag) {
    const auto& bar = controller.searchBar();
    auto searchValue = viewModel.searchValue();
    ui::reactive::text(bar)
        .distinctUntilChanged()
        .throttle(searchThrottleSeconds, rx::MainScheduler::instance(), true)
        .bind(searchValue)
        .disposed(bag);
    ui::reactive::cancelButtonClicked(bar).map([](rx::Unit) { return std::string(); }).bind(searchValue).disposed(bag);
    std::weak_ptr<ui::SearchBar> weakBar = bar;
    ui::reactive::searchButtonClicked(bar)
        .map([weakBar](rx::Unit) {
            auto strong = weakBar.lock();
            return strong ? strong->text() : std::string();
        })
        .bind(searchValue)
        .disposed(bag);
}

const std::shared_ptr<ui::SearchController>& BaseSearchController::searchController() {
    if (!searchController_) searchController_ = makeSearchController();
    return searchController_;
}

void BaseSearchController::bindSearch(const Searchable& viewModel) { vevizor::bindSearch(*searchController(), viewModel, disposeBag); }

BaseTableCell::BaseTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

BaseTableCell::BaseTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier, std::shared_ptr<ui::Layer> layer)
    : ui::TableViewCell(style, std::move(reuseIdentifier), std::move(layer)) {}

void BaseTableCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    disposeBag = rx::DisposeBag();
}

}  // namespace vevizor
