#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"

namespace vevizor {

class AnalyticsServiceProtocol;
class DeleteHistoryStorage;

// What a successful deletion removed.
struct DeletedSizeCount {
    int64_t size = 0;  // bytes
    int64_t count = 0;
    bool operator==(const DeletedSizeCount&) const = default;
};

// Records one completed deletion: the history entry, the photo or video counter, the product-analytics
// total and "times_count".
void recordDeletion(const CleanAssetsScreenType& screenType, int64_t assetsCount, DeleteHistoryStorage& storage,
                    AnalyticsServiceProtocol& analytics);
// The same for photos (`videos` false) or videos.
void recordDeletion(bool videos, int64_t assetsCount, DeleteHistoryStorage& storage, AnalyticsServiceProtocol& analytics);

// The road from a delete request on a grid to the result screen and back. The screens are the
// coordinator's; this holds the order of the road and what is recorded on it.
class CleanAssetsDeletionSequence {
public:
    using Close = AssetsDeletingProgressViewModel::Close;

    // The grid view model's side of the road.
    struct Grid {
        rx::Observable<rx::Unit> showDeleteConfirmation;
        rx::Observable<int64_t> showAssetsDeletingProgress;
        rx::Observable<DeletedSizeCount> deletedAssetsSizeCount;
        rx::Observable<rx::Unit> assetsDeletionError;
        rx::AnyObserver<rx::Unit> deleteAssets;
        // Whether the grid still lists an asset tile.
        std::function<bool()> hasTiles;
    };
    // The coordinator's screens; each stream belongs to the screen it shows.
    struct Screens {
        std::function<rx::Observable<bool>()> presentDeleteConfirmation;
        std::function<rx::Observable<Close>(int64_t count)> showDeletingProgress;
        std::function<rx::Observable<rx::Unit>(int64_t freedBytes, int64_t count)> showDeletedAssets;
        std::function<rx::Observable<rx::Unit>()> dismissTopPresentedController;
        std::function<rx::Observable<bool>()> showFeedbackPrompts;
        std::function<void()> popGrid;
        // History, counters and user properties of one deletion.
        std::function<void(int64_t count)> recordDeletion;
        // Counts a deletion from a grid ("deletionsCount"), after recordDeletion; the records of the
        // deletion are on disk when it returns.
        std::function<void()> countDeletion;
    };

    // A deletion is recorded when the library reports it done, before the progress screen closes; one
    // the user stopped waiting for is recorded the same way, without the result screen.
    static void bind(const Grid& grid, const Screens& screens, rx::DisposeBag& disposeBag);
};

}  // namespace vevizor
