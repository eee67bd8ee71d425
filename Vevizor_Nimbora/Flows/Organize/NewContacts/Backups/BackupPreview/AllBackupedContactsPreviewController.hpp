#pragma once

#include <memory>

#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
class Layer;
class ReplicatorLayer;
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

// The contacts of one backup by letter and "Restore Backup" under them; a wheel of spokes while
// the restoration runs.
class AllBackupedContactsPreviewController final : public BaseViewController<AllBackupedContactsViewModel>,
                                                   public ui::TableViewDelegate {
public:
    explicit AllBackupedContactsPreviewController(std::shared_ptr<AllBackupedContactsViewModel> viewModel);
    std::string className() const override { return "AllBackupedContactsPreviewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void setupNavigationBar() override;

    // TableViewDelegate: the letters' headers.
    std::optional<foundation::CGFloat> heightForHeader(ui::TableView&, int64_t section) override;
    void willDisplayHeaderView(ui::TableView&, ui::View& view, int64_t section) override;

    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<ui::View> restoreBackupButtonContainerView;
    const std::shared_ptr<ui::Button> restoreBackupButton;
    const std::shared_ptr<ui::Layer> lineLayer;
    const std::shared_ptr<ui::ReplicatorLayer> replicatorLayer;
    const std::shared_ptr<ui::View> loaderContainerView;

private:
    void bind();
    void showLoader(bool shown);
    // Layer animations stop in the background: a spinner still shown spins again on return.
    void willEnterForeground();
};

}  // namespace vevizor
