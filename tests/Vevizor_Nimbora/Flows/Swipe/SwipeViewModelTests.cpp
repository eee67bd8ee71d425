/*
 * Checks the swipe view model of one month's photos: which photos are still cards, the counter and
 * trash count, where decisions are written, and which navigation outputs fire. A month is seeded
 * with kept, discarded and deleted ids, and a model is made over it and its storage. Recorders
 * listen to the outputs, events go in through the inputs, and the results are compared with the
 * month's own sets and with the stored dictionaries. The month object is shared between test and
 * model, so a test can change it or read it behind the model's back.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Environment.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewModel.hpp"
#include "tests/Vevizor_Nimbora/Flows/Swipe/SwipeFixture.hpp"

namespace vevizor {
namespace {

using testing::Recorder;
using testing::SwipeFixture;
using Ids = SwipeFixture::Ids;
using Interaction = SwipeViewModel::AssetInteraction;
using Unit = rx::Unit;

// Keeps the month beside the model, because several tests check a decision in the month's sets as
// well as in the model's outputs.
struct ModelFixture : SwipeFixture {
    std::shared_ptr<MonthAssetsCalendarModel> monthModel;
    std::shared_ptr<SwipeViewModel> model;
    // The trash bin's tiles are built at once on the test's thread.
    void open(int count, const Ids& kept = {}, const Ids& discarded = {}, const Ids& deleted = {}) {
        monthModel = month(count, kept, discarded, deleted);
        model = SwipeViewModel::make(monthModel, storage, std::make_shared<rx::CurrentThreadScheduler>());
    }
    // Searches the month's own tiles by id. An unknown id gives null, which decide() would pass on
    // unchecked, so callers must name a photo that the month holds.
    SwipeViewModel::Tile tile(const std::string& id) const {
        for (const auto& t : monthModel->mappedAssetModelsWithoutSizeCalculation())
            if (t->id() == id) return t;
        return nullptr;
    }
    // The last field is false for a real swipe; the analytics test at the end shows it coming out
    // as swiped == true.
    void decide(const std::string& id, bool keep) { model->input().assetInteraction.onNext(Interaction{tile(id), keep, false}); }
};

TEST(SwipeViewModel, OpeningAMonth) {
    struct Case {
        const char* name;
        // Ids in the deleted set may name photos that are not among the month's assets, such as
        // "gone"; they still count as decided.
        Ids kept, discarded, deleted;
        std::vector<std::string> cards;
        bool trashBinShown;
        // Decided photos over all photos, with deleted ones in both numbers. One kept, one
        // discarded and one deleted beside four library photos give 1 + 1 + 1 = 3 over 4 + 1 = 5,
        // so "3/5".
        std::string counter;
        int64_t trashCount;
    };
    // Four photos p0..p3 (plus deleted ones no longer in the library).
    const Case cases[] = {
        {"untouched", {}, {}, {}, {"p0", "p1", "p2", "p3"}, false, "0/4", 0},
        {"decisions leave the deck", {"p0"}, {"p2"}, {"gone"}, {"p1", "p3"}, false, "3/5", 1},
        // Every photo decided, none in the trash: an empty deck, nothing opens.
        {"all kept or deleted", {"p0", "p1", "p2", "p3"}, {}, {"gone"}, {}, false, "5/5", 0},
        // Every photo decided and some discarded: the trash bin opens by itself.
        {"all decided, some discarded", {"p0", "p1"}, {"p2", "p3"}, {}, {}, true, "4/4", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture x;
        x.monthModel = x.month(4, c.kept, c.discarded, c.deleted);
        // Subscribed before the model exists, as the coordinator does right after making it.
        rx::ReplaySubject<SwipeViewModel::Tiles> shown(1);
        x.model = SwipeViewModel::make(x.monthModel, x.storage, std::make_shared<rx::CurrentThreadScheduler>());
        x.model->output().showTrashBin.bind(shown).disposed(x.model->disposeBag);
        Recorder<std::string> counter(x.model->output().counter.asObservable());
        Recorder<int64_t> trash(x.model->output().trashBinCount);
        x.model->input().onViewWillAppear.onNext({});
        x.settle();
        EXPECT_EQ(SwipeFixture::idsOf(x.model->filteredDataSource()), c.cards);
        bool opened = false;
        // The replay subject hands its last value to a new subscriber during subscribe(), so
        // opened is already set when it is checked below. The size check runs only if the trash
        // bin did open.
        shown.subscribe([&](const SwipeViewModel::Tiles& tiles) {
            opened = true;
            EXPECT_EQ(tiles.size(), c.discarded.size());
        }).dispose();
        EXPECT_EQ(opened, c.trashBinShown);
        // Stops here if nothing was emitted, since back() on an empty vector is undefined. An
        // ASSERT leaves the whole test, so the remaining cases are skipped too.
        ASSERT_FALSE(counter.values.empty());
        EXPECT_EQ(counter.values.back(), c.counter);
        EXPECT_EQ(trash.values.back(), c.trashCount);
    }
}

TEST(SwipeViewModel, DecisionsAreRecordedInTheMonthAndOnDiskAtOnce) {
    ModelFixture x;
    x.open(5, {"p0"});
    Recorder<std::string> counter(x.model->output().counter.asObservable());
    Recorder<int64_t> trash(x.model->output().trashBinCount);
    // Not the counter's first number: after one keep and two discards the counter says 3, while
    // this says 3 + 2 = 5.
    Recorder<int64_t> processed(x.model->output().processedAssetCount);
    x.model->input().onViewWillAppear.onNext({});
    x.settle();
    EXPECT_EQ(counter.values.back(), "1/5");

    x.decide("p1", false);
    x.decide("p2", false);
    x.settle();
    EXPECT_EQ(counter.values.back(), "3/5");
    EXPECT_EQ(trash.values.back(), 2);
    // A photo in the trash counts in both terms.
    EXPECT_EQ(processed.values.back(), 5);
    EXPECT_EQ(x.monthModel->dislikedAssetsIds, (Ids{"p1", "p2"}));
    EXPECT_EQ(SwipeFixture::idsOf(x.model->dislikedDataSource()), (std::vector<std::string>{"p1", "p2"}));
    // Written through: a kill right now keeps both discards.
    EXPECT_EQ(x.onDisk(dislikedDictAssetsByMonthIdsKey), R"({"2024-03":["p1","p2"]})");

    // Each keep writes the month's whole kept set, next to what other months hold.
    x.storage->updateMonthDictionary(likedDictAssetsByMonthIdsKey, [](MonthDictionary& d) { d["2023-01"] = {"old"}; });
    x.decide("p3", true);
    // p0 was kept before this test made any decision, yet it is written along with p3, so the list
    // comes from the month's full set and not from the latest swipe. The 2023-01 entry must come
    // through untouched.
    EXPECT_EQ(x.onDisk(likedDictAssetsByMonthIdsKey), R"({"2023-01":["old"],"2024-03":["p0","p3"]})");
    x.decide("p4", true);
    EXPECT_EQ(x.stored(likedDictAssetsByMonthIdsKey), (Ids{"p0", "p3", "p4"}));
}

TEST(SwipeViewModel, DecisionsSurviveARestart) {
    ModelFixture x;
    x.open(3);
    // No settle() stands between these decisions and the reads from disk, so the writes must be
    // finished when onNext returns.
    x.decide("p0", true);
    x.decide("p1", false);
    EXPECT_EQ(x.onDisk(likedDictAssetsByMonthIdsKey), R"({"2024-03":["p0"]})");
    EXPECT_EQ(x.onDisk(dislikedDictAssetsByMonthIdsKey), R"({"2024-03":["p1"]})");
    // A relaunch: the defaults are read again from their file, the month is built anew.
    foundation::setEnvironment(foundation::environment());
    auto storage = UserDefaultsSwipeStorage::standard();
    // The photos are reused from the first month, but the kept and discarded sets come from
    // storage. The key "2024-03" has to match the one the first month wrote under, or both sets
    // would be empty.
    auto relaunched = MonthAssetsCalendarModel::make("2024-03", "March", x.monthModel->assetModels, storage);
    EXPECT_EQ(relaunched->likedAssetsIds, (Ids{"p0"}));
    EXPECT_EQ(relaunched->dislikedAssetsIds, (Ids{"p1"}));
    auto again = SwipeViewModel::make(relaunched, storage, std::make_shared<rx::CurrentThreadScheduler>());
    EXPECT_EQ(SwipeFixture::idsOf(again->filteredDataSource()), (std::vector<std::string>{"p2"}));
    EXPECT_EQ(SwipeFixture::idsOf(again->dislikedDataSource()), (std::vector<std::string>{"p1"}));
}

// With 0 discarded a back tap leaves directly; with 3 of the 4 discarded it asks first. One
// undecided photo remains even then, so it is the trash and not an empty deck that decides.
TEST(SwipeViewModel, BackAsksOnlyWhileTheTrashBinHoldsPhotos) {
    for (int discarded : {0, 3}) {
        SCOPED_TRACE(discarded);
        ModelFixture x;
        Ids ids;
        for (int i = 0; i < discarded; ++i) ids.insert("p" + std::to_string(i));
        x.open(4, {}, ids);
        Recorder<Unit> back(x.model->output().back);
        Recorder<Unit> asking(x.model->output().backWithAskingModal);
        Recorder<Unit> requests(x.model->backRequests());
        x.model->input().onBackTap.onNext({});
        EXPECT_EQ(back.values.size(), discarded == 0 ? 1u : 0u);
        EXPECT_EQ(asking.values.size(), discarded == 0 ? 0u : 1u);
        // The request is reported once in either case, whether or not the user is then asked.
        EXPECT_EQ(requests.values.size(), 1u);
    }
}

TEST(SwipeViewModel, TheLastCardOpensTheTrashBinOrGoesBack) {
    for (bool discardLast : {false, true}) {
        SCOPED_TRACE(discardLast);
        ModelFixture x;
        x.open(1);
        Recorder<Unit> back(x.model->output().back);
        Recorder<SwipeViewModel::Tiles> trash(x.model->output().showTrashBin);
        // The decision goes in before lastAssetSwiped, because the answer to that event depends on
        // what the trash holds by then.
        x.decide("p0", !discardLast);
        x.model->input().lastAssetSwiped.onNext({});
        x.settle();
        EXPECT_EQ(back.values.size(), discardLast ? 0u : 1u);
        // Must be an ASSERT, as trash.values[0] is read below. The exact size also catches a trash
        // bin that opens twice.
        ASSERT_EQ(trash.values.size(), discardLast ? 1u : 0u);
        if (discardLast) {
            EXPECT_EQ(SwipeFixture::idsOf(trash.values[0]), (std::vector<std::string>{"p0"}));
        }
    }
}

TEST(SwipeViewModel, TheTrashBinsAnswer) {
    struct Case {
        const char* name;
        std::vector<std::string> stillInTrash;
        Ids deletedByTrash;
        Ids disliked;
        std::vector<std::string> cards;
        int64_t trashCount;
        // False in all the cases here because p3 stays undecided and leaves a card; the next test
        // covers the forced return.
        bool forcedBack;
    };
    // p0 kept, p1 and p2 discarded, p3 undecided.
    const Case cases[] = {
        {"the same list", {"p1", "p2"}, {}, {"p1", "p2"}, {"p3"}, 2, false},
        {"one restored", {"p1"}, {}, {"p1"}, {"p2", "p3"}, 1, false},
        {"both deleted", {}, {"p1", "p2"}, {}, {"p3"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture x;
        x.open(4, {"p0"}, {"p1", "p2"});
        Recorder<int64_t> trash(x.model->output().trashBinCount);
        Recorder<Unit> forced(x.model->output().forceBackWithoutAskingModel);
        SwipeViewModel::Tiles still;
        for (const auto& id : c.stillInTrash) still.push_back(x.tile(id));
        // Deletions are put in the month before the list is sent. A photo missing from the list
        // goes back to the deck unless it is in this set: with only p1 sent, p2 becomes a card
        // again, while with both deleted only p3 is left.
        x.monthModel->deletedAssetsIds.insert(c.deletedByTrash.begin(), c.deletedByTrash.end());
        x.model->input().trashBinStillDislikedItems.onNext(still);
        EXPECT_EQ(x.monthModel->dislikedAssetsIds, c.disliked);
        EXPECT_EQ(x.stored(dislikedDictAssetsByMonthIdsKey), c.disliked);
        EXPECT_EQ(SwipeFixture::idsOf(x.model->filteredDataSource()), c.cards);
        EXPECT_EQ(trash.values.back(), c.trashCount);
        EXPECT_EQ(forced.values.size(), c.forcedBack ? 1u : 0u);
    }
}

TEST(SwipeViewModel, AnEmptiedTrashWithNoCardLeftGoesBackWithoutAsking) {
    ModelFixture x;
    x.open(2, {"p0"}, {"p1"});
    Recorder<Unit> forced(x.model->output().forceBackWithoutAskingModel);
    x.model->input().trashBinStillDislikedItems.onNext(SwipeViewModel::Tiles{});
    // The restored photo is a card again.
    EXPECT_EQ(SwipeFixture::idsOf(x.model->filteredDataSource()), (std::vector<std::string>{"p1"}));
    EXPECT_TRUE(forced.values.empty());
    // The month keeps its key with an empty list; the entry is not removed.
    EXPECT_EQ(x.onDisk(dislikedDictAssetsByMonthIdsKey), R"({"2024-03":[]})");

    // A second fixture with the same start, where p1 is deleted instead of restored. The same
    // empty list now leaves no card, which is what forces the return.
    ModelFixture y;
    y.open(2, {"p0"}, {"p1"});
    Recorder<Unit> gone(y.model->output().forceBackWithoutAskingModel);
    y.monthModel->deletedAssetsIds.insert("p1");
    y.model->input().trashBinStillDislikedItems.onNext(SwipeViewModel::Tiles{});
    EXPECT_TRUE(y.model->filteredDataSource().empty());
    EXPECT_EQ(gone.values.size(), 1u);
}

TEST(SwipeViewModel, TheCardToShare) {
    ModelFixture x;
    x.open(3);
    // Null means no current card and gives the first one. After the last card, or with an empty
    // deck, the result is null, so callers must check it.
    EXPECT_EQ(x.model->nextAssetModel(nullptr)->id(), "p0");
    EXPECT_EQ(x.model->nextAssetModel(x.tile("p0"))->id(), "p1");
    EXPECT_EQ(x.model->nextAssetModel(x.tile("p2")), nullptr);
    ModelFixture empty;
    empty.open(1, {"p0"});
    EXPECT_EQ(empty.model->nextAssetModel(nullptr), nullptr);
}

TEST(SwipeViewModel, TheOnboardingIsOfferedUntilItWasShown) {
    ModelFixture x;
    x.open(2);
    // The recorder subscribes after the model was made and still gets the offer, so it cannot be
    // lost between the two steps.
    Recorder<Unit> first(x.model->output().showSwipeOnboarding);
    EXPECT_EQ(first.values.size(), 1u);
    x.model->input().onboardingWasShown.onNext({});
    EXPECT_TRUE(x.defaults->boolForKey(isSwipeOnboardingShownKey));
    // A new model over the same storage, to show that the stored flag and not the first model's
    // state holds the offer back.
    auto again = SwipeViewModel::make(x.monthModel, x.storage, std::make_shared<rx::CurrentThreadScheduler>());
    Recorder<Unit> second(again->output().showSwipeOnboarding);
    EXPECT_TRUE(second.values.empty());
}

TEST(SwipeViewModel, AnalyticsDecisions) {
    ModelFixture x;
    x.open(2);
    Recorder<SwipeDecision> decisions(x.model->decisions());
    // The third field is inverted on its way out: true here is reported as swiped == false, and
    // false as swiped == true. The keep field passes through unchanged.
    x.model->input().assetInteraction.onNext(Interaction{x.tile("p0"), true, true});
    x.model->input().assetInteraction.onNext(Interaction{x.tile("p1"), false, false});
    ASSERT_EQ(decisions.values.size(), 2u);
    EXPECT_TRUE(decisions.values[0].keep);
    EXPECT_FALSE(decisions.values[0].swiped);
    EXPECT_FALSE(decisions.values[1].keep);
    EXPECT_TRUE(decisions.values[1].swiped);
}

}  // namespace
}  // namespace vevizor
