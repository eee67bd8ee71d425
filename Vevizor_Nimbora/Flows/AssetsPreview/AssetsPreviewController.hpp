#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace ui {
class BarButtonItem;
class CollectionView;
class Label;
}  // namespace ui

namespace vevizor {

// The full-screen preview of a grid's group: one page per tile, the position under it and a strip of
// thumbnails. Swiping or tapping a thumbnail moves the focus; check boxes go to the grid.
class AssetsPreviewController final : public ViewController {
public:
    explicit AssetsPreviewController(std::shared_ptr<AssetsPreviewViewModel> viewModel);
    ~AssetsPreviewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void setupNavigationBar() override;
    std::string className() const override { return "AssetsPreviewController"; }

    const std::shared_ptr<AssetsPreviewViewModel> viewModel;
    const std::shared_ptr<ui::CollectionView> pagingCollectionView;
    const std::shared_ptr<ui::CollectionView> previewsCollectionView;
    const std::shared_ptr<ui::Label> detailLabel;
    const std::shared_ptr<ui::BarButtonItem> doneButton;

    // The page the pager shows, by its offset (a half page rounds to the nearer one).
    int64_t currentPageIndex() const;

private:
    class Delegate;
    void bindPages();
    void pagerDidSettle();
    void thumbnailSelected(const foundation::IndexPath& indexPath);

    std::shared_ptr<Delegate> delegate_;
    bool isNotInitialScrolledToItem_ = true;
};

}  // namespace vevizor
