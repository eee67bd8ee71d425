#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDeletionSequence.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashBinAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Views/UIKit/AnimatableSection.hpp"

namespace vevizor {

class CleanAssetsPreviewModel;
class MediaFetcher;
class MonthAssetsCalendarModel;
class SwipeStorage;

// The trash bin of one month's swiping: the parked photos, restoring one or all, their total size,
// and the deletion of all of them in one library change, whose success is recorded in the month and
// in the stored records (freed size, deleted identifiers).
class SwipeTrashBinViewModel final : public BaseViewModel, public SwipeTrashBinAnalyticPresentable {
public:
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
    using Tiles = std::vector<Tile>;
    using Section = AnimatableSection<Tile>;

    struct Input {
        ViewModelInput<rx::Unit> onCloseTap;
        ViewModelInput<int64_t> onCellTap;  // the row
        ViewModelInput<rx::Unit> onEmptyTrashTap;
        ViewModelInput<rx::Unit> onRestoreAllTap;
        // Confirmed: deletes the photos the trash showed at the last Empty Trash tap that it still holds.
        ViewModelInput<rx::Unit> deleteAssets;
        // Photos discarded while the trash is open join it (a photo already listed is not doubled).
        ViewModelInput<Tiles> addItems;
    };
    struct Output {
        rx::Driver<std::vector<Section>> dataSource;
        rx::Observable<rx::Unit> close;
        rx::Observable<std::string> totalSize;
        rx::Observable<int64_t> showAssetsDeletingProgress;
        rx::Observable<rx::Unit> assetsDeletionError;
        rx::Observable<DeletedSizeCount> deletedAssetsSizeCount;
        rx::Observable<rx::Unit> showDeleteConfirmation;
        rx::Observable<Tiles> stillDislikedItems;
        // True while a library change is under way; its outcome is recorded before this turns false.
        rx::Observable<bool> deletionInFlight;
    };

    static std::shared_ptr<SwipeTrashBinViewModel> make(std::shared_ptr<MediaFetcher> assetFetcher, Tiles dataSource,
                                                        std::shared_ptr<MonthAssetsCalendarModel> monthAssetsModel,
                                                        std::shared_ptr<SwipeStorage> storage);

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }
    const Tiles& dataSource() const { return dataSource_; }

    // "Trash Bin (24.6 MB)".
    static std::string totalSizeText(const Tiles& items);

    rx::Observable<int64_t> itemCount() const override;
    rx::Observable<rx::Unit> closeTaps() const override { return input_.onCloseTap; }
    rx::Observable<rx::Unit> cellTaps() const override;
    rx::Observable<rx::Unit> emptyTrashTaps() const override { return input_.onEmptyTrashTap; }
    rx::Observable<rx::Unit> restoreAllTaps() const override { return input_.onRestoreAllTap; }
    rx::Observable<rx::Unit> deleteAssetsRequests() const override { return input_.deleteAssets; }
    rx::Observable<bool> photosDeleted() const override { return isPhotosDeleted_; }

    SwipeTrashBinViewModel(std::shared_ptr<MediaFetcher> assetFetcher, Tiles dataSource,
                           std::shared_ptr<MonthAssetsCalendarModel> monthAssetsModel,
                           std::shared_ptr<SwipeStorage> storage);

private:
    void bind();
    void publish(Tiles items);
    void restoreItem(const Tile& item);
    void restoreAllItems();
    void deleteItems(const Tiles& items);
    void recordDeletion(const Tiles& deleted, const std::set<std::string>& requested);

    const std::shared_ptr<MediaFetcher> assetFetcher_;
    const std::shared_ptr<MonthAssetsCalendarModel> month_;
    const std::shared_ptr<SwipeStorage> storage_;
    Tiles dataSource_;
    // What the trash showed at the last Empty Trash tap: all that a confirmation may delete.
    std::set<std::string> shownAtEmptyTap_;

    rx::PublishSubject<rx::Unit> closeSubject_;
    rx::ReplaySubject<std::string> totalSizeSubject_{1};
    rx::PublishSubject<int64_t> showAssetsDeletingProgressSubject_;
    rx::PublishSubject<bool> isPhotosDeleted_;
    rx::PublishSubject<DeletedSizeCount> deletedAssetsSizeCountSubject_;
    rx::PublishSubject<rx::Unit> showDeleteConfirmationSubject_;
    rx::ReplaySubject<Tiles> stillDislikedItemsSubject_{1};
    rx::ReplaySubject<std::vector<Section>> dataSourceSubject_{1};
    rx::BehaviorSubject<bool> deletionInFlight_{false};

    Input input_;
    Output output_;
};

}  // namespace vevizor
