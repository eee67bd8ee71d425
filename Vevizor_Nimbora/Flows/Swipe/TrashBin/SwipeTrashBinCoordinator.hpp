#pragma once

#include <memory>
#include <vector>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewModel.hpp"

namespace vevizor {

class MonthAssetsCalendarModel;

struct SwipeTrashBinResult {
    // The photos still in the trash when the flow ended.
    std::vector<std::shared_ptr<CleanAssetsPreviewModel>> stillDislikedItems;
};

// The trash bin of one month's swiping: the sheet, the delete confirmation, the progress and result
// screens, and the records of a completed deletion. Ends with the photos still in the trash.
class SwipeTrashBinCoordinator final : public NewBaseCoordinator<SwipeTrashBinResult> {
public:
    using Tiles = SwipeTrashBinViewModel::Tiles;
    // `additions`: photos discarded while the trash is open, which join its screen.
    SwipeTrashBinCoordinator(std::shared_ptr<Router> router, Tiles dataSource,
                             std::shared_ptr<MonthAssetsCalendarModel> monthAssetsModel,
                             rx::Observable<Tiles> additions = rx::Observable<Tiles>::never());
    rx::Observable<SwipeTrashBinResult> start() override;

    rx::Observable<bool> showDeleteConfirmation();
    rx::Observable<AssetsDeletingProgressViewModel::Close> showDeletingProgress(int64_t count);
    rx::Observable<rx::Unit> showDeletedAssetsResult(int64_t freedBytes, int64_t count);
    void recordDeletedPhotos(int64_t count);

    const Tiles dataSource;
    const std::shared_ptr<MonthAssetsCalendarModel> monthAssetsModel;

private:
    void finish(Tiles still);
    const rx::Observable<Tiles> additions_;
    std::shared_ptr<SwipeTrashBinViewModel> viewModel_;
    bool finished_ = false;
};

}  // namespace vevizor
