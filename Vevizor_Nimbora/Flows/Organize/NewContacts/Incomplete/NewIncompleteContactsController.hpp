/*
 * Shows the incomplete contacts in a table with buttons for selecting and deleting, and leaves
 * every decision about ticks and deletion to its view model. The views are created with the
 * controller, and `bind` connects them once the view has loaded.
 */
#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/NewIncompleteContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class ImageView;
class TableView;
}  // namespace ui

namespace vevizor {

// Forward declarations are enough here, as the members are only shared pointers to these types.
class ContactsDeleteButton;
class ContactsSelectionButton;
class VerticalStack;

// The incomplete contacts: ticks, "Select All" and "Delete (n)", or the empty state.
class NewIncompleteContactsController final : public BaseViewController<NewIncompleteContactsViewModel> {
public:
    explicit NewIncompleteContactsController(std::shared_ptr<NewIncompleteContactsViewModel> viewModel);
    std::string className() const override { return "NewIncompleteContactsController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void setupNavigationBar() override;

    // These pointers are const so that the bindings and the layout keep working on the same views.
    const std::shared_ptr<VerticalStack> emptyStateStackView;
    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<ContactsDeleteButton> deleteButton;
    const std::shared_ptr<ContactsSelectionButton> selectionButton;

private:
    // Meant to run once, from `viewDidLoad`: a second call would add a second set of bindings.
    void bind();
};

}  // namespace vevizor
