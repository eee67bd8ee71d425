#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsController.hpp"

#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using Section = rx::SectionModel<std::string, DuplicateContactsOption>;
const std::string cellIdentifier = "DuplicateOptionCell";
}  // namespace

DuplicateOptionCell::DuplicateOptionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      icon(ui::ImageView::make()),
      title(SystemLabel::make(CustomFont::FontSize::custom(17))),
      count(SystemLabel::make(CustomFont::FontSize::custom(17))) {
    setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    title->setTextColor(UIColor::themed("textPrimary"));
    count->setTextColor(UIColor::themed("textTertiary"));
    auto chevron = ui::ImageView::make();
    chevron->setImage(UIImage::named("icon24PxChevronRight"));
    auto box = HorizontalStack::make({icon, title, count, chevron});
    box->setSpacing(20);
    box->setAlignment(ui::StackAlignment::center);
    box->setLayoutMarginsRelativeArrangement(true);
    box->setLayoutMargins({16, 16, 16, 16});
    box->setBackgroundColor(UIColor::themed("backgroundBottomSheetList"));
    box->layer()->setCornerRadius(16);
    contentView()->addSubview(box);
    ui::layout(box).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(16);
        (make.leading + make.trailing).equalToSuperview().inset(16);
        make.bottom.equalToSuperview();
    });
}

void DuplicateOptionCell::configure(const DuplicateContactsOptionRow& row) {
    icon->setImage(UIImage::named(row.imageName));
    title->setText(row.title);
    count->setText(std::to_string(row.option.count));
}

DuplicateContactsController::DuplicateContactsController(std::shared_ptr<DuplicateContactsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr), tableView(ui::TableView::make()) {}

void DuplicateContactsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    viewModel->onView().onNext(rx::Unit{});
    auto input = viewModel->input;
    ui::reactive::tap(backButton).bind(input.back).disposed(disposeBag);
    ui::reactive::modelSelected<DuplicateContactsOption>(tableView).bind(input.selectedOption).disposed(disposeBag);
    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<Section>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& path, const DuplicateContactsOption& option) {
            auto cell = table.dequeueReusableCell(cellIdentifier, path);
            if (auto typed = std::dynamic_pointer_cast<DuplicateOptionCell>(cell)) typed->configure(optionRow(option));
            return cell;
        });
    ui::reactive::items(tableView, dataSource)(viewModel->output.options.map([](const std::vector<DuplicateContactsOption>& options) {
        return std::vector<Section>{{std::string(), options}};
    })).disposed(disposeBag);
}

void DuplicateContactsController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    ui::ViewController::setTitle(L10n::Contacts::duplicates());
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = true;
}

void DuplicateContactsController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

void DuplicateContactsController::setupNavigationBar() {
    auto item = navigationItem();
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
    ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });
    ui::ViewController::setTitle(L10n::Contacts::duplicates());
    view()->setBackgroundColor(UIColor::themed("backgroundNavigation"));
    tableView->registerCell<DuplicateOptionCell>(cellIdentifier);
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::none;
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setRowHeight(ui::TableView::automaticDimension);
    tableView->accessibilityIdentifier = "duplicateKinds";
    view()->addSubview(tableView);
    ui::layout(tableView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

}  // namespace vevizor
