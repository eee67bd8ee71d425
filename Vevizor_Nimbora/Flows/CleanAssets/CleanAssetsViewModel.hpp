#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDeletionSequence.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/TileChoices.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Views/Sheets/SortingStorage.hpp"

namespace vevizor {

class CleanAssetsItemModel;
class CleanAssetsDescriptionModel;
class MediaFetcher;

// One section of a cleaning grid: its items and the identity the animated data source diffs it by.
struct CleanAssetsSection {
    std::vector<std::shared_ptr<CleanAssetsItemModel>> items;
    std::string uniqueId;
    const std::string& identity() const { return uniqueId; }
};

// The view model of one classic cleaning grid: the list (header, group headers, tiles), the selection,
// the date range and sort order, and the deletion of the selection.
//
// Everything it owns is touched on the main thread only: rebuilds of the list are throttled off main and
// then run on main, so they never race the selection handlers. The library may change under the grid
// at any time: a tap names a row, which is resolved to the tile the list holds for its photo; the
// person's own ticks are carried onto the tiles an engine makes anew (`TileChoices`); and a deletion
// takes the selection the delete button counted when it was tapped, deletes those of its photos the
// library still holds, and reports only what the library deleted.
class CleanAssetsViewModel final : public BaseViewModel {
public:
    using Item = std::shared_ptr<CleanAssetsItemModel>;
    using Items = std::vector<Item>;
    using List = std::vector<Items>;

    enum class EmptyState { noVideoAccess, noVideos, noPhotos, noFilteredPhotos, noFilteredVideos, hidden };
    struct DateRange {
        foundation::Date fromDate;
        foundation::Date toDate;
        bool operator==(const DateRange&) const = default;
    };
    struct SizeCount {
        std::string size;
        int64_t count = 0;
        bool operator==(const SizeCount&) const = default;
    };
    struct DateBounds {
        std::optional<foundation::Date> minimumDate;
        std::optional<foundation::Date> maximumDate;
        bool operator==(const DateBounds&) const = default;
    };
    struct Preview {
        Items items;
        Item item;
    };

    struct Input {
        ViewModelInput<rx::Unit> onBackTap;
        ViewModelInput<rx::Unit> onViewWillAppear;
        ViewModelInput<Item> onCellTap;
        ViewModelInput<Item> onToggleCellSelection;
        ViewModelInput<Item> onToggleSectionSelection;
        ViewModelInput<rx::Unit> onToggleAllSelection;
        ViewModelInput<rx::Unit> onSelectDatesTap;
        ViewModelInput<rx::Unit> onDeleteTap;
        ViewModelInput<rx::Unit> cancelDateRangeSelection;
        ViewModelInput<std::optional<DateRange>> selectedRangeSubject;
        ViewModelInput<rx::Unit> deleteAssets;
        ViewModelInput<rx::Unit> onSettingsTap;
        ViewModelInput<rx::Unit> onSortTap;
        ViewModelInput<AssetsSortType> sortingType;
    };
    struct Output {
        rx::Observable<std::vector<CleanAssetsSection>> dataSource;  // main thread
        CleanAssetsScreenType screenType;
        rx::Observable<SizeCount> selectedAssetsSizeCount;  // main thread
        rx::Observable<DateBounds> showDatesPicker;
        rx::Observable<Preview> showPreview;
        rx::Observable<std::shared_ptr<CleanAssetsPreviewModel>> showVideoPreview;
        rx::Observable<std::string> totalSizeAndCount;  // main thread
        rx::Observable<DeletedSizeCount> deletedAssetsSizeCount;
        rx::Observable<EmptyState> showEmptyState;
        rx::Observable<rx::Unit> openSettings;
        rx::Observable<rx::Unit> showSortingView;
        rx::Observable<bool> setAnimationsEnabled;
        rx::Observable<rx::Unit> backTap;
        rx::Observable<rx::Unit> showDeleteConfirmation;
        rx::Observable<int64_t> showAssetsDeletingProgress;  // later turn of the main thread
        rx::Observable<rx::Unit> assetsDeletionError;
        // Starts the coordinator's review step (true: the rate-us card, false: the system's rating
        // prompt). Nothing in this view model decides when a review is due, so it sends nothing yet.
        rx::Observable<bool> showReviewModel;
    };

    // Where the classic and the sliced grids part ways.
    struct Rules {
        // A flat kind left with no tile keeps the total it showed last (the sliced grid) instead of
        // showing a total of nothing (the classic one).
        bool emptyFlatListKeepsTotal = false;
        // A group toggle reports whether it selected after its tiles changed (the sliced grid) rather
        // than before (the classic one).
        bool sectionSelectedAfterTiles = false;
        static Rules classic() { return {}; }
        static Rules sliced() { return {true, true}; }
    };

    // `photoLibraryAccess` answers once whether the app may read and write the library.
    static std::shared_ptr<CleanAssetsViewModel> make(CleanAssetsScreenType screenType,
                                                      std::shared_ptr<const MediaFetcher> assetFetcher,
                                                      std::shared_ptr<const SortingStorage> sortingStorage,
                                                      rx::Observable<bool> photoLibraryAccess,
                                                      Rules rules = Rules::classic());
    static std::shared_ptr<CleanAssetsViewModel> make(CleanAssetsScreenType screenType,
                                                      std::shared_ptr<const MediaFetcher> assetFetcher,
                                                      Rules rules = Rules::classic());

