#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class ImageView;
class TableView;
}  // namespace ui

namespace vevizor {

// One kind of duplicates: icon, title, number of groups and a chevron.
class DuplicateOptionCell final : public BaseTableCell {
public:
    explicit DuplicateOptionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                 std::string reuseIdentifier = {});
    std::string className() const override { return "DuplicateOptionCell"; }
    void configure(const DuplicateContactsOptionRow& row);

    const std::shared_ptr<ui::ImageView> icon;
    const std::shared_ptr<SystemLabel> title;
    const std::shared_ptr<SystemLabel> count;
};

// The duplicates menu: names, numbers, e-mails with their numbers of groups.
class DuplicateContactsController final : public BaseViewController<DuplicateContactsViewModel> {
public:
    explicit DuplicateContactsController(std::shared_ptr<DuplicateContactsViewModel> viewModel);
    std::string className() const override { return "DuplicateContactsController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setupNavigationBar() override;

    const std::shared_ptr<ui::TableView> tableView;
};

}  // namespace vevizor
