#pragma once

#include <memory>

#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// The duplicate groups of one kind: a row per group (MergeContactCollectionCell) with its members,
// each with a check box, a select-all per group and one for the screen, and "See Merge Preview" at
// the bottom; the title and count over the rows move into the bar once scrolled under it.
class NewMergeContactsController final : public BaseViewController<NewMergeContactsViewModel>,
                                         public ui::TableViewDelegate,
                                         public MergeScreenTitleViews {
public:
    explicit NewMergeContactsController(std::shared_ptr<NewMergeContactsViewModel> viewModel);
    std::string className() const override { return "NewMergeContactsController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void setupNavigationBar() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // TableViewDelegate: each group's row is as tall as its members.
    std::optional<foundation::CGFloat> heightForRow(ui::TableView& table, const ui::IndexPath& path) override;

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
