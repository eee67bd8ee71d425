#pragma once

#include <memory>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageViewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/ToolbarView.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/PinGate.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace foundation {
class UserDefaults;
}

namespace vevizor {

class AccentButton;
class NoPhotoAccessEmptyStateView;

// One square thumbnail of the vault grid, with its checkbox and a video's duration.
class SecretAssetCell final : public BaseCollectionCell {
public:
    explicit SecretAssetCell(const foundation::CGRect& frame = foundation::CGRect());
    void setupView() override;
    void prepareForReuse() override;
    std::string className() const override { return "SecretAssetCell"; }
    void configure(const std::shared_ptr<SecretAssetCellViewModel>& model, foundation::CGSize imageSize);

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::Button> checkboxButton;
    const std::shared_ptr<ui::View> videoDurationContainerView;
    const std::shared_ptr<ui::Label> videoDurationLabel;
};

// The vault's grid of copies, with lock and select in the bar, the import button, and the selection toolbar.
class SecretStorageController final : public ViewController, public PinGatedScreen, public TabBarBottomInsetObservable {
public:
    explicit SecretStorageController(std::shared_ptr<SecretStorageViewModel> viewModel);
    std::string className() const override { return "SecretStorageController"; }

    const std::shared_ptr<SecretStorageViewModel> viewModel;
    const std::shared_ptr<ui::Button> lockButton;
    const std::shared_ptr<AccentButton> addMediaButton;
    const std::shared_ptr<ui::View> emptyStateStackView;
    const std::shared_ptr<ToolbarView> toolbarView;
    const std::shared_ptr<ui::CollectionView> collectionView;
    const std::shared_ptr<NoPhotoAccessEmptyStateView> noAccessEmptyStateView;

    // Bottom insets from the tab container: the grid's content, the add button and the no-access view follow.
    const rx::ReplaySubject<double> bottomInsetsSubject{1};
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }

    std::shared_ptr<ui::Layer> gridLayer() const override;

    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The grid's items by their cell models, built when the view loads.
    using GridDataSource = ui::reactive::CollectionViewDiffableDataSource<int, std::shared_ptr<SecretAssetCellViewModel>>;
    std::shared_ptr<GridDataSource> dataSource() const { return dataSource_; }

    // Builds before this one kept the grid's pictures in the image cache's disk store, in the clear and
    // past their items' deletion; its entries are named by hashes of their addresses, so the whole
    // store is emptied, once (`removedCachedPicturesKey` in `defaults` records it). At launch.
    static constexpr const char* removedCachedPicturesKey = "secretAssets.cachedPicturesRemoved";
    static void removePicturesEarlierBuildsCached(foundation::UserDefaults& defaults);

private:
    void bind();
    void applySelectionMode(SelectionType type);
    void applyBottomInset(double inset);
    // The toolbar takes the tab bar's place in the tab container's view, once the screen is in one.
    void placeToolbar();
    std::shared_ptr<ui::LayoutConstraint> addMediaBottom_;
    std::shared_ptr<ui::LayoutConstraint> noAccessBottom_;
    bool toolbarPlaced_ = false;
    std::shared_ptr<GridDataSource> dataSource_;
};

}  // namespace vevizor
