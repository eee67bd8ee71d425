#pragma once

#include <memory>

#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
class ImageView;
class TapGestureRecognizer;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// One group of the preview: how many contacts it merges, the merged contact, and the close control.
class MergePreviewContactCell final : public BaseTableCell {
public:
    explicit MergePreviewContactCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                     std::string reuseIdentifier = {});
    std::string className() const override { return "MergePreviewContactCell"; }

    void configure(const MergeContactPreviewModel& model, int64_t duplicatedNumber, MergeContactType type);
    void prepareForReuse() override;

    rx::PublishSubject<rx::Unit> removePreviewContactSubject;
    rx::PublishSubject<rx::Unit> contactSelectionSubject;
    const std::shared_ptr<SystemLabel> contactsCountTitle;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<SystemLabel> title;
    const std::shared_ptr<SystemLabel> subTitle;
    const std::shared_ptr<VerticalStack> titleStack;
    const std::shared_ptr<ui::ImageView> chevronIcon;

private:
    void bindActions();
    std::shared_ptr<ui::TapGestureRecognizer> contactSelectionGestureRecognizer_;
};

// The merge preview: a row per group, the counts before and after, and "Merge Contacts (n)"; the
// title and count over the rows move into the bar once scrolled under it.
class MergeContactsPreviewViewController final : public BaseViewController<MergeContactsPreviewViewModel>,
                                                 public ui::TableViewDelegate,
                                                 public MergeScreenTitleViews {
public:
    explicit MergeContactsPreviewViewController(std::shared_ptr<MergeContactsPreviewViewModel> viewModel);
    std::string className() const override { return "MergeContactsPreviewViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void setupNavigationBar() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    const std::shared_ptr<ui::TableView> tableView;
    const std::shared_ptr<ui::View> mergeButtonContainerView;
    const std::shared_ptr<ui::Button> mergeButton;

private:
    void bind();
};

}  // namespace vevizor
