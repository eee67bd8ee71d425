/*
 * Drives the screenshots fetcher that a MediaAssetsFacade makes, against a test photo library and
 * a JSON cache file named "screenshots". Each test puts shots into the library, waits on the main
 * run loop for the load or for later changes, then compares the published tiles, the byte total
 * and the cached file. The fixture inside Flat holds the library that successive fetchers work on,
 * so a second load in one test stands for a relaunch over what the first one stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "tests/Vevizor_Nimbora/PhotoEngine/EngineFixture.hpp"

namespace vevizor {
namespace {

using testing::EngineFixture;
using Ids = std::vector<std::string>;
using Fetcher = MediaAssetsFacade::FlatFetcher;

// The size is set by hand, so the byte totals expected below are plain sums of the numbers the
// tests pass in.
photos::TestAsset shot(std::string id, double created, int64_t size) {
    auto asset = EngineFixture::image(std::move(id), created, photos::AssetMediaSubtype::photoScreenshot);
    asset.main.size = size;
    return asset;
}

// Keeps the library fixture together with the last snapshot taken from a fetcher. The list and the
// total change only in read(), so a test must call it again after a library change before it
// checks them.
struct Flat {
    EngineFixture f;
    std::vector<std::shared_ptr<CleanAssetsPreviewModel>> list;
    // Starts at -1, which no sum of sizes gives, so a total that was never delivered cannot pass
    // for an empty list's 0.
    int64_t total = -1;

    // Makes a new facade on each call, so calling it twice in a test acts as two launches over one
    // library and cache. The fetcher is returned for tests that go on to watch it; a test that
    // ignores the result keeps only the snapshot.
    std::shared_ptr<Fetcher> load() {
        auto fetcher = MediaAssetsFacade::make()->screenshotsFetcher();
        bool done = false;
        auto s = fetcher->fetch().subscribe([&](rx::Unit) { done = true; });
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return done; }));
        read(fetcher);
        return fetcher;
    }
    void read(const std::shared_ptr<Fetcher>& fetcher) {
        list = fetcher->dataSource();
        // The subscription is disposed at once, so this relies on the subject handing over its
        // current value on subscribing; later totals do not reach this field.
        fetcher->totalBytesSizeSubject().subscribe([this](int64_t t) { total = t; }).dispose();
    }
    Ids ids() const {
        Ids out;
        for (const auto& t : list) out.push_back(t->id());
        return out;
    }
};

TEST(FlatMediaAssetFetcher, FirstLoadTakesExactDatesLaterAdditionsMinuteDates) {
    Flat x;
    x.f.add(shot("a", 100.5, 10));
    x.f.add(shot("b", 200.5, 20));
    x.load();
    // Newest first: 200.5 comes before 100.5, although "a" was added first.
    EXPECT_EQ(x.ids(), (Ids{"b", "a"}));
    EXPECT_EQ(x.total, 30);
    EXPECT_EQ(x.list[0]->mediaAsset().date, foundation::Date(200.5));
    EXPECT_TRUE(x.list[0]->isSelected());

    // The next launch keeps the cached records and adds the new one cut to its minute.
    x.f.add(shot("c", 3725.5, 5));
    x.f.library->edit([](photos::LibraryEditor& editor) { editor.remove("a"); });
    x.load();
    EXPECT_EQ(x.ids(), (Ids{"c", "b"}));
    // "a" took its 10 bytes with it: 20 for "b" and 5 for "c" leave 25.
    EXPECT_EQ(x.total, 25);
    EXPECT_EQ(x.list[1]->mediaAsset().date, foundation::Date(200.5));
    double seconds = x.list[0]->mediaAsset().date.timeIntervalSince1970();
    EXPECT_EQ(std::fmod(seconds, 60.0), 0.0);
    // Cutting to the minute may move the date by less than 60 seconds, so the test bounds the
    // distance instead of naming the exact result.
    EXPECT_LE(std::abs(seconds - foundation::Date(3725.5).timeIntervalSince1970()), 60.0);
}

TEST(FlatMediaAssetFetcher, FollowsChangesAndAnEmptiedCacheLoadsAfresh) {
    Flat x;
    x.f.add(shot("a", 100, 10));
    auto fetcher = x.load();
    std::vector<bool> loading;
    auto s = fetcher->isLoadingSubject().subscribe([&](bool v) { loading.push_back(v); });
    x.f.add(shot("b", 200, 7));
    foundation::RunLoop::main().runUntilIdle();
    x.read(fetcher);
    EXPECT_EQ(x.ids(), (Ids{"b", "a"}));
    EXPECT_EQ(x.total, 17);
    // The first false is the value held when the test subscribed after the load; the one change
    // then adds a single true and false pair.
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));

    // An edit alone changes no record, yet it is taken like any change: refetched and saved.
    auto cache = FileManagerCommunicator().fileURL("screenshots");
    // Overwriting the file makes the later comparison meaningful: it can only match if the fetcher
    // writes its list again after the edit.
    foundation::Data::fromString("[]").write(cache);
    x.f.library->edit([](photos::LibraryEditor& editor) {
        editor.update("a", [](photos::AssetRecord& record) { record.favorite = true; });
    });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false, true, false}));
    std::vector<MediaAsset> saved;
    for (const auto& tile : fetcher->dataSource()) saved.push_back(tile->mediaAsset());
    EXPECT_EQ(foundation::Data::contentsOf(cache).stringView(), foundation::JSONEncoder().encode(saved).stringView());

    // A change that empties the list saves it empty; the next launch then loads with exact dates.
    x.f.library->edit([](photos::LibraryEditor& editor) {
        editor.remove("a");
        editor.remove("b");
    });
    foundation::RunLoop::main().runUntilIdle();
    x.read(fetcher);
    EXPECT_TRUE(x.list.empty());
    EXPECT_EQ(x.total, 0);
    // Lets go of the old fetcher before "d" is added, so the load below goes through a new facade
    // that starts from the emptied file.
    fetcher.reset();
    x.f.add(shot("d", 400.5, 4));
    x.load();
    EXPECT_EQ(x.ids(), (Ids{"d"}));
    EXPECT_EQ(x.list[0]->mediaAsset().date, foundation::Date(400.5));
    EXPECT_EQ(x.total, 4);
}

// Three changes arrive while the first load runs, after it has fetched: each waits behind the one
// before and is measured from what that one left, so none is lost; the file keeps what is listed.
TEST(FlatMediaAssetFetcher, ChangesQueuedBehindOneAnotherAreEachTaken) {
    Flat x;
    x.f.add(shot("a", 100, 10));
    x.f.add(shot("b", 200, 20));
    // Built here and not through load(), because the subscription below has to be in place before
    // fetch() starts.
    auto fetcher = MediaAssetsFacade::make()->screenshotsFetcher();
    bool changed = false;
    auto during = fetcher->mediaAssetsSubject().subscribe([&](const auto& list) {
        // An empty list returns before the flag is touched, so the first list with shots triggers
        // the changes. The flag is set before they are made, so lists published because of them do
        // not add the same shots again.
        if (list.empty() || std::exchange(changed, true)) return;
        x.f.add(shot("x", 300, 3));
        x.f.library->edit([](photos::LibraryEditor& editor) { editor.remove("a"); });
        x.f.add(shot("y", 400, 4));
    });
    bool done = false;
    auto s = fetcher->fetch().subscribe([&](rx::Unit) { done = true; });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done; }));
    foundation::RunLoop::main().runUntilIdle();
    // Without this check the test could end without having made its three changes during the load.
    ASSERT_TRUE(changed);
    x.read(fetcher);
    EXPECT_EQ(x.ids(), (Ids{"y", "x", "b"}));
    // "b" with 20, "x" with 3 and "y" with 4; the 10 bytes of "a" are gone.
    EXPECT_EQ(x.total, 27);
    std::vector<MediaAsset> saved;
    for (const auto& tile : fetcher->dataSource()) saved.push_back(tile->mediaAsset());
    EXPECT_EQ(foundation::Data::contentsOf(FileManagerCommunicator().fileURL("screenshots")).stringView(),
              foundation::JSONEncoder().encode(saved).stringView());
}

}  // namespace
}  // namespace vevizor
