/*
 * Declares the screen of the duplicates menu. The table is created with the controller and filled
 * by bindings to the view model, so there is no row data to keep in step here.
 */
#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
// A forward declaration is enough, as the header holds the table only through a shared_ptr.
class TableView;
}  // namespace ui

namespace vevizor {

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
