/*
 * Checks MonthAssetsCalendarModel: how a month joins its photos with the stored liked, disliked
 * and deleted ids, and what it derives from them. Building a month is more than a read, since it
 * also writes the cut-down liked and disliked entries back. Tests therefore fill the storage
 * first, build the month next, and then look at both its sets and the stored text. The remaining
 * tests cover counts, equality, tiles and the first image, and the last two make sure that
 * decisions recorded during construction are not lost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "MonthsFixture.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"

namespace vevizor {
namespace {

using testing::MonthsFixture;
using testing::utc;
using IdSet = std::set<std::string>;
using Month = MonthAssetsCalendarModel;

struct ModelFixture : MonthsFixture {
    // `count` photos "p0"... of March 2024.
    std::vector<photos::AssetPtr> photos(int count) {
        // Photo i is dated day 1 + i, so "p0" is 1 March and "p9" is 10 March. A count above 31
        // would run past the month.
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.push_back(addImage("p" + std::to_string(i), utc(2024, 3, 1 + i)));
        return assets(ids);
    }
    // The MonthsFixture base is constructed before this member, so its setup is done when the
    // storage is created.
    std::shared_ptr<SwipeStorage> storage = UserDefaultsSwipeStorage::standard();
    // A missing record reads as an empty dictionary here. Use text() where absent and empty must
    // be told apart.
    MonthDictionary stored(const char* key) const { return storage->monthDictionary(key).value_or(MonthDictionary{}); }
};

TEST(MonthAssetsCalendarModel, AMonthBuiltWithoutRecordsStartsEmptyAndWritesItsOwnEntries) {
    ModelFixture x;
    Month month("2024-03", "March", x.photos(2));
    EXPECT_EQ(month.modelIdsSet, (IdSet{"p0", "p1"}));
    EXPECT_TRUE(month.likedAssetsIds.empty());
    EXPECT_TRUE(month.dislikedAssetsIds.empty());
    EXPECT_TRUE(month.deletedAssetsIds.empty());
    EXPECT_EQ(month.progress(), 0);
    // Stored as JSON text, not data; the deleted record is not written.
    EXPECT_EQ(x.text(likedDictAssetsByMonthIdsKey), R"({"2024-03":[]})");
    EXPECT_EQ(x.text(dislikedDictAssetsByMonthIdsKey), R"({"2024-03":[]})");
    EXPECT_EQ(x.text(deletedDictAssetsByMonthIdsKey), "<absent>");
}

TEST(MonthAssetsCalendarModel, ConstructionCutsTheRecordsToTheMonthsPhotos) {
    ModelFixture x;
    auto assets = x.photos(3);
    x.setText(likedDictAssetsByMonthIdsKey, R"({"2024-03":["p0","gone"],"2024-01":["x"]})");
    x.setText(dislikedDictAssetsByMonthIdsKey, R"({"2024-03":["p1","gone2"]})");
    x.setText(deletedDictAssetsByMonthIdsKey, R"({"2024-03":["p2","d1"],"2024-01":["y"]})");
    Month month("2024-03", "March", assets);
    EXPECT_EQ(month.likedAssetsIds, (IdSet{"p0"}));
    EXPECT_EQ(month.dislikedAssetsIds, (IdSet{"p1"}));
    // A deleted identifier of a photo still in the month is not counted, and stays stored.
    EXPECT_EQ(month.deletedAssetsIds, (IdSet{"d1"}));
    // Just the entry of the month being built is cut: "gone" disappears from March, while January
    // keeps "x" although no photo of that name exists.
    EXPECT_EQ(x.stored(likedDictAssetsByMonthIdsKey), (MonthDictionary{{"2024-01", {"x"}}, {"2024-03", {"p0"}}}));
    EXPECT_EQ(x.stored(dislikedDictAssetsByMonthIdsKey), (MonthDictionary{{"2024-03", {"p1"}}}));
    EXPECT_EQ(x.stored(deletedDictAssetsByMonthIdsKey), (MonthDictionary{{"2024-01", {"y"}}, {"2024-03", {"p2", "d1"}}}));

    // Reload reads the sets again without writing.
    x.setText(likedDictAssetsByMonthIdsKey, R"({"2024-03":["p0","p2","gone"]})");
    x.setText(deletedDictAssetsByMonthIdsKey, "not json");
    // "gone" is filtered out of the set in memory but stays in the stored text, which shows that
    // reloading, unlike construction, does not write. The unreadable deletion record empties the
    // set loaded earlier.
    month.reloadFromStorage();
    EXPECT_EQ(month.likedAssetsIds, (IdSet{"p0", "p2"}));
    EXPECT_TRUE(month.deletedAssetsIds.empty());
    EXPECT_EQ(x.text(likedDictAssetsByMonthIdsKey), R"({"2024-03":["p0","p2","gone"]})");
}

TEST(MonthAssetsCalendarModel, AnUnreadableRecordCountsAsEmptyAndIsReplaced) {
    ModelFixture x;
    x.setText(likedDictAssetsByMonthIdsKey, "{\"2024-03\": 5");
    Month month("2024-03", "March", x.photos(1));
    EXPECT_TRUE(month.likedAssetsIds.empty());
    // The broken text is replaced as a whole by a record that holds this month's empty entry.
    EXPECT_EQ(x.text(likedDictAssetsByMonthIdsKey), R"({"2024-03":[]})");
}

TEST(MonthAssetsCalendarModel, Counts) {
    struct Case {
        const char* name;
        int photos, kept, discarded, deleted;
        int64_t processed, all;
        float progress, inProgressRatio;
    };
    // Processed is kept plus deleted, and all is photos plus deleted. In "mixed" that is 3 + 4 = 7
    // of 10 + 4 = 14, so progress is 0.5, and the two discards add nothing. A month with nothing
    // in it counts as complete. In these rows the in-progress ratio equals progress until that
    // reaches 1, where it drops to 0.
    const Case cases[] = {
        {"deleted only", 0, 0, 0, 5, 5, 5, 1, 0},
        {"mixed", 10, 3, 2, 4, 7, 14, 0.5f, 0.5f},
        {"untouched", 4, 0, 0, 0, 0, 4, 0, 0},
        {"all kept", 2, 2, 0, 0, 2, 2, 1, 0},
        {"discards are not progress", 2, 0, 2, 0, 0, 2, 0, 0},
        // A month the deletion record names with no identifiers: no NaN ratio.
        {"nothing at all", 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture x;
        auto assets = x.photos(c.photos);
        MonthDictionary kept, discarded, deleted;
        for (int i = 0; i < c.kept; ++i) kept["2024-03"].insert("p" + std::to_string(i));
        // Numbering goes on after the kept photos so that no photo is in both sets: "mixed" keeps
        // p0 to p2 and discards p3 and p4.
        for (int i = 0; i < c.discarded; ++i) discarded["2024-03"].insert("p" + std::to_string(c.kept + i));
        // Indexing creates the month's entry even when no ids follow, which is what "nothing at
        // all" needs.
        deleted["2024-03"];
        // The "d" names match no photo of the month. An id of a present photo would not be counted
        // as deleted.
        for (int i = 0; i < c.deleted; ++i) deleted["2024-03"].insert("d" + std::to_string(i));
        x.storage->setLikedDictAssetsByMonthIds(kept);
        x.storage->setDislikedDictAssetsByMonthIds(discarded);
        x.storage->updateMonthDictionary(deletedDictAssetsByMonthIdsKey, [&](MonthDictionary& d) { d = deleted; });
        Month month("2024-03", "March", assets);
        EXPECT_EQ(month.processedAssetsCount(), c.processed);
        EXPECT_EQ(month.allAssetsCount(), c.all);
        EXPECT_FLOAT_EQ(month.progress(), c.progress);
        EXPECT_FALSE(std::isnan(month.inProgressRatio()));
        EXPECT_FLOAT_EQ(month.inProgressRatio(), c.inProgressRatio);
    }
}

TEST(MonthAssetsCalendarModel, ReadingProgressMarksTheMonthButTheTotalAloneDoesNot) {
    ModelFixture x;
    x.setText(likedDictAssetsByMonthIdsKey, R"({"2024-03":["p0"]})");
    Month month("2024-03", "March", x.photos(2));
    month.allAssetsCount();
    EXPECT_FALSE(month.isAtLeastOneMonthHasProgress);
    // A getter with a side effect: reading progress sets the flag, here with one of two photos
    // kept. Code that checks the flag has to read progress first.
    month.progress();
    EXPECT_TRUE(month.isAtLeastOneMonthHasProgress);
}

TEST(MonthAssetsCalendarModel, EqualityIgnoresKeptAndDiscardedPhotos) {
    ModelFixture x;
    auto assets = x.photos(2);
    Month a("2024-03", "March", assets);
    Month b("2024-03", "March", assets);
    // The sets are changed directly on the built object, so the two months differ in nothing else
    // and storage plays no part.
    b.likedAssetsIds = {"p0"};
    b.dislikedAssetsIds = {"p1"};
    EXPECT_TRUE(a == b);
    b.deletedAssetsIds = {"d"};
    EXPECT_FALSE(a == b);
    Month c("2024-02", "February", assets);
    EXPECT_FALSE(a == c);
}

TEST(MonthAssetsCalendarModel, TilesAreBuiltOnceWithoutSizesAndSizedTilesKeepOnlyPhotosOfTheMonth) {
    ModelFixture x;
    auto p0 = x.MonthsFixture::image("p0", utc(2024, 3, 1));
    // Different file sizes make it possible to tell below which photo each sized tile was measured
    // from.
    p0.main.size = 5000;
    auto p1 = x.MonthsFixture::image("p1", utc(2024, 3, 2));
    p1.main.size = 7000;
    x.add(p0);
    x.add(p1);
    Month month("2024-03", "March", x.assets({"p1", "p0"}));
    const auto& tiles = month.mappedAssetModelsWithoutSizeCalculation();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->id(), "p1");
    EXPECT_EQ(tiles[1]->id(), "p0");
    EXPECT_EQ(tiles[0]->size(), 0);
    EXPECT_EQ(tiles[0]->date(), foundation::Date(utc(2024, 3, 2)));
    // Comparing addresses shows that the second call returns the same cached list instead of
    // building an equal one.
    EXPECT_EQ(&month.mappedAssetModelsWithoutSizeCalculation(), &tiles);

    Month other("2024-02", "February", x.assets({"p0"}));
    auto foreign = other.mappedAssetModelsWithoutSizeCalculation().front();
    std::vector<Month::Tile> given{tiles[1], foreign, tiles[0]};
    // p0 of the other month matches by identifier; a tile of a photo that left is dropped.
    given.push_back(std::make_shared<CleanAssetsPreviewModel>(GalleryAsset{}, CleanAssetsSectionItem::allKindOfImages,
                                                              nullptr));
    auto sized = month.makeAssetModelsWithSize(given);
    // Three of the four tiles remain, in the order given: p0, the other month's p0, then p1. The
    // repeated identifier is not merged, and the tile with an empty asset is dropped.
    ASSERT_EQ(sized.size(), 3u);
    EXPECT_EQ(sized[0]->id(), "p0");
    EXPECT_EQ(sized[0]->size(), 5000);
    EXPECT_EQ(sized[2]->id(), "p1");
    EXPECT_EQ(sized[2]->size(), 7000);
    // Sizing makes a new tile and does not fill in the one passed in.
    EXPECT_NE(sized[0], tiles[1]);
}

TEST(MonthAssetsCalendarModel, FirstImageFailsForAMonthWithoutPhotos) {
    ModelFixture x;
    Month empty("2023-11", "November, 23", {});
    std::optional<long> code;
    // The error must arrive during subscribe(), as nothing is pumped before the check. If it did
    // not, `code` would stay empty and the comparison would fail.
    empty.firstAssetImage({100, 100}).subscribe([](const auto&) { FAIL(); }, [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Month::ImageError& e) {
            code = e.code();
        }
    });
    EXPECT_EQ(code, Month::ImageError::assetUnavailable);
}

TEST(MonthAssetsCalendarModel, FirstImageDeliversOnceAndCompletes) {
    ModelFixture x;
    x.add(x.picture("p0", utc(2024, 3, 1), 200));
    Month month("2024-03", "March", x.assets({"p0"}));
    std::vector<std::shared_ptr<ui::Image>> images;
    bool completed = false;
    auto subscription = month.firstAssetImage({100, 100}).subscribe(
        [&](const std::shared_ptr<ui::Image>& image) { images.push_back(image); }, [](std::exception_ptr) { FAIL(); },
        [&] { completed = true; });
    MonthsFixture::settle();
    // Opportunistic delivery sends a degraded image first; only that one is passed on.
    ASSERT_EQ(images.size(), 1u);
    ASSERT_TRUE(images[0]);
    EXPECT_LT(images[0]->size().width, 100);
    EXPECT_TRUE(completed);
    subscription.dispose();
}

TEST(MonthAssetsCalendarModel, MonthsBuiltWhileTheSwipeScreenRecordsKeepEveryDecision) {
    ModelFixture x;
    auto assets = x.photos(1);
    auto swipe = UserDefaultsSwipeStorage::standard();
    // Each construction rewrites the liked record for March while the loop below adds to January
    // in the same record. If a month read the dictionary and wrote it back in two separate steps,
    // a January id added in between would be lost.
    std::thread builder([&] {
        for (int i = 0; i < 200; ++i) Month("2024-03", "March", assets);
    });
    for (int i = 0; i < 200; ++i)
        swipe->updateMonthDictionary(likedDictAssetsByMonthIdsKey,
                                     [&](MonthDictionary& d) { d["2024-01"].insert("k" + std::to_string(i)); });
    // The thread uses `assets` by reference and writes the record, so it has to end before the
    // count is read and the locals go away.
    builder.join();
    // The 200 ids are distinct, so a single lost update would make the set smaller.
    EXPECT_EQ(x.stored(likedDictAssetsByMonthIdsKey).at("2024-01").size(), 200u);
}

// Over the device's records; `between` runs once, as soon as the month's first use of `key` has
// returned (a read, or a whole read-change-write): the moment a decision recorded meanwhile would
// fall between a month's read and its write.
class InterleavingStorage final : public SwipeStorage {
public:
    // Pass the dictionary key to watch and the action to run once. Calls for other keys go
    // straight through.
    InterleavingStorage(std::string key, std::function<void()> between) : key_(std::move(key)), between_(std::move(between)) {}
    std::optional<MonthDictionary> monthDictionary(const std::string& key) const override {
        auto read = inner_->monthDictionary(key);
        fire(key);
        return read;
    }
    void updateMonthDictionary(const std::string& key, const std::function<void(MonthDictionary&)>& change) override {
        // The hook fires after the whole change is finished, so the action can update the same
        // record without being nested inside this one.
        inner_->updateMonthDictionary(key, change);
        fire(key);
    }
    bool flag(const std::string& key) const override { return inner_->flag(key); }
    void setFlag(const std::string& key, bool value) override { inner_->setFlag(key, value); }
    float deletedAssetsSizeCount() const override { return inner_->deletedAssetsSizeCount(); }
    void addDeletedAssetsSize(float gibibytes) override { inner_->addDeletedAssetsSize(gibibytes); }

private:
    void fire(const std::string& key) const {
        // The action is taken out of the member before it is called, so it runs once even if it
        // leads back here. This is not guarded by a lock, so use the storage from one thread.
        if (key == key_ && between_) std::exchange(between_, nullptr)();
    }
    const std::shared_ptr<SwipeStorage> inner_ = UserDefaultsSwipeStorage::standard();
    const std::string key_;
    // Mutable because the const read also has to use it up.
    mutable std::function<void()> between_;
};

TEST(MonthAssetsCalendarModel, ADecisionRecordedWhileTheMonthIsBuiltIsKept) {
    for (const char* key : {likedDictAssetsByMonthIdsKey, dislikedDictAssetsByMonthIdsKey}) {
        SCOPED_TRACE(key);
        ModelFixture x;
        auto assets = x.photos(2);
        x.storage->updateMonthDictionary(key, [](MonthDictionary& d) { d["2024-03"] = {"p0"}; });
        // The swipe screen of the month records p1 as its decisions stand now.
        auto storage = std::make_shared<InterleavingStorage>(key, [&] {
            // Goes through the fixture's storage, not the wrapper, as another screen would with
            // its own instance.
            x.storage->updateMonthDictionary(key, [](MonthDictionary& d) { d["2024-03"] = {"p0", "p1"}; });
        });
        Month month("2024-03", "March", assets, storage);
        // A month that wrote back the {"p0"} it had read first would erase p1. Both photos belong
        // to the month, so cutting the record to its photos cannot explain a missing id.
        EXPECT_EQ(x.stored(key).at("2024-03"), (IdSet{"p0", "p1"}));
    }
}

}  // namespace
}  // namespace vevizor
