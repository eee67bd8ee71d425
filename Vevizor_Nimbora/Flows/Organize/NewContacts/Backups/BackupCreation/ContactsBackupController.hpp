/*
 * Declares the screen that lists backup files, as a view controller typed on its view model. The
 * views and spinner layers are public and made with the controller, while the private methods that
 * bind them and switch the empty state and spinner stay internal.
 */
#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
// Forward declarations are enough for members that are shared pointers; a source that creates or
// uses these objects must include their full headers.
class Button;
class Layer;
class ReplicatorLayer;
class TableView;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// The backups screen: rows of backups or the empty state, and "Create Backup" under them.
class ContactsBackupController final : public BaseViewController<ContactsBackupViewModel> {
public:
    explicit ContactsBackupController(std::shared_ptr<ContactsBackupViewModel> viewModel);
    std::string className() const override { return "ContactsBackupController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setupNavigationBar() override;
    void viewDidLayoutSubviews() override;

    // The pointers are const, so each must be set in the constructor's initializer list and keeps
    // the same object for the controller's life, though that object can still change.
    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<ui::View> createBackupContainerView;
    const std::shared_ptr<ui::Button> createBackupButton;
    const std::shared_ptr<BoldLabel> emptyStateTitle;
    const std::shared_ptr<SystemLabel> emptyStateSubtitle;
    const std::shared_ptr<VerticalStack> emptyStateContainer;
    const std::shared_ptr<ui::Layer> lineLayer;
    const std::shared_ptr<ui::ReplicatorLayer> replicatorLayer;
    const std::shared_ptr<ui::View> loaderContainerView;

private:
    void bind();
    void showEmptyState(bool empty);
    void showLoader(bool shown);
};

}  // namespace vevizor
