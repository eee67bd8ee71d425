#pragma once

#include <memory>

#include "Platform/UI/CollectionViewCell.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class StackButton;

// One photo of the trash bin; the corner always shows the restore mark, a tap anywhere restores.
class SwipeTrashBinPreviewCell final : public BaseCollectionCell {
public:
    explicit SwipeTrashBinPreviewCell(const foundation::CGRect& frame = foundation::CGRect());
    void configure(const std::shared_ptr<CleanAssetsPreviewModel>& model);
    void prepareForReuse() override;
    std::string className() const override { return "SwipeTrashBinPreviewCell"; }

    const std::shared_ptr<ui::ImageView> previewImageView;
    const std::shared_ptr<ui::Button> checkBoxButton;
};

// The trash-bin sheet: the parked photos in three columns, their total size, empty and restore all.
class SwipeTrashBinViewController final : public ViewController {
public:
    explicit SwipeTrashBinViewController(std::shared_ptr<SwipeTrashBinViewModel> viewModel);
    void viewDidLoad() override;
    void setupNavigationBar() override;
    std::string className() const override { return "SwipeTrashBinViewController"; }

    const std::shared_ptr<SwipeTrashBinViewModel> viewModel;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<StackButton> tipView;
    const std::shared_ptr<ui::CollectionView> collectionView;
    const std::shared_ptr<ui::Button> emptyTrashButton;
    const std::shared_ptr<ui::Button> restoreAllButton;

private:
    std::shared_ptr<ui::reactive::CollectionViewSectionedAnimatedDataSource<SwipeTrashBinViewModel::Section>> dataSource_;
};

// The swipe screen's bar: the number of photos in the trash and the button that opens it.
class SwipeTrashBinView final : public BaseDisposableView {
public:
    SwipeTrashBinView();
    void setupView() override;
    void update(int64_t count);
    std::string className() const override { return "SwipeTrashBinView"; }

    const std::shared_ptr<ui::Label> countLabel;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<StackButton> trashButton;
    const rx::PublishSubject<rx::Unit> tapSubject;
};

}  // namespace vevizor
