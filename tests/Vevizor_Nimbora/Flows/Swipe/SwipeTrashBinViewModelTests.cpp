/*
 * Google Test cases that drive a trash bin view model through its inputs and check its outputs,
 * the stored totals and the month's deleted ids. Each case opens a TrashFixture with chosen tiles,
 * attaches Recorders to the outputs of interest, then sends taps and lets the queued work run
 * before checking. Deletions end in a fake fetcher, which decides whether the change succeeds and
 * which ids it reports as deleted. Its settings therefore have to be in place before the trash is
 * emptied, and Recorders have to be attached before the taps whose results they collect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Rx/RxError.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "tests/Vevizor_Nimbora/Flows/Swipe/SwipeFixture.hpp"

namespace vevizor {
namespace {

using testing::Recorder;
using testing::SwipeFixture;
using Ids = SwipeFixture::Ids;
using Tile = SwipeTrashBinViewModel::Tile;
using Tiles = SwipeTrashBinViewModel::Tiles;
using Unit = rx::Unit;

// Deletes nothing; answers each change as told and remembers what it was asked. The change deleted
// all it was asked for, or only `held` of it when set.
class FakeFetcher final : public MediaFetcher {
public:
    // Read when a deletion is requested. False wins over `held`, because the error passes through
    // the map in deleteExistingAssets without reaching its lambda.
    bool succeed = true;
    // Unset and empty differ: unset reports every id asked for as deleted, while an empty set
    // reports none. With {"p0"} held, asking for p0 and p1 reports just p0.
    std::optional<std::set<std::string>> held;
    // One entry per request, holding the full list before `held` filters it. It is mutable because
    // the overridden methods are const.
    mutable std::vector<std::vector<std::string>> asked;
    std::shared_ptr<photos::FetchResult> fetchScreenshots() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchLivePhotos() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchOtherPhotos() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchVideos() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchAllImages() const override { return nullptr; }
    rx::Observable<Unit> deleteAssets(std::vector<std::string> ids) const override {
        // Recorded ahead of the success check, so refused requests are counted too.
        asked.push_back(ids);
        if (succeed) return rx::Observable<Unit>::just({});
        return rx::Observable<Unit>::error(std::make_exception_ptr(rx::RxError(rx::RxError::Kind::noElements)));
    }
    rx::Observable<std::vector<std::string>> deleteExistingAssets(std::vector<std::string> ids) const override {
        // Worked out at the time of the call, in the order of `ids`, so a later change to `held`
        // doesn't alter this answer.
        std::vector<std::string> deleted;
        for (const auto& id : ids)
            if (!held || held->count(id)) deleted.push_back(id);
        // The list is captured by value because the returned observable can outlive this call.
        // Going through deleteAssets keeps the logging and the refusal in one place.
        return deleteAssets(ids).map([deleted](const Unit&) { return deleted; });
    }
    rx::Observable<Unit> deleteAsset(photos::AssetPtr) const override { return rx::Observable<Unit>::empty(); }
};

// open() has to run before the other helpers that use `model`, which is null until then.
struct TrashFixture : SwipeFixture {
    std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
    std::shared_ptr<MonthAssetsCalendarModel> monthModel;
    std::shared_ptr<SwipeTrashBinViewModel> model;

    // Each call builds a separate model object, so two tiles with the same id are distinct entries
    // that share only their photo's id.
    static Tile tile(const std::string& id, int64_t size) {
        GalleryAsset asset;
        asset.id = id;
        asset.size = size;
        return std::make_shared<CleanAssetsPreviewModel>(asset, CleanAssetsSectionItem::allKindOfImages,
                                                         MediaContentManager::make());
    }
    // The month's photos p0.. in the library; the trash holds the given tiles.
    void open(int photos, Tiles trash, const Ids& deleted = {}) {
        // Built first because the view model takes it. The fixture keeps its own pointer so that
        // tests can read deletedAssetsIds after a deletion.
        monthModel = month(photos, {}, {}, deleted);
        model = SwipeTrashBinViewModel::make(fetcher, std::move(trash), monthModel, storage);
    }
    // Empty Trash, then Delete on its question.
    void emptyTrash() {
        // Both signals go out back to back, without waiting for the question to appear.
        model->input().onEmptyTrashTap.onNext({});
        model->input().deleteAssets.onNext({});
    }
    std::vector<std::string> shownIds() {
        std::vector<std::string> ids;
        // Reads the current list without lasting effect: the lambda refers to the local `ids`, so
        // the subscription is disposed of before returning. It relies on a value arriving during
        // subscribe; without one the result is empty, just as for a list with no sections.
        model->output().dataSource.asObservable().take(1).subscribe([&](const std::vector<SwipeTrashBinViewModel::Section>& s) {
            if (!s.empty()) ids = idsOf(s.front().items);
        }).dispose();
        return ids;
    }
};

TEST(SwipeTrashBinViewModel, Restoring) {
    struct Case {
        const char* name;
        // Each row counts in the list left by the taps before it. With {0, 0}, the first tap
        // removes both p0 entries, p1 moves up to row 0, and the second tap removes it, which
        // closes the screen once.
        std::vector<int64_t> taps;  // rows, one after another
        std::vector<std::string> left;
        size_t closes;
    };
    // The trash holds p0, p1 and p0 again.
    const Case cases[] = {
        {"one photo", {1}, {"p0", "p0"}, 0},
        // Entries of the same photo leave together.
        {"a repeated photo", {0}, {"p1"}, 0},
        {"every photo, one by one", {0, 0}, {}, 1},
        {"a row off the list changes nothing", {7}, {"p0", "p1", "p0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrashFixture x;
        x.open(2, {TrashFixture::tile("p0", 10), TrashFixture::tile("p1", 20), TrashFixture::tile("p0", 10)});
        Recorder<Unit> close(x.model->output().close);
        Recorder<Tiles> still(x.model->output().stillDislikedItems);
        for (auto row : c.taps) x.model->input().onCellTap.onNext(row);
        x.settle();
        EXPECT_EQ(x.shownIds(), c.left);
        // back() needs at least one recorded value, even in the case where the tap changes
        // nothing.
        EXPECT_EQ(SwipeFixture::idsOf(still.values.back()), c.left);
        EXPECT_EQ(close.values.size(), c.closes);
    }
}

TEST(SwipeTrashBinViewModel, RestoreAllEmptiesTheTrash50msLater) {
    TrashFixture x;
    x.open(2, {TrashFixture::tile("p0", 10), TrashFixture::tile("p1", 20)});
    Recorder<Unit> close(x.model->output().close);
    x.model->input().onRestoreAllTap.onNext({});
    // The two advances add up to 0.06 s, so they check either side of the 50 ms delay: still full
    // at 0.04 s, empty after it.
    x.advance(0.04);
    EXPECT_EQ(x.shownIds().size(), 2u);
    x.advance(0.02);
    EXPECT_TRUE(x.shownIds().empty());
    // Asked twice; the coordinator acts on the first.
    EXPECT_EQ(close.values.size(), 2u);
}

TEST(SwipeTrashBinViewModel, TheTitleShowsTheTotalSizeOfANonEmptyTrash) {
    TrashFixture x;
    x.open(2, {TrashFixture::tile("p0", 12'300'000), TrashFixture::tile("p1", 12'300'000)});
    Recorder<std::string> title(x.model->output().totalSize);
    // The first title has to arrive on subscription, before any tap. The assertion also guards the
    // indexing below.
    ASSERT_EQ(title.values.size(), 1u);
    // Sizes are shown in decimal megabytes: 2 × 12,300,000 bytes gives 24.6 MB.
    EXPECT_EQ(title.values[0], "Trash Bin (24.6 MB)");
    // The first tap leaves p1 alone and yields the second title; the next tap hits p1, now at row
    // 0, and adds no title.
    x.model->input().onCellTap.onNext(0);
    x.model->input().onCellTap.onNext(0);
    // The emptied trash leaves the last title.
    EXPECT_EQ(title.values.back(), "Trash Bin (12.3 MB)");
    EXPECT_EQ(title.values.size(), 2u);
}

TEST(SwipeTrashBinViewModel, ADeletionRecordsTheFreedSizeAndTheDeletedPhotos) {
    struct Case {
        const char* name;
        Ids deletedBefore;
        Ids deletedAfter;
    };
    const Case cases[] = {
        {"a month without an entry", {}, {"p0", "p1"}},
        {"a month with one keeps its ids", {"old"}, {"old", "p0", "p1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrashFixture x;
        // 2^30 bytes in all: exactly one more gibibyte.
        x.open(3, {TrashFixture::tile("p0", 1 << 29), TrashFixture::tile("p1", 1 << 29)}, c.deletedBefore);
        // The stored total is a float in gibibytes, so 0.5 plus the 2^30 bytes deleted must read
        // 1.5 afterwards.
        x.defaults->set(foundation::Value(0.5f), deletedAssetsSizeCountKey);
        Recorder<int64_t> progress(x.model->output().showAssetsDeletingProgress);
        Recorder<DeletedSizeCount> deleted(x.model->output().deletedAssetsSizeCount);
        Recorder<bool> outcome(x.model->photosDeleted());
        Recorder<Tiles> still(x.model->output().stillDislikedItems);
        x.emptyTrash();
        x.settle();
        // A failed ASSERT leaves the whole test, so the remaining cases are skipped as well.
        ASSERT_EQ(x.fetcher->asked.size(), 1u);
        EXPECT_EQ(x.fetcher->asked[0], (std::vector<std::string>{"p0", "p1"}));
        // Progress carries the number of photos, not their bytes.
        EXPECT_EQ(progress.values, (std::vector<int64_t>{2}));
        EXPECT_EQ(outcome.values, (std::vector<bool>{true}));
        ASSERT_EQ(deleted.values.size(), 1u);
        EXPECT_EQ(deleted.values[0], (DeletedSizeCount{1 << 30, 2}));
        EXPECT_FLOAT_EQ(x.defaults->floatForKey(deletedAssetsSizeCountKey), 1.5f);
        // The ids must end up both in storage and in the live month model, merged with those
        // deleted earlier.
        EXPECT_EQ(x.stored(deletedDictAssetsByMonthIdsKey), c.deletedAfter);
        EXPECT_EQ(x.monthModel->deletedAssetsIds, c.deletedAfter);
        // What was deleted is no longer what the trash hands back.
        EXPECT_TRUE(still.values.back().empty());
    }
}

// Only what the change says it deleted is recorded, whatever the library held before it ran; a change
// that deleted nothing is no success. Either way the photos asked for leave the trash.
TEST(SwipeTrashBinViewModel, OnlyPhotosTheChangeDeletedAreRecorded) {
    struct Case {
        const char* name;
        std::set<std::string> held;
        // Empty means that no size is emitted at all, rather than a zero one.
        std::vector<DeletedSizeCount> recorded;
        Ids deletedAfter;
        std::vector<bool> outcome;
    };
    const Case cases[] = {
        {"one of two", {"p0"}, {{100, 1}}, {"p0"}, {true}},
        {"none", {}, {}, {}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrashFixture x;
        // The sizes are far apart so that counting p1 by mistake shows: 5100 bytes would add about
        // 4.7e-6 GiB, against about 9.3e-8 for p0 alone.
        x.open(2, {TrashFixture::tile("p0", 100), TrashFixture::tile("p1", 5000)});
        // In the "none" case this assigns an empty set, which still counts as set, so the fake
        // reports nothing deleted.
        x.fetcher->held = c.held;
        x.defaults->set(foundation::Value(0.25f), deletedAssetsSizeCountKey);
        Recorder<DeletedSizeCount> deleted(x.model->output().deletedAssetsSizeCount);
        Recorder<bool> outcome(x.model->photosDeleted());
        Recorder<Tiles> still(x.model->output().stillDislikedItems);
        Recorder<bool> busy(x.model->output().deletionInFlight);
        x.emptyTrash();
        x.settle();
        EXPECT_EQ(deleted.values, c.recorded);
        EXPECT_EQ(outcome.values, c.outcome);
        EXPECT_FLOAT_EQ(x.defaults->floatForKey(deletedAssetsSizeCountKey),
                        0.25f + (c.recorded.empty() ? 0.0f : 100 * std::ldexp(1.0f, -30)));
        EXPECT_EQ(x.stored(deletedDictAssetsByMonthIdsKey), c.deletedAfter);
        EXPECT_TRUE(still.values.back().empty());
        // The in-flight flag has to drop back to false even when nothing was deleted.
        EXPECT_FALSE(busy.values.back());
    }
}

TEST(SwipeTrashBinViewModel, ARefusedDeletionRecordsNothing) {
    TrashFixture x;
    x.fetcher->succeed = false;
    x.open(2, {TrashFixture::tile("p0", 100), TrashFixture::tile("p1", 100)});
    x.defaults->set(foundation::Value(0.25f), deletedAssetsSizeCountKey);
    // Taken after open() and before the deletion, so the comparison below sees only what the
    // refused deletion might have written.
    const auto before = x.onDisk(deletedDictAssetsByMonthIdsKey);
    Recorder<Unit> error(x.model->output().assetsDeletionError);
    Recorder<DeletedSizeCount> deleted(x.model->output().deletedAssetsSizeCount);
    Recorder<Tiles> still(x.model->output().stillDislikedItems);
    x.emptyTrash();
    x.settle();
    EXPECT_EQ(error.values.size(), 1u);
    EXPECT_TRUE(deleted.values.empty());
    EXPECT_FLOAT_EQ(x.defaults->floatForKey(deletedAssetsSizeCountKey), 0.25f);
    EXPECT_EQ(x.onDisk(deletedDictAssetsByMonthIdsKey), before);
    EXPECT_TRUE(x.monthModel->deletedAssetsIds.empty());
    // Unlike a change that goes through, a refused one keeps both photos in the trash, in their
    // order.
    EXPECT_EQ(SwipeFixture::idsOf(still.values.back()), (std::vector<std::string>{"p0", "p1"}));
}

TEST(SwipeTrashBinViewModel, EmptyTrashAsksForConfirmationOnALaterTurn) {
    TrashFixture x;
    x.open(1, {TrashFixture::tile("p0", 100)});
    Recorder<Unit> confirm(x.model->output().showDeleteConfirmation);
    x.model->input().onEmptyTrashTap.onNext({});
    // Nothing may be emitted during the tap itself; the request appears only once settle() has run
    // the queued work.
    EXPECT_TRUE(confirm.values.empty());
    x.settle();
    EXPECT_EQ(confirm.values.size(), 1u);
}

}  // namespace
}  // namespace vevizor
