#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"

namespace vevizor {

class DeleteHistoryStorage;

// The classic cleaning flow of one category: the grid, the deletion road and its result. Its result is
// one value when the grid's controller has gone.
class CleanAssetsCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    enum class Referrer { storage, photos, videos, swipe };
    // How the date-range picker was closed.
    struct DatePickerResult {
        enum class Kind { dateRange, reset, cancel };
        Kind kind = Kind::cancel;
        foundation::Date fromDate, toDate;  // for dateRange
        bool operator==(const DatePickerResult&) const = default;
    };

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
    // The date-range picker between the grid's oldest and newest dates; one result when it is dismissed.
    rx::Observable<DatePickerResult> showDatePicker(const CleanAssetsViewModel::DateBounds& bounds);
    // The full-screen preview of the tapped tile's group; one value once the preview has gone.
    rx::Observable<rx::Unit> showAssetsPreview(const CleanAssetsViewModel::Preview& preview);
    // The sort sheet; the applied order goes to the grid once the sheet is hidden.
    void showSortingView();
    // Dismisses the topmost presented controller; one value once it is gone.
    rx::Observable<rx::Unit> dismissTopPresentedController(bool animated);

private:
    std::shared_ptr<CleanAssetsViewModel> viewModel_;
};

const std::string& rawValue(CleanAssetsCoordinator::Referrer referrer);

}  // namespace vevizor