    const Input& input() const { return input_; }
    const Output& output() const { return *output_; }
    const CleanAssetsScreenType& screenType() const { return screenType_; }
    const std::optional<foundation::Date>& fromDate() const { return fromDate_; }
    const std::optional<foundation::Date>& toDate() const { return toDate_; }
    const List& mainDataSource() const { return mainDataSource_; }
    // The tile of the item's photo in the latest list (a tapped row's cell or page may still show a
    // tile the engine has replaced since), or null.
    std::shared_ptr<CleanAssetsPreviewModel> listedTile(const Item& item) const;

    // Streams the grid's analytics are built from; each is made when read.
    rx::Observable<std::tuple<CleanAssetsScreenType, bool>> photoTapEvents() const;
    rx::Observable<std::tuple<CleanAssetsScreenType, bool, bool>> toggleCellSelectionEvents() const;
    rx::Observable<std::tuple<std::string, bool>> toggleSectionSelectionEvents() const;
    rx::Observable<std::tuple<std::string, bool, bool>> toggleAllSelectionEvents() const;
    rx::Observable<std::tuple<std::string, double, int64_t>> deletePhotosTapEvents() const;
    rx::Observable<rx::Unit> viewWillAppearEvents() const { return input_.onViewWillAppear; }
    rx::Observable<rx::Unit> cancelDateRangeSelectionEvents() const { return input_.cancelDateRangeSelection; }
    rx::Observable<std::optional<DateRange>> selectedRangeEvents() const { return input_.selectedRangeSubject; }
    rx::Observable<rx::Unit> selectDatesTapEvents() const { return input_.onSelectDatesTap; }
    rx::Observable<rx::Unit> sortTapEvents() const { return input_.onSortTap; }
    rx::Observable<List> filteredDataSourceEvents() const { return filteredDataSource_; }
    rx::Observable<rx::Unit> deleteAssetsEvents() const { return input_.deleteAssets; }
    rx::Observable<bool> photosDeletedEvents() const { return isPhotosDeleted_; }
    // Whether each group toggle selected.
    rx::Observable<bool> sectionSelectedEvents() const { return isSectionSelectedSubject_; }

    // (kind name, screen name).
    std::tuple<std::string, std::string> viewEventNames() const;
    std::string currentScreenName() const;
    std::tuple<std::string, std::string, std::string> selectedDateRangeParameters(const DateRange& range) const;
    // (screen name, whether the select-dates tap clears an active range).
    std::tuple<std::string, bool> toggleDateRangeParameters() const;
    std::tuple<std::string, bool> screenNameAndFlag(bool flag) const;

private:
    CleanAssetsViewModel(CleanAssetsScreenType screenType, Rules rules);
    void bind(std::shared_ptr<const MediaFetcher> assetFetcher, std::shared_ptr<const SortingStorage> sortingStorage,
              rx::Observable<bool> photoLibraryAccess);
    void bindContent(const SortingStorage& sortingStorage);
    void rebuildGroupedList(const std::shared_ptr<CleanAssetsDescriptionModel>& header, const CleanAssetsGroups& groups,
                            AssetsSortType order, const std::optional<DateRange>& range);
    void rebuildFlatList(const std::shared_ptr<CleanAssetsDescriptionModel>& header, const CleanAssetsTiles& tiles,
                         AssetsSortType order, const std::optional<DateRange>& range);
    void applyRange(const std::shared_ptr<CleanAssetsDescriptionModel>& header, const std::optional<DateRange>& range);
    void publishTotals(const std::shared_ptr<CleanAssetsDescriptionModel>& header, int64_t count, int64_t bytes);

    void toggleTileSelection(const Item& item);
    void toggleGroupSelection(const Item& item);
    void toggleAllSelection();
    void selectDatesTapped();
    void tileTapped(const Item& item);
    rx::Observable<bool> deleteSelectedAssets(const MediaFetcher& fetcher);
    // The inner list holding an item with the item's id.
    std::optional<size_t> listIndexHolding(const Item& item) const;

    CleanAssetsScreenType screenType_;
    Rules rules_;
    Input input_;
    std::optional<Output> output_;  // made once the subjects are bound
    std::optional<foundation::Date> fromDate_;
    std::optional<foundation::Date> toDate_;
    List mainDataSource_;
    std::optional<List> latestList_;
    std::optional<EmptyState> latestEmptyState_;
    TileChoices choices_;
    // The selection as the delete button counted it at its latest tap: what a confirmation deletes.
    Items confirmedSelection_;

    rx::ReplaySubject<List> filteredDataSource_{1};
    rx::BehaviorRelay<Items> selectedAssetsSubject_{Items{}};
    rx::PublishSubject<bool> isSectionSelectedSubject_;
    std::optional<bool> latestSectionSelected_;
    rx::PublishSubject<bool> isPhotosDeleted_;
    rx::ReplaySubject<SizeCount> selectedAssetsSizeCountSubject_{1};
    rx::PublishSubject<Preview> showPreviewSubject_;
    rx::PublishSubject<std::shared_ptr<CleanAssetsPreviewModel>> showVideoPreviewSubject_;
    rx::PublishSubject<DateBounds> showDatePickerSubject_;
    rx::ReplaySubject<std::string> totalSizeAndCountSubject_{1};
    rx::PublishSubject<DeletedSizeCount> deletedAssetsSizeCountSubject_;
    rx::ReplaySubject<EmptyState> showEmptyStateSubject_{1};
    rx::PublishSubject<bool> setAnimationsEnabledSubject_;
    rx::PublishSubject<rx::Unit> showDeleteConfirmationSubject_;
    rx::PublishSubject<int64_t> showAssetsDeletingProgressSubject_;
    rx::PublishSubject<bool> showReviewModelSubject_;
};

// The sort rules of the cleaning grids: stable, by size (largest first) or by date.
void sortTiles(CleanAssetsTiles& tiles, AssetsSortType order);

}  // namespace vevizor
