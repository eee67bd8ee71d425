#pragma once

#include <memory>

#include "Platform/UI/CollectionView.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class Button;
class CollectionLayoutSection;
}  // namespace ui

namespace vevizor {

class CleanAssetsBarButton;
class CleanAssetsPreviewCell;
class HorizontalStack;
class MediumLabel;
class NoPhotoAccessEmptyStateView;
class SystemLabel;
class VerticalStack;

// The classic cleaning grid: the header, the groups or the flat list of tiles, the pill buttons of
// the bar (sort, select all) and the delete button that names what the selection holds. While the
// header row is on screen the bar shows no title and a labelled select button; once it has scrolled
// away the bar shows the title with the total and the select button shrinks to its icon.
class CleanAssetsViewController : public BaseViewController<CleanAssetsViewModel>,
                                        public ui::CollectionViewDelegate {
public:
    explicit CleanAssetsViewController(std::shared_ptr<CleanAssetsViewModel> viewModel);
    ~CleanAssetsViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void setupNavigationBar() override;
    std::string className() const override { return "CleanAssetsViewController"; }

    void willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell, const ui::IndexPath&) override;
    void didEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell& cell, const ui::IndexPath&) override;

    // The photo tile last tapped, which the zoom into the preview grows from.
    std::weak_ptr<CleanAssetsPreviewCell> selectedCell;
    const std::shared_ptr<NoPhotoAccessEmptyStateView> emptyStateView;
    std::shared_ptr<ui::CollectionView> collectionView;  // made by setupNavigationBar
    const std::shared_ptr<ui::Button> deleteAssetsButton;
    const std::shared_ptr<CleanAssetsBarButton> toggleSelectionButton;
    const std::shared_ptr<CleanAssetsBarButton> sortButton;
    const std::shared_ptr<HorizontalStack> rightBarButtonsStackView;
    const std::shared_ptr<MediumLabel> navigationTitleLabel;
    const std::shared_ptr<SystemLabel> navigationDescriptionLabel;
    const std::shared_ptr<VerticalStack> titleView;

private:
    void bindList();
    void bindSelection();
    void setupBarItems();
    void showEmptyState(CleanAssetsViewModel::EmptyState state);
    // The header row came on screen (true) or went.
    void showHeader(bool visible);
    // Holds the items binding alone: going back ends the grid's updates while the screen pops.
    rx::DisposeBag itemsDisposeBag_;
};

// "Delete 3 Similars (1.2 MB)": the delete button's title for the grid's category.
std::string deleteButtonTitle(const CleanAssetsScreenType& screenType, int64_t count, const std::string& size);

// The layout of one section of a grid of `kind` on a screen `screenWidth` points wide: the header
// row, then group rows over sideways rows of tiles (similar and live photos) or a grid of two
// columns (screenshots and videos).
std::shared_ptr<ui::CollectionLayoutSection> cleanAssetsLayoutSection(CleanAssetsScreenType::Case kind, int64_t section,
                                                                      double screenWidth);

}  // namespace vevizor
