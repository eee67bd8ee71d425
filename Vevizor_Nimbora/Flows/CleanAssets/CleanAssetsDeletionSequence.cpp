/*
 * Joins a grid's delete requests to the coordinator's screens and writes down what was deleted.
 * The binding makes two subscriptions in the caller's bag: one turns a confirmed request into a
 * deleteAssets signal, the other starts when the grid asks for the progress screen. That second
 * one needs both the screen's closing and the grid's outcome, in either order, before the result
 * screen and the prompts can follow. Recording hangs on the outcome alone.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDeletionSequence.hpp"

#include <optional>

#include "Platform/Services/Amplitude.hpp"
#include "Vevizor_Nimbora/Extensions/DeletedAssetsCount.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/DeletedHistory.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"

namespace vevizor {

void recordDeletion(const CleanAssetsScreenType& screenType, int64_t assetsCount, DeleteHistoryStorage& storage,
                    AnalyticsServiceProtocol& analytics) {
    recordDeletion(screenType.isVideos(), assetsCount, storage, analytics);
}

void recordDeletion(bool videos, int64_t assetsCount, DeleteHistoryStorage& storage, AnalyticsServiceProtocol& analytics) {
    appendDeletedHistory(storage, assetsCount);
    if (videos) incrementDeletedVideosCount(assetsCount);
    else incrementDeletedPhotosCount(assetsCount);
    const auto property = videos ? UserProperty::deleted_videos_count : UserProperty::deleted_photos_count;
    // add() accumulates on the user's total, so deletions of 3 and 4 assets leave it 7 higher.
    sdk::Amplitude::instance()->identify(sdk::Identify().add(userPropertyName(property), foundation::Value(assetsCount)));
    // Raised once per recorded deletion, whatever assetsCount is.
    analytics.incrementUserProperty(UserProperty::times_count);
}

void CleanAssetsDeletionSequence::bind(const Grid& grid, const Screens& screens, rx::DisposeBag& disposeBag) {
    // A refusal ends here. A confirmation only signals the grid, which then drives the rest
    // through its own progress, size and error streams.
    grid.showDeleteConfirmation
        .flatMap([screens](const rx::Unit&) { return screens.presentDeleteConfirmation(); })
        .filter([](bool confirmed) { return confirmed; })
        .subscribe([deleteAssets = grid.deleteAssets](bool) { deleteAssets.onNext({}); })
        .disposed(disposeBag);

    using Outcome = std::optional<DeletedSizeCount>;
    struct Ended {
        Close close;
        DeletedSizeCount deleted;
    };
    // A newer progress request replaces the one before it, which also drops that request's wait
    // for an outcome.
    auto ended =
        grid.showAssetsDeletingProgress.flatMapLatest([grid, screens](int64_t count) {
            // The outcome of this request, kept from now on: it may come before or after the screen closes.
            // A deletion the library reports done is recorded at once, before anything shows it: the
            // photos are gone, so the records must not wait for the screen.
            rx::ReplaySubject<Outcome> outcome(1);
            // Subscribed before the progress screen is asked for, so an outcome arriving while it
            // opens is not missed. An empty Outcome stands for an error, and take(1) lets the
            // first of success or error decide.
            auto held = std::make_shared<rx::Disposable>(
                rx::merge(grid.deletedAssetsSizeCount.map([](const DeletedSizeCount& v) { return Outcome(v); }),
                          grid.assetsDeletionError.map([](const rx::Unit&) { return Outcome(); }))
                    .take(1)
                    .subscribe([outcome, screens](const Outcome& value) {
                        if (value) {
                            screens.recordDeletion(value->count);
                            screens.countDeletion();
                        }
                        // Sent after the records are written, so whatever follows, such as the
                        // feedback prompts, reads counts that include this deletion.
                        outcome.onNext(value);
                    }));
            return screens.showDeletingProgress(count)
                .take(1)
                .flatMap([outcome](Close close) {
                    return outcome.take(1).compactMap([close](const Outcome& deleted) -> std::optional<Ended> {
                        // After an error the closed screen leads nowhere: no result and no
                        // prompts.
                        if (!deleted) return std::nullopt;
                        return Ended{close, *deleted};
                    });
                })
                .doOn({.onDispose = [held] { held->dispose(); }});
        });

    ended
        .filter([](const Ended& ended) { return ended.close == Close::finished; })
        .flatMap([screens](const Ended& ended) {
            return screens.showDeletedAssets(ended.deleted.size, ended.deleted.count);
        })
        .flatMap([screens](const rx::Unit&) { return screens.dismissTopPresentedController(); })
        .flatMap([screens](const rx::Unit&) { return screens.showFeedbackPrompts(); })
        .filter([](bool done) { return done; })
        .subscribe([screens, hasTiles = grid.hasTiles](bool) {
            // Asked only now, not at bind time, because the deletion may have emptied the grid.
            if (!hasTiles()) screens.popGrid();
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
