#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/FlowLayout.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionCell.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"

namespace vevizor {

std::string deleteButtonTitle(const CleanAssetsScreenType& screenType, int64_t count, const std::string& size) {
    using Case = CleanAssetsScreenType::Case;
    switch (screenType.kind()) {
        case Case::similar: return L10n::CleanPhotos::deleteSimilars(count, size);
        case Case::screenshots: return L10n::CleanPhotos::deleteScreenshots(count, size);
        case Case::livePhotos: return L10n::CleanPhotos::deleteLivePhotos(count, size);
        case Case::videos: break;
    }
    return L10n::CleanPhotos::deleteVideos(count, size);
}

CleanAssetsViewController::CleanAssetsViewController(std::shared_ptr<CleanAssetsViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr) {
    hidesBottomBarWhenPushed = true;
}

void CleanAssetsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    ui::ViewController::setTitle(cleanAssetsTexts::title(viewModel->screenType()));
    auto layout = ui::FlowLayout::make();
    layout->setItemSize({110, 110});
    layout->setMinimumInteritemSpacing(4);
    layout->setMinimumLineSpacing(4);
    collectionView = ui::CollectionView::make(layout);
    collectionView->accessibilityIdentifier = "cleanAssets.grid";
    registerCell<CleanAssetsPreviewCell>(*collectionView);
    registerCell<CleanAssetsSectionDescriptionCell>(*collectionView);
    registerCell<CleanAssetsDescriptionCell>(*collectionView);
    selectAllButton = std::make_shared<ui::Button>();
    selectAllButton->accessibilityIdentifier = "cleanAssets.selectAll";
    selectAllButton->setTitle(L10n::Optimize::Button::Title::selectAll());
    sortButton = std::make_shared<ui::Button>();
    sortButton->accessibilityIdentifier = "cleanAssets.sort";
    sortButton->accessibilityLabel = "Sort";
    deleteButton = std::make_shared<ui::Button>();
    deleteButton->accessibilityIdentifier = "cleanAssets.delete";
    deleteButton->setHidden(true);

    view()->addSubview(collectionView);
    view()->addSubview(selectAllButton);
    view()->addSubview(deleteButton);
    view()->addSubview(sortButton);
    ui::layout(sortButton).make([this](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()).inset(8);
        make.leading.equalToSuperview().inset(16);
        (make.width + make.height).equalTo(28);
    });
    ui::layout(selectAllButton).make([this](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()).inset(8);
        make.trailing.equalToSuperview().inset(16);
    });
    ui::layout(deleteButton).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(16);
        make.bottom.equalTo(view()->safeAreaLayoutGuide()).inset(16);
        make.height.equalTo(56);
    });
    ui::layout(collectionView).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview();
        make.top.equalTo(selectAllButton->bottomAnchor()).offset(8);
        make.bottom.equalTo(deleteButton->topAnchor()).offset(-8);
    });

    viewModel->onView().onNext({});
    const auto& input = viewModel->input();
    ui::reactive::tap(selectAllButton).bind(input.onToggleAllSelection).disposed(disposeBag);
    ui::reactive::tap(deleteButton).bind(input.onDeleteTap).disposed(disposeBag);
    ui::reactive::tap(sortButton).bind(input.onSortTap).disposed(disposeBag);
    std::weak_ptr<ui::Button> button = deleteButton;
    viewModel->output().selectedAssetsSizeCount
        .subscribe([button, screenType = viewModel->screenType()](const CleanAssetsViewModel::SizeCount& selection) {
            auto b = button.lock();
            if (!b) return;
            b->setHidden(selection.count == 0);
            b->setTitle(deleteButtonTitle(screenType, selection.count, selection.size));
        })
        .disposed(disposeBag);
    emptyStateView = NoPhotoAccessEmptyStateView::make();
    emptyStateView->setHidden(true);
    view()->addSubview(emptyStateView);
    ui::layout(emptyStateView).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview();
        make.top.equalTo(collectionView->topAnchor()).offset(120);
    });
    ui::reactive::tap(emptyStateView->settingsButton).bind(input.onSettingsTap).disposed(disposeBag);
    std::weak_ptr<CleanAssetsViewController> weak = std::static_pointer_cast<CleanAssetsViewController>(shared_from_this());
    viewModel->output().showEmptyState.observeOn(rx::MainScheduler::asyncInstance())
        .distinctUntilChanged()
        .subscribe([weak](CleanAssetsViewModel::EmptyState state) {
            if (auto self = weak.lock()) self->showEmptyState(state);
        })
        .disposed(disposeBag);
    bindList();
}

