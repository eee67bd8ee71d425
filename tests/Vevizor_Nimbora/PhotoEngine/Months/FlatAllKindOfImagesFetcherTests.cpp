/*
 * Checks how FlatAllKindOfImagesFetcher groups the library's images into months, and when it
 * publishes the list again. Most tests fill a MonthsFixture, attach a Recorder, call fetch() and
 * let the queues settle, then compare the published lists with plain rows. Months also depend on
 * the stored swipe records, so a test writes those before the load or library change that should
 * pick them up. The last test checks how the two facades own and start a fetcher.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../MemoryStorage.hpp"
#include "MonthsFixture.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"

namespace vevizor {
namespace {

using testing::localIds;
using testing::MonthsFixture;
using testing::utc;
using Fetcher = FlatAllKindOfImagesFetcher;
using Ids = std::vector<std::string>;

// id | title | photos, newest first
struct Row {
    std::string id, title;
    Ids photos;
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this operator through the type's namespace and uses it to print rows when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    out << row.id << " | " << row.title << " |";
    for (const auto& photo : row.photos) out << ' ' << photo;
    return out;
}

// Turns month pointers into plain values, so lists are compared by content and a recorded list
// stays as it was when published.
std::vector<Row> rows(const std::vector<Fetcher::Month>& months) {
    std::vector<Row> out;
    for (const auto& month : months) out.push_back({month->id, month->monthName, localIds(month->assetModels)});
    return out;
}

// Records what a fetcher publishes, and on which queue its loads announce themselves.
struct Recorder {
    // Create the recorder before fetch(), or the first list and its announcement may be missed.
    // The handlers can run on background queues, hence the lock.
    explicit Recorder(const std::shared_ptr<Fetcher>& fetcher) {
        fetcher->dataSourceSubject()
            .subscribe([this](const std::vector<Fetcher::Month>& months) {
                std::lock_guard lock(mutex);
                lists.push_back(rows(months));
            })
            .disposed(bag);
        fetcher->assetsLoaded()
            .subscribe([this](bool) {
                std::lock_guard lock(mutex);
                // The label is taken inside the handler, so it names the queue on which the
                // announcement was delivered.
                loadedQueues.push_back(foundation::currentQueueLabel());
            })
            .disposed(bag);
    }
    std::mutex mutex;
    std::vector<std::vector<Row>> lists;
    std::vector<std::string> loadedQueues;
    // Declared last and so destroyed first: the subscriptions, whose handlers hold `this`, end
    // before the vectors and the mutex are gone.
    rx::DisposeBag bag;
};

TEST(FlatAllKindOfImagesFetcher, MonthsOfTheLibrary) {
    struct Photo {
        std::string id;
        std::optional<double> created;
    };
    struct Case {
        const char* name;
        std::string locale, timeZone;
        std::vector<Photo> photos;
        std::optional<std::string> deletedRecord;
        std::vector<Row> months;
    };
    // The time zone rows turn on a few hours. In Tokyo, nine hours ahead, 20:30 UTC on 31 January
    // is 05:30 on 1 February, while 10:00 UTC is still 19:00 on 31 January. In New York, five
    // hours behind in winter, 03:00 UTC on 1 March 2024 is 22:00 on 29 February, and 06:00 UTC is
    // 01:00 on 1 March. The title tells where a month came from: photos give "November", a
    // deletion record alone gives "November, 23".
    const Case cases[] = {
        {"a month without photos is left out; newest month and photo first",
         "en_US", "UTC",
         {{"jan1", utc(2024, 1, 5)}, {"mar1", utc(2024, 3, 2)}, {"jan2", utc(2024, 1, 20)}},
         std::nullopt,
         {{"2024-03", "March", {"mar1"}}, {"2024-01", "January", {"jan2", "jan1"}}}},
        {"months follow the device's time zone",
         "en_US", "Asia/Tokyo",
         {{"late", utc(2024, 1, 31, 20, 30)}, {"early", utc(2024, 1, 31, 10)}},
         std::nullopt,
         {{"2024-02", "February", {"late"}}, {"2024-01", "January", {"early"}}}},
        {"west of Greenwich the first hours of a month are still the one before",
         "en_US", "America/New_York",
         {{"a", utc(2024, 3, 1, 3)}, {"b", utc(2024, 3, 1, 6)}},
         std::nullopt,
         {{"2024-03", "March", {"b"}}, {"2024-02", "February", {"a"}}}},
        {"the standalone month name of the device's language, without a year",
         "ru_RU", "UTC",
         {{"m", utc(2024, 3, 10)}},
         std::nullopt,
         {{"2024-03", "март", {"m"}}}},
        {"a month the swipe trash emptied stays, titled with its short year",
         "en_US", "UTC",
         {{"dec", utc(2023, 12, 1)}, {"oct", utc(2023, 10, 1)}},
         R"({"2023-11":["gone1","gone2"]})",
         {{"2023-12", "December", {"dec"}}, {"2023-11", "November, 23", {}}, {"2023-10", "October", {"oct"}}}},
        {"a deleted month that still has photos adds nothing",
         "en_US", "UTC",
         {{"mar", utc(2024, 3, 3)}},
         R"({"2024-03":["gone"]})",
         {{"2024-03", "March", {"mar"}}}},
        {"an id that is not a month is titled unknown and sorts first",
         "en_US", "UTC",
         {{"mar", utc(2024, 3, 3)}},
         R"({"abc":["x"],"2022-07":[]})",
         {{"abc", "unknown", {}}, {"2024-03", "March", {"mar"}}, {"2022-07", "July, 22", {}}}},
        {"an unreadable deletion record counts as empty",
         "en_US", "UTC",
         {{"mar", utc(2024, 3, 3)}},
         "[1,2",
         {{"2024-03", "March", {"mar"}}}},
        {"a photo without a date is filed under the month of the build",
         "en_US", "UTC",
         {{"undated", std::nullopt}, {"jan", utc(2024, 1, 3)}},
         std::nullopt,
         {{"2024-03", "March", {"undated"}}, {"2024-01", "January", {"jan"}}}},
        {"an empty library lists only emptied months",
         "en_US", "UTC",
         {},
         R"({"2024-02":["x"]})",
         {{"2024-02", "February, 24", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonthsFixture x(c.locale, c.timeZone);
        for (const auto& photo : c.photos) x.addImage(photo.id, photo.created);
        // Written before the load, since emptied months are found by reading this record while the
        // list is built.
        if (c.deletedRecord) x.setText(deletedDictAssetsByMonthIdsKey, *c.deletedRecord);
        auto fetcher = Fetcher::make(std::make_shared<AssetFetcher>());
        Recorder recorder(fetcher);
        fetcher->fetch();
        MonthsFixture::settle();
        EXPECT_EQ(rows(fetcher->dataSource()), c.months);
        // Compares the number of lists as well as their content: one fetch() publishes one list,
        // equal to what dataSource() returns.
        EXPECT_EQ(recorder.lists, std::vector<std::vector<Row>>{c.months});
        EXPECT_EQ(recorder.loadedQueues.size(), 1u);
    }
}

TEST(FlatAllKindOfImagesFetcher, OnlyImagesAreListedAndEachMonthReadsItsSwipeRecords) {
    MonthsFixture x;
    x.addImage("kept", utc(2024, 2, 10));
    x.addImage("open", utc(2024, 2, 11));
    auto clip = MonthsFixture::image("clip", utc(2024, 2, 12));
    clip.record.mediaType = photos::AssetMediaType::video;
    x.add(clip);
    x.setText(likedDictAssetsByMonthIdsKey, R"({"2024-02":["kept","left"]})");
    x.setText(deletedDictAssetsByMonthIdsKey, R"({"2024-02":["trashed"]})");
    // Calls the grouping step directly, so there is no queue to wait for and the months are ready
    // on return.
    auto months = Fetcher::makeMonths(AssetFetcher().fetchAllImages()->objects());
    ASSERT_EQ(rows(months), (std::vector<Row>{{"2024-02", "February", {"open", "kept"}}}));
    // "left" is not among the month's photos, so it is dropped here and also from the stored
    // record checked below. "trashed" is kept because a deleted photo is expected to be missing
    // from the library.
    EXPECT_EQ(months[0]->likedAssetsIds, (std::set<std::string>{"kept"}));
    EXPECT_EQ(months[0]->deletedAssetsIds, (std::set<std::string>{"trashed"}));
    // Two photos plus one deleted id make 3. The video is not counted.
    EXPECT_EQ(months[0]->allAssetsCount(), 3);
    EXPECT_EQ(x.text(likedDictAssetsByMonthIdsKey), R"({"2024-02":["kept"]})");
}

TEST(FlatAllKindOfImagesFetcher, InsertionsAndRemovalsRebuildTheListButEditsDoNot) {
    MonthsFixture x;
    x.addImage("jan", utc(2024, 1, 5));
    x.addImage("feb", utc(2024, 2, 5));
    auto fetcher = Fetcher::make(std::make_shared<AssetFetcher>());
    Recorder recorder(fetcher);
    fetcher->fetch();
    MonthsFixture::settle();
    ASSERT_EQ(recorder.lists.size(), 1u);

    // A favourite mark changes neither which photos exist nor their months, so no second list may
    // be published.
    x.library->edit([](photos::LibraryEditor& editor) {
        editor.update("jan", [](photos::AssetRecord& record) { record.favorite = true; });
    });
    MonthsFixture::settle();
    EXPECT_EQ(recorder.lists.size(), 1u);

    x.addImage("jan2", utc(2024, 1, 9));
    MonthsFixture::settle();
    ASSERT_EQ(recorder.lists.size(), 2u);
    EXPECT_EQ(recorder.lists.back(),
              (std::vector<Row>{{"2024-02", "February", {"feb"}}, {"2024-01", "January", {"jan2", "jan"}}}));

    // A month whose photos all left disappears, unless the swipe trash emptied it.
    x.remove("feb");
    MonthsFixture::settle();
    ASSERT_EQ(recorder.lists.size(), 3u);
    EXPECT_EQ(recorder.lists.back(), (std::vector<Row>{{"2024-01", "January", {"jan2", "jan"}}}));
    // The record has to be in place before the photos go, because the rebuild that their removal
    // sets off reads it. Without it January would vanish as February did.
    x.setText(deletedDictAssetsByMonthIdsKey, R"({"2024-01":["jan","jan2"]})");
    // Both removals belong to one edit, so they cause one rebuild and the list count goes from 3
    // to 4.
    x.library->edit([](photos::LibraryEditor& editor) {
        editor.remove("jan");
        editor.remove("jan2");
    });
    MonthsFixture::settle();
    ASSERT_EQ(recorder.lists.size(), 4u);
    // The month now exists through its deletion record alone, so its title gains the short year.
    EXPECT_EQ(recorder.lists.back(), (std::vector<Row>{{"2024-01", "January, 24", {}}}));
    EXPECT_EQ(rows(fetcher->dataSource()), recorder.lists.back());
    // Only the load that fetch() started announced itself.
    EXPECT_EQ(recorder.loadedQueues.size(), 1u);
}

TEST(FlatAllKindOfImagesFetcher, ChangesDuringTheFirstLoadEndWithTheLibrarysMonths) {
    MonthsFixture x;
    for (int i = 0; i < 20; ++i) x.addImage("a" + std::to_string(i), utc(2024, 1, 1 + i));
    auto fetcher = Fetcher::make(std::make_shared<AssetFetcher>());
    Recorder recorder(fetcher);
    fetcher->fetch();
    // These edits may land before, during or after the running load. The number of published lists
    // is therefore left open, and just the final state is checked.
    for (int i = 0; i < 5; ++i) x.addImage("b" + std::to_string(i), utc(2023, 6 + i, 1));
    x.remove("a0");
    MonthsFixture::settle();
    // The expectation comes from a fresh fetch after everything has settled, independent of the
    // fetcher under test.
    auto expected = rows(Fetcher::makeMonths(AssetFetcher().fetchAllImages()->objects()));
    // January 2024 keeps 19 of its 20 photos, and the five added ones fall in June to October
    // 2023, one each: 1 + 5 = 6 months.
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(rows(fetcher->dataSource()), expected);
    EXPECT_EQ(recorder.lists.back(), expected);
}

TEST(FlatAllKindOfImagesFetcher, TheFirstLaunchLoadsAtUtilityPriority) {
    // Session 0 is listed to show that the lower priority belongs to the value 1 exactly, not to
    // every value below 2.
    const std::pair<int64_t, const char*> cases[] = {{1, "global.utility"}, {2, "global.userInitiated"},
                                                     {0, "global.userInitiated"}};
    for (const auto& [session, queue] : cases) {
        SCOPED_TRACE(session);
        MonthsFixture x;
        // The session number must be stored before fetch(), which picks the queue for the load.
        x.defaults->set(foundation::Value(session), "currentSession");
        auto fetcher = Fetcher::make(std::make_shared<AssetFetcher>());
        Recorder recorder(fetcher);
        fetcher->fetch();
        MonthsFixture::settle();
        EXPECT_EQ(recorder.loadedQueues, std::vector<std::string>{queue});
    }
}

TEST(FlatAllKindOfImagesFetcher, BothFacadesOwnOneAndStartItWithTheirOtherLoads) {
    MonthsFixture x;
    x.addImage("mar", utc(2024, 3, 1));

    auto classic = AssetsFacade::make(std::make_shared<testing::MemoryStorage>());
    Recorder classicMonths(classic->allKindOfImagesFetcher());
    MonthsFixture::settle();
    // Building the classic facade starts no month load of its own: the queues have settled and
    // nothing was published until fetch() is called.
    EXPECT_TRUE(classicMonths.lists.empty());
    classic->allKindOfImagesFetcher()->fetch();
    MonthsFixture::settle();
    EXPECT_EQ(classicMonths.lists, (std::vector<std::vector<Row>>{{{"2024-03", "March", {"mar"}}}}));

    auto sliced = MediaAssetsFacade::make();
    Recorder slicedMonths(sliced->allKindOfImagesFetcher());
    // Each facade has its own fetcher, so loading one does not publish through the other.
    EXPECT_NE(sliced->allKindOfImagesFetcher(), classic->allKindOfImagesFetcher());
    auto load = sliced->loadAssets();
    MonthsFixture::settle();
    // Calling loadAssets() merely prepares the work. The months start loading when the result is
    // subscribed to.
    EXPECT_TRUE(slicedMonths.lists.empty());
    int done = 0;
    load.subscribe([&](const rx::Unit&) { ++done; });
    MonthsFixture::settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(slicedMonths.lists, classicMonths.lists);
    load.subscribe([&](const rx::Unit&) { ++done; });
    MonthsFixture::settle();
    // The second subscription runs the load again, so the fetcher announces itself twice.
    EXPECT_EQ(slicedMonths.loadedQueues.size(), 2u);
}

}  // namespace
}  // namespace vevizor
