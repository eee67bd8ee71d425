#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class TableView;
}  // namespace ui

namespace vevizor {

// A contact of a backup: avatar, full name, first number. Nothing here is selectable.
class BackupedContactCell final : public BaseTableCell {
public:
    explicit BackupedContactCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                 std::string reuseIdentifier = {});
    std::string className() const override { return "BackupedContactCell"; }
    void configure(const BackupedContactRow& row);

    const std::shared_ptr<BoldLabel> titleLabel;
    const std::shared_ptr<SystemLabel> subtitleLabel;
    const std::shared_ptr<ui::ImageView> contactImageView;
};

// The contacts of one backup and "Restore Backup" under them.
class AllBackupedContactsPreviewController final : public BaseViewController<AllBackupedContactsViewModel> {
public:
    explicit AllBackupedContactsPreviewController(std::shared_ptr<AllBackupedContactsViewModel> viewModel);
    std::string className() const override { return "AllBackupedContactsPreviewController"; }

    void viewDidLoad() override;
    void setupNavigationBar() override;

    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<ui::View> restoreBackupButtonContainerView;
    const std::shared_ptr<ui::Button> restoreBackupButton;
    const std::shared_ptr<ui::View> loaderContainerView;
    const std::shared_ptr<ui::ActivityIndicatorView> spinner;

private:
    void bind();
};

}  // namespace vevizor
