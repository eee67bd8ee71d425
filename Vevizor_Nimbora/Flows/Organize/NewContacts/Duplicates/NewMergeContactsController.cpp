#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsController.hpp"

#include "Platform/Rx/SectionModel.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CollectionSectionHeader.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

using Group = std::shared_ptr<MergeContactDublicatesCellViewModel>;
using CardSection = rx::SectionModel<Group, std::shared_ptr<ContactCellViewModel>>;
const std::string duplicateRowCellIdentifier = "DuplicateContactRowCell";

int64_t contactsIn(const NewMergeContactsViewModel::Groups& groups) {
    int64_t count = 0;
    for (const auto& group : groups) count += static_cast<int64_t>(group->contacts.size());
    return count;
}

}  // namespace

DuplicateContactRowCell::DuplicateContactRowCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      title(SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      phoneLabel(SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      checkBox(CheckBox::make(false)) {
    setBackgroundColor(UIColor::named("darkTwo"));
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    title->setTextColor(UIColor::named("darkTextPrimary"));
    phoneLabel->setTextColor(UIColor::named("darkTextTertiary"));
    phoneLabel->lineBreakMode = contactDetailLineBreakMode();
    auto texts = VerticalStack::make({title, phoneLabel});
    texts->setSpacing(8);
    contentView()->addSubview(texts);
    contentView()->addSubview(checkBox);
    ui::layout(checkBox).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.trailing.equalToSuperview().inset(1);
        make.width.equalTo(66);
    });
    ui::layout(texts).make([this](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview().inset(12);
        make.leading.equalToSuperview().inset(16);
        make.trailing.equalTo(checkBox->leadingAnchor());
    });
}

void DuplicateContactRowCell::configure(const std::shared_ptr<ContactCellPresentable>& row) {
    title->setText(row->contactTitle());
    phoneLabel->setText(row->contactDetail());
    checkBox->setHidden(!row->isSelectionAvailable());
    checkBox->isChecked = row->isSelected();
    checkBox->updateImage();
    std::weak_ptr<CheckBox> box = checkBox;
    row->selectionObservable()
        .subscribe([box](const bool& selected) {
            if (auto strong = box.lock()) {
                strong->isChecked = selected;
                strong->updateImage();
            }
        })
        .disposed(disposeBag);
}

NewMergeContactsController::NewMergeContactsController(std::shared_ptr<NewMergeContactsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      navigationDescriptionHeaderLabel(SystemLabel::make(CustomFont::FontSize::custom(14))),
      tableView(ui::TableView::make()),
      emptyStateStackView(VerticalStack::make()),
      mergeButtonContainerView(std::make_shared<ui::View>()),
      mergeButton(ui::Button::make()),
      selectionButton(ui::Button::make()) {}

void NewMergeContactsController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    viewModel->onView().onNext(rx::Unit{});
    bindAlert(viewModel);
    bind();
}

void NewMergeContactsController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

void NewMergeContactsController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

void NewMergeContactsController::setupNavigationBar() {
    auto item = navigationItem();
    selectionButton->setTitle(L10n::Optimize::Button::Title::selectAll());
    selectionButton->setTitle(L10n::CleanPhotos::deselectAll(), ui::stateSelected);
    selectionButton->setTitleColor(UIColor::themed("textPrimary"));
    selectionButton->accessibilityIdentifier = "selectAllGroups";
    item->setRightBarButtonItem(ui::BarButtonItem::withCustomView(selectionButton));
    ui::ViewController::setTitle(viewModel->viewTitle());

    tableView->registerCell<DuplicateContactRowCell>(duplicateRowCellIdentifier);
    tableView->setRowHeight(72);
    tableView->accessibilityIdentifier = "duplicateGroups";
    navigationDescriptionHeaderLabel->accessibilityIdentifier = "duplicatesCount";

    auto image = ui::ImageView::make();
    const auto texts = mergeContactTypeTexts(viewModel->source.type);
    image->setImage(texts.emptyImageThemed ? UIImage::themed(texts.emptyImageName) : UIImage::named(texts.emptyImageName));
    image->contentMode = ui::ContentMode::scaleAspectFit;
    auto emptyTitle = SystemLabel::make(CustomFont::FontSize::custom(17));
    emptyTitle->setText(viewModel->output.emptyTitle);
    emptyTitle->setTextColor(UIColor::themed("textTertiary"));
    emptyTitle->textAlignment = ui::TextAlignment::center;
    emptyTitle->setNumberOfLines(0);
    emptyStateStackView->addArrangedSubview(image);
    emptyStateStackView->addArrangedSubview(emptyTitle);
    emptyStateStackView->setSpacing(16);
    emptyStateStackView->setHidden(true);

    mergeButton->setTitle(L10n::Contacts::Backup::seeMergePreview());
    mergeButton->accessibilityIdentifier = "seeMergePreview";

    layoutMergeScreen(*this, *navigationDescriptionHeaderLabel, *tableView, *mergeButtonContainerView, *mergeButton, 0);
    tableView->addSubview(emptyStateStackView);
    ui::layout(emptyStateStackView).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        (make.leading + make.trailing).equalToSuperview().inset(16);
    });
}