void CleanAssetsViewController::showEmptyState(CleanAssetsViewModel::EmptyState state) {
    using State = CleanAssetsViewModel::EmptyState;
    auto& panel = *emptyStateView;
    collectionView->setScrollEnabled(state == State::hidden);
    if (state == State::hidden) {
        panel.setHidden(true);
        return;
    }
    if (state == State::noVideoAccess) {
        panel.largeTitleLabel->setText(L10n::Main::organizeVideos());
        panel.largeTitleDescriptionLabel->setText(std::nullopt);
        panel.setHidden(false);
        return;
    }
    panel.titleLabel->setText(state == State::noVideos ? std::optional<std::string>(L10n::Reusable::noVideos()) : std::nullopt);
    switch (state) {
        case State::noVideos: panel.descriptionLabel->setText(L10n::CleanPhotos::seemsLikeNoVideos()); break;
        case State::noPhotos: panel.descriptionLabel->setText(L10n::CleanPhotos::seemsLikeNoPhotos()); break;
        case State::noFilteredPhotos: panel.descriptionLabel->setText(L10n::CleanPhotos::looksLikeNoPhotos()); break;
        default: panel.descriptionLabel->setText(L10n::CleanPhotos::looksLikeNoVideos()); break;
    }
    panel.settingsButton->setHidden(true);
    panel.setHidden(false);
}

void CleanAssetsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    viewModel->input().onViewWillAppear.onNext({});
}

void CleanAssetsViewController::bindList() {
    using DataSource = ui::reactive::CollectionViewSectionedReloadDataSource<CleanAssetsSection>;
    std::weak_ptr<CleanAssetsViewModel> model = viewModel;
    auto dataSource = std::make_shared<DataSource>(
        [model](DataSource&, ui::CollectionView& view, const ui::IndexPath& indexPath,
                const CleanAssetsViewModel::Item& item) -> std::shared_ptr<ui::CollectionViewCell> {
            auto self = model.lock();
            if (auto tile = std::dynamic_pointer_cast<CleanAssetsPreviewModel>(item)) {
                auto cell = dequeueReusableCell<CleanAssetsPreviewCell>(view, indexPath);
                cell->configure(tile);
                if (self) {
                    ui::reactive::tap(cell->selectionButton)
                        .map([tile](const rx::Unit&) -> CleanAssetsViewModel::Item { return tile; })
                        .bind(self->input().onToggleCellSelection)
                        .disposed(cell->disposeBag);
                }
                return cell;
            }
            if (auto header = std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(item)) {
                auto cell = dequeueReusableCell<CleanAssetsSectionDescriptionCell>(view, indexPath);
                cell->configure(header);
                if (self) {
                    ui::reactive::tap(cell->toggleSelectionButton)
                        .map([header](const rx::Unit&) -> CleanAssetsViewModel::Item { return header; })
                        .bind(self->input().onToggleSectionSelection)
                        .disposed(cell->disposeBag);
                }
                return cell;
            }
            auto cell = dequeueReusableCell<CleanAssetsDescriptionCell>(view, indexPath);
            if (auto description = std::dynamic_pointer_cast<CleanAssetsDescriptionModel>(item)) cell->configure(description);
            if (self) cell->selectDatesSubject.bind(self->input().onSelectDatesTap).disposed(cell->disposeBag);
            return cell;
        });
    ui::reactive::items(collectionView, dataSource)(viewModel->output().dataSource).disposed(disposeBag);
    // The tapped cell is kept before the tap reaches the view model, so the preview's zoom finds it.
    std::weak_ptr<CleanAssetsViewController> weak = std::static_pointer_cast<CleanAssetsViewController>(shared_from_this());
    ui::reactive::itemSelected(collectionView)
        .subscribe([weak](const ui::IndexPath& indexPath) {
            auto self = weak.lock();
            if (!self) return;
            self->selectedCell = std::dynamic_pointer_cast<CleanAssetsPreviewCell>(self->collectionView->cellForItem(indexPath));
        })
        .disposed(disposeBag);
    ui::reactive::modelSelected<CleanAssetsViewModel::Item>(collectionView)
        .bind(viewModel->input().onCellTap)
        .disposed(disposeBag);
}

}  // namespace vevizor
