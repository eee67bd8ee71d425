/*
 * Declares the contact list screen as a view controller that is also its own table's delegate. Its
 * views are created in the constructor and configured later, while the subscriptions wait for
 * viewDidLoad.
 */
#pragma once

#include <memory>

#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/AllContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class SearchController;
}

namespace vevizor {

class ContactsDeleteButton;
class ContactsSelectionButton;
class VerticalStack;

// Every contact, searchable by name, with ticks, "Select All" and "Delete (n)"; locked while the
// backup asked for before a deletion runs.
class AllContactsController final : public BaseViewController<AllContactsViewModel>, public ui::TableViewDelegate {
public:
    explicit AllContactsController(std::shared_ptr<AllContactsViewModel> viewModel);
    std::string className() const override { return "AllContactsController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void setupNavigationBar() override;

    std::optional<foundation::CGFloat> heightForHeader(ui::TableView&, int64_t section) override;
    void willDisplayHeaderView(ui::TableView&, ui::View& view, int64_t section) override;

    // These pointers are const, so what bind() connects stays connected to the same views for the
    // controller's whole life.
    const std::shared_ptr<VerticalStack> emptyStateStackView;
    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<ContactsDeleteButton> deleteButton;
    const std::shared_ptr<ContactsSelectionButton> selectionButton;
    const std::shared_ptr<ui::SearchController> searchController;

private:
    // Meant to run once, from viewDidLoad; a second run would double the subscriptions, and one
    // tap would be handled twice.
    void bind();
};

}  // namespace vevizor
