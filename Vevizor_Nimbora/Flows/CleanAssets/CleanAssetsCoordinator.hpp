#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"

namespace vevizor {

class CleanAssetsViewModel;
class DeleteHistoryStorage;

// The classic cleaning flow of one category: the grid, the deletion road and its result. Its result is
// one value when the grid's controller has gone.
class CleanAssetsCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    enum class Referrer { storage, photos, videos, swipe };

    CleanAssetsCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                           CleanAssetsScreenType screenType, Referrer referrer);
    rx::Observable<rx::Unit> start() override;

    const CleanAssetsScreenType screenType;
    const Referrer referrer;

    // The deletion road's screens.
    rx::Observable<bool> presentDeleteConfirmation();
    rx::Observable<AssetsDeletingProgressViewModel::Close> showDeletingProgress(int64_t assetsCount);
    void recordDeletion(int64_t assetsCount);
    rx::Observable<rx::Unit> showDeletedAssets(int64_t freedBytes, int64_t count);
    // The sort sheet; the applied order goes to the grid once the sheet is hidden.
    void showSortingView();
    // Dismisses the topmost presented controller; one value once it is gone.
    rx::Observable<rx::Unit> dismissTopPresentedController(bool animated);

private:
    std::shared_ptr<CleanAssetsViewModel> viewModel_;
};

const std::string& rawValue(CleanAssetsCoordinator::Referrer referrer);

}  // namespace vevizor
