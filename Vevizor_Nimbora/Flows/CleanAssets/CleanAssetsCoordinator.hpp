#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressionResult/NewCompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoDetailsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/EnjoyingVevizorNimboraView.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"

namespace vevizor {

class CleanAssetsViewController;
class DeleteHistoryStorage;

// The classic cleaning flow of one category: the grid, the deletion road and its result. Its result is
// one value when the grid's controller has gone. The sliced flow derives from it.
class CleanAssetsCoordinator : public NewBaseCoordinator<rx::Unit> {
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
    // The same, reported under another referrer, with what emptying "Recently Deleted" frees where
    // that differs from the freed bytes.
    rx::Observable<rx::Unit> showDeletedAssets(int64_t freedBytes, int64_t count, Referrer shownReferrer,
                                               std::optional<int64_t> recentlyDeletedBytes = std::nullopt);
    // The video routes (CleanAssetsVideoRoutes.cpp): a video tile's details, the compression screens,
    // and what their endings do.
    rx::Observable<rx::Unit> showVideoDetails(const std::shared_ptr<CleanAssetsPreviewModel>& video);
    rx::Observable<NewCompressionResultViewModel::Close> showCompression(const std::shared_ptr<CleanAssetsPreviewModel>& video);
    rx::Observable<rx::Unit> handleVideoDetailsClose(const VideoDetailsViewModel::Close& close);
    rx::Observable<rx::Unit> handleCompressionResultClose(const NewCompressionResultViewModel::Close& close);
    // Pops back to the grid, when it is on the stack.
    void popToGrid();
    // The date-range picker between the grid's oldest and newest dates; one result when it is dismissed.
    rx::Observable<DatePickerResult> showDatePicker(const CleanAssetsViewModel::DateBounds& bounds);
    // The full-screen preview of the tapped tile's group; one value once the preview has gone.
    rx::Observable<rx::Unit> showAssetsPreview(const CleanAssetsViewModel::Preview& preview);
    // The sort sheet; the applied order goes to the grid once the sheet is hidden.
    void showSortingView();
    // Dismisses the topmost presented controller; one value once it is gone.
    rx::Observable<rx::Unit> dismissTopPresentedController(bool animated);

    // After a recorded deletion: a rating prompt for users who liked the cleaning and reached the
    // thresholds, else the one-time like/dislike question. One value: false when the question has just
    // been put on screen (the grid then stays even if empty), true otherwise.
    virtual rx::Observable<bool> showFeedbackPrompts();
    // The same for a given group of the rating test (the test's value is fixed per process).
    rx::Observable<bool> showFeedbackPrompts(new_feedback_2_4_3::ReviewModal reviewModal);
    // The rating gate without the test: the positive-feedback flow after more than one deletion of at
    // least "deleted_photo_count" assets by a user who liked the cleaning, offered once; else the
    // question, once.
    rx::Observable<bool> showDeletionHistoryPrompts();
    void showLikeDislikeSurvey();
    void showSurvey(bool isNegative);
    void showThanks();
    rx::Observable<EnjoyingVevizorNimboraView::Tap> showEnjoyingPrompt();
    rx::Observable<rx::Unit> startPositiveFeedback();
    rx::Observable<rx::Unit> startFakeAppStoreReview(EnjoyingVevizorNimboraView::Tap after);
    rx::Observable<rx::Unit> openStoreReview(EnjoyingVevizorNimboraView::Tap after);
    // The review step: true shows the rate-us card while it was never answered, false asks for the
    // system's rating prompt.
    void bindReviewRequest(const rx::Observable<bool>& showReviewModel);
    // The rate-us card, bound and on screen; one value on each Submit or Cancel.
    rx::Observable<rx::Unit> showFakeRateUsModal();
    // The survey's screen name: "clean_photos", "videos", "swipe" or "smart_analyzing" by referrer.
    std::string surveySource() const;

protected:
    // The grid's own rules for this flow.
    virtual CleanAssetsViewModel::Rules gridRules() const { return CleanAssetsViewModel::Rules::classic(); }
    // How the date picker shows the chosen range: its date format, and whether the clear button's
    // image is drawn as a template (in the picker's tint) rather than in its own colours.
    struct DatePickerRangeLook {
        std::string format;
        bool clearImageAsTemplate = false;
    };
    virtual DatePickerRangeLook datePickerRangeLook() const { return {"d MMMM yyy", false}; }
    // Whether the grid's deletions raise "deletionsCount" (this flow's own counter).
    virtual bool countsGridDeletions() const { return true; }
    // The grid's analytics; each flow binds its own events.
    virtual void bindGridAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel);
    // The grid screen; the classic one also zooms its photo tiles into the preview.
    virtual std::shared_ptr<CleanAssetsViewController> makeGrid(const std::shared_ptr<CleanAssetsViewModel>& viewModel);

private:
    // The like/dislike question when it was never shown (false: it is on screen now), else true.
    rx::Observable<bool> askLikeDislikeOnce();

    std::shared_ptr<CleanAssetsViewModel> viewModel_;
};

const std::string& rawValue(CleanAssetsCoordinator::Referrer referrer);

// Dismisses the topmost controller presented over the router's root; one value once it is gone,
// nothing when none is presented.
rx::Observable<rx::Unit> dismissTopPresentedController(const std::shared_ptr<Router>& router, bool animated);

// The bottom sheet asking to confirm a deletion, with its analytics for `screenName` (the answers are
// logged only while `owner` lives); true for delete, false for cancel, once.
rx::Observable<bool> presentDeleteAssetsConfirmation(const std::string& screenName, std::weak_ptr<const void> owner);

}  // namespace vevizor
