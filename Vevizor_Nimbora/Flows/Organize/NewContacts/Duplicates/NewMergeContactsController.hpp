#pragma once

#include <memory>

#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace vevizor {

class CheckBox;
class VerticalStack;

// One member of a duplicate group: name, second line, and the check box that follows the row.
class DuplicateContactRowCell final : public BaseTableCell {
public:
    explicit DuplicateContactRowCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                     std::string reuseIdentifier = {});
    std::string className() const override { return "DuplicateContactRowCell"; }
    void configure(const std::shared_ptr<ContactCellPresentable>& row);

    const std::shared_ptr<SystemLabel> title;
    const std::shared_ptr<SystemLabel> phoneLabel;
    const std::shared_ptr<CheckBox> checkBox;
};

// The duplicate groups of one kind: a card (a table section) per group with its members, each with a
// check box, a select-all per card and one for the screen, and "See Merge Preview" at the bottom.
class NewMergeContactsController final : public BaseViewController<NewMergeContactsViewModel>, public ui::TableViewDelegate {
public:
    explicit NewMergeContactsController(std::shared_ptr<NewMergeContactsViewModel> viewModel);
    std::string className() const override { return "NewMergeContactsController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setupNavigationBar() override;

    // TableViewDelegate: each card's header.
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int64_t section) override;
    std::optional<foundation::CGFloat> heightForHeader(ui::TableView&, int64_t) override { return 50; }

    const std::shared_ptr<SystemLabel> navigationDescriptionHeaderLabel;
    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<VerticalStack> emptyStateStackView;
    const std::shared_ptr<ui::View> mergeButtonContainerView;
    const std::shared_ptr<ui::Button> mergeButton;
    const std::shared_ptr<ui::Button> selectionButton;

private:
    void bind();
    void showEmptyState(bool empty);
    NewMergeContactsViewModel::Groups groups_;
};

}  // namespace vevizor