std::shared_ptr<ui::View> NewMergeContactsController::viewForHeader(ui::TableView&, int64_t section) {
    if (section < 0 || section >= static_cast<int64_t>(groups_.size())) return nullptr;
    auto group = groups_[static_cast<size_t>(section)];
    auto header = CollectionDuplicateContactsSectionHeader::make();
    header->titleLabel->setText(std::to_string(group->contacts.size()) + " " + L10n::Optimize::Button::Title::dublicates());
    header->selectAllButton->accessibilityIdentifier = "selectGroup." + std::to_string(section);
    std::weak_ptr<MergeContactDublicatesCellViewModel> weakGroup = group;
    header->didSelectButton = [weakGroup](bool selected) {
        if (auto strong = weakGroup.lock()) strong->input.onSelectAll.onNext({selected, true});
    };
    std::weak_ptr<ui::Button> button = header->selectAllButton;
    group->output.isSectionSelected
        .subscribe([button](const bool& selected) {
            auto strong = button.lock();
            if (!strong) return;
            strong->setSelected(selected);
            strong->setTitle(selected ? L10n::CleanPhotos::deselectAll() : L10n::Optimize::Button::Title::selectAll());
        })
        .disposed(header->disposeBag);
    return header;
}

void NewMergeContactsController::bind() {
    std::weak_ptr<NewMergeContactsController> weak = weakAs<NewMergeContactsController>();
    auto input = viewModel->input;
    auto output = viewModel->output;
    ui::reactive::tap(backButton).bind(input.back).disposed(disposeBag);
    ui::reactive::tap(selectionButton)
        .map([weak](const rx::Unit&) {
            auto self = weak.lock();
            return self ? !self->selectionButton->isSelected() : true;
        })
        .bind(input.selectAll)
        .disposed(disposeBag);
    ui::reactive::tap(mergeButton).bind(input.mergePreview).disposed(disposeBag);

    output.showEmptyState.distinctUntilChanged()
        .subscribe([weak](const bool& empty) {
            if (auto self = weak.lock()) self->showEmptyState(empty);
        })
        .disposed(disposeBag);
    output.isMergeButttonEnabled
        .subscribe([weak](const bool& enabled) {
            auto self = weak.lock();
            if (!self) return;
            self->mergeButton->setEnabled(enabled);
            self->mergeButton->setTitleColor(UIColor::themed(enabled ? "textPrimary" : "textTertiary"));
            self->mergeButton->setBackgroundColor(UIColor::themed(enabled ? "buttonBackgroundPrimaryActive" : "textDisableButton"));
        })
        .disposed(disposeBag);
    output.mergeButtonTitle
        .subscribe([weak](const std::string& title) {
            if (auto self = weak.lock()) self->mergeButton->setTitle(title);
        })
        .disposed(disposeBag);
    output.isSelectionButtonSelected
        .subscribe([weak](const bool& selected) {
            if (auto self = weak.lock()) self->selectionButton->setSelected(selected);
        })
        .disposed(disposeBag);

    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedAs<NewMergeContactsController>()));
    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<CardSection>>(
        [](auto& source, ui::TableView& table, const ui::IndexPath& path,
           const std::shared_ptr<ContactCellViewModel>& row) {
            auto cell = table.dequeueReusableCell(duplicateRowCellIdentifier, path);
            auto typed = std::dynamic_pointer_cast<DuplicateContactRowCell>(cell);
            if (!typed) return cell;
            typed->configure(row);
            const auto place = std::to_string(path.section) + "." + std::to_string(path.row());
            typed->accessibilityIdentifier = "member." + place;
            typed->checkBox->accessibilityIdentifier = "tick." + place;
            std::weak_ptr<MergeContactDublicatesCellViewModel> group = source.sectionModels()[static_cast<size_t>(path.section)].header;
            const auto rowPath = foundation::IndexPath::forRow(path.row(), 0);
            typed->checkBox->checkBoxSelectedSubject
                .subscribe([group, rowPath](const bool&) {
                    if (auto strong = group.lock()) strong->input.onSelectCheckBoxIndexPath.onNext(rowPath);
                })
                .disposed(typed->disposeBag);
            return cell;
        });
    ui::reactive::items(tableView, dataSource)(output.dataSource.map([weak](const NewMergeContactsViewModel::Groups& groups) {
        if (auto self = weak.lock()) self->groups_ = groups;
        std::vector<CardSection> sections;
        for (const auto& group : groups) {
            std::vector<std::shared_ptr<ContactCellViewModel>> rows;
            for (const auto& section : group->currentDataSource()) rows.insert(rows.end(), section.items.begin(), section.items.end());
            sections.emplace_back(group, rows);
        }
        return sections;
    })).disposed(disposeBag);
    // A tap on a member outside its check box opens the card of the stored contact.
    ui::reactive::itemSelected(tableView)
        .subscribe([weak](const ui::IndexPath& path) {
            auto self = weak.lock();
            if (!self || path.section >= static_cast<int64_t>(self->groups_.size())) return;
            self->groups_[static_cast<size_t>(path.section)]->input.onSelectIndexPath.onNext(foundation::IndexPath::forRow(path.row(), 0));
        })
        .disposed(disposeBag);
    output.dataSource
        .map([](const NewMergeContactsViewModel::Groups& groups) { return L10n::Contacts::Backup::countOfContacts(contactsIn(groups)); })
        .subscribe([weak](const std::string& text) {
            if (auto self = weak.lock()) self->navigationDescriptionHeaderLabel->setText(text);
        })
        .disposed(disposeBag);
}

void NewMergeContactsController::showEmptyState(bool empty) {
    emptyStateStackView->setHidden(!empty);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{navigationDescriptionHeaderLabel, mergeButton, mergeButtonContainerView,
                                                                  selectionButton})
        view->setHidden(empty);
}

}  // namespace vevizor
