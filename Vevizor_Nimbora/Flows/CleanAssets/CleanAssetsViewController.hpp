#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class Button;
class CollectionView;
}  // namespace ui

namespace vevizor {

class CleanAssetsPreviewCell;
class NoPhotoAccessEmptyStateView;

// The classic cleaning grid: the header, the groups or the flat list of tiles, select-all and the
// delete button that names what the selection holds.
class CleanAssetsViewController final : public BaseViewController<CleanAssetsViewModel> {
public:
    explicit CleanAssetsViewController(std::shared_ptr<CleanAssetsViewModel> viewModel);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "CleanAssetsViewController"; }

    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::Button> selectAllButton;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<ui::Button> sortButton;
    std::shared_ptr<NoPhotoAccessEmptyStateView> emptyStateView;
    // The photo tile last tapped, which the zoom into the preview grows from.
    std::weak_ptr<CleanAssetsPreviewCell> selectedCell;

private:
    void bindList();
    void showEmptyState(CleanAssetsViewModel::EmptyState state);
};

// "Delete 3 Similars (1.2 MB)": the delete button's title for the grid's category.
std::string deleteButtonTitle(const CleanAssetsScreenType& screenType, int64_t count, const std::string& size);

}  // namespace vevizor
