/*
 * Follows a flat list of screenshots or videos from first load through cache restore to later
 * library changes. The fixture joins a test photo library, an in-memory cache and a fetcher, and
 * records the identifiers of each list the fetcher publishes. Tests change the library or call
 * fetch, let the main run loop go idle, and then compare three things: the tiles shown, the
 * records kept and what was written to the cache. Shown order and cached order differ by design,
 * so they are checked apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "EngineFixture.hpp"
#include "MemoryStorage.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"

namespace vevizor {
namespace {

using testing::EngineFixture;
using testing::MemoryStorage;
using Fetcher = AssetsFacade::FlatFetcher;
using Ids = std::vector<std::string>;

photos::TestAsset screenshot(std::string id, double created, int64_t size = 1000) {
    auto asset = EngineFixture::image(std::move(id), created, photos::AssetMediaSubtype::photoScreenshot);
    asset.main.size = size;
    return asset;
}

// Duration and size are separate arguments because the videos are fetched by one and shown by the
// other.
photos::TestAsset video(std::string id, double created, double duration, int64_t size) {
    auto asset = EngineFixture::image(std::move(id), created);
    asset.record.mediaType = photos::AssetMediaType::video;
    asset.record.duration = duration;
    asset.main.size = size;
    asset.main.originalFilename = "clip.mov";
    return asset;
}

// Accepts both forms of a list: cache records, which carry the identifier as a field, and tiles,
// which are pointers with an id method.
template <class Element>
Ids idsOf(const std::vector<Element>& list) {
    Ids out;
    for (const auto& e : list) {
        if constexpr (std::is_same_v<Element, GalleryAsset>)
            out.push_back(e.id);
        else
            out.push_back(e->id());
    }
    return out;
}

// The subscriptions write into the published lists through this object, so it must stay in place
// while they live. The bag is declared last and therefore destroyed first, before the lists it
// feeds.
struct FlatFixture {
    EngineFixture f;
    std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
    std::vector<Ids> published;
    rx::DisposeBag bag;

    std::shared_ptr<Fetcher> make(Fetcher::FetchType type) {
        auto fetcher = Fetcher::make(type, AssetsFacade::mapFlat, std::make_shared<AssetFetcher>(), storage);
        // Subscribes before the fetcher is handed out, so lists published by a later restore or
        // fetch are all recorded.
        fetcher->dataSourceSubject().subscribe([this](const auto& list) { published.push_back(idsOf(list)); }).disposed(bag);
        return fetcher;
    }
    // Loads and library changes are carried on through the main run loop, so results may be read
    // only after this.
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }
};

TEST(FlatAssetsFetcher, FirstLaunchAddsTheCategorySortedAndWritesTheCacheOnce) {
    FlatFixture x;
    x.f.add(screenshot("old", 100));
    x.f.add(screenshot("new", 300));
    x.f.add(screenshot("mid", 200));
    // A plain photo dated between two screenshots; it would show up in the middle of the list if
    // the category were not applied.
    x.f.add(EngineFixture::image("photo", 250));
    // Size and duration pull in opposite directions: 9000 bytes with 5 seconds against 100 bytes
    // with 50 seconds. One order can therefore not pass for the other.
    x.f.add(video("short-big", 10, 5, 9000));
    x.f.add(video("long-small", 20, 50, 100));
    auto screenshots = x.make(Fetcher::FetchType::screenshot);
    screenshots->fetch();
    FlatFixture::settle();
    EXPECT_EQ(idsOf(screenshots->dataSource()), (Ids{"new", "mid", "old"}));
    EXPECT_EQ(x.storage->screenshotsWrites, 1);
    EXPECT_EQ(idsOf(x.storage->screenshots_), (Ids{"new", "mid", "old"}));
    EXPECT_EQ(screenshots->loadingStateSubject().value(), LoadingState::finished({}));
    // Screenshots start out selected, while the videos below do not.
    for (const auto& tile : screenshots->dataSource()) EXPECT_TRUE(tile->isSelected());

    auto videos = x.make(Fetcher::FetchType::video);
    videos->fetch();
    FlatFixture::settle();
    // Largest first on screen; the cache keeps the order of the duration fetch.
    EXPECT_EQ(idsOf(videos->dataSource()), (Ids{"short-big", "long-small"}));
    EXPECT_EQ(idsOf(x.storage->videos_), (Ids{"long-small", "short-big"}));
    EXPECT_FALSE(videos->dataSource()[0]->isSelected());
}

TEST(FlatAssetsFetcher, ACachedLaunchShowsTheCacheAndReadsOnlyWhatChanged) {
    FlatFixture x;
    x.f.add(screenshot("a", 100));
    x.f.add(screenshot("b", 200));
    GalleryAsset a, b, gone;
    a.id = "a";
    b.id = "b";
    gone.id = "gone";
    a.date = foundation::Date(100);
    b.date = foundation::Date(200);
    {
        auto fetcher = x.make(Fetcher::FetchType::screenshot);
        // The restore comes before the fetch; once a load has begun it would be ignored.
        fetcher->setGalleryAssets({b, a});
        fetcher->fetch();
        FlatFixture::settle();
        // Up to date: the stored order, nothing added, nothing written.
        EXPECT_EQ(idsOf(fetcher->dataSource()), (Ids{"b", "a"}));
        EXPECT_EQ(x.storage->screenshotsWrites, 0);
        EXPECT_EQ(fetcher->loadingStateSubject().value(), LoadingState::undefined());
    }
    // The fixture collects lists from each fetcher it makes in one place. Clearing them lets the
    // indexes below count from the second fetcher's first list.
    x.published.clear();
    auto fetcher = x.make(Fetcher::FetchType::screenshot);
    // This cache is out of date both ways: "gone" is not in the library, while "b" and the "c"
    // added next are missing from it.
    fetcher->setGalleryAssets({gone, a});
    x.f.add(screenshot("c", 300));
    fetcher->fetch();
    FlatFixture::settle();
    EXPECT_EQ(idsOf(fetcher->dataSource()), (Ids{"c", "b", "a"}));
    // The records keep the surviving entry first and append the additions, oldest first here,
    // whereas the screen shows the newest first.
    EXPECT_EQ(idsOf(fetcher->galleryAssets()), (Ids{"a", "b", "c"}));
    // The cached list first, then without the deleted one, then the additions.
    ASSERT_GE(x.published.size(), 3u);
    // Checking starts at index 1, as one list is published before the cached one.
    EXPECT_EQ(x.published[1], (Ids{"gone", "a"}));
    EXPECT_EQ(x.published[2], (Ids{"a"}));
    EXPECT_EQ(x.published.back(), (Ids{"c", "b", "a"}));
}

TEST(FlatAssetsFetcher, FollowsInsertionsAndDeletionsAndIgnoresEdits) {
    FlatFixture x;
    x.f.add(screenshot("a", 100));
    x.f.add(screenshot("b", 200));
    auto fetcher = x.make(Fetcher::FetchType::screenshot);
    fetcher->fetch();
    FlatFixture::settle();
    // The first load has already written the cache, so later writes are counted from here.
    int writes = x.storage->screenshotsWrites;

    // One edit carries both a removal and an insertion, and it must lead to a single cache write.
    x.f.library->edit([](photos::LibraryEditor& editor) {
        editor.remove("a");
        editor.add(screenshot("c", 300));
    });
    FlatFixture::settle();
    EXPECT_EQ(idsOf(fetcher->dataSource()), (Ids{"c", "b"}));
    EXPECT_EQ(idsOf(x.storage->screenshots_), (Ids{"b", "c"}));
    EXPECT_EQ(x.storage->screenshotsWrites, writes + 1);

    x.published.clear();
    // The asset changes but stays a screenshot, so neither membership nor order moves and no list
    // may be published.
    x.f.library->edit([](photos::LibraryEditor& editor) {
        editor.update("b", [](photos::AssetRecord& record) { record.favorite = true; });
    });
    FlatFixture::settle();
    EXPECT_TRUE(x.published.empty());

    x.f.library->edit([](photos::LibraryEditor& editor) { editor.remove("c"); });
    FlatFixture::settle();
    EXPECT_EQ(idsOf(fetcher->dataSource()), (Ids{"b"}));
    // A removal alone leaves the cache for the next addition to rewrite.
    EXPECT_EQ(x.storage->screenshotsWrites, writes + 1);
}

}  // namespace
}  // namespace vevizor

namespace vevizor {
namespace {

// Three changes arrive while the first load runs, after it has fetched: each waits behind the one
// before and is measured from what that one left, so none is lost or read backwards.
TEST(FlatAssetsFetcher, ChangesQueuedBehindOneAnotherAreEachTaken) {
    FlatFixture x;
    x.f.add(screenshot("a", 100));
    x.f.add(screenshot("b", 200));
    auto fetcher = x.make(Fetcher::FetchType::screenshot);
    bool changed = false;
    auto during = fetcher->dataSourceSubject().subscribe([&](const auto&) {
        // The exchange returns the old flag, so only the first list starts the changes. Without
        // it, the lists those changes cause would add assets again.
        if (std::exchange(changed, true)) return;
        x.f.add(screenshot("x", 300));
        x.f.library->edit([](photos::LibraryEditor& editor) { editor.remove("a"); });
        x.f.add(screenshot("y", 400));
    });
    fetcher->fetch();
    FlatFixture::settle();
    // Guards against a hollow pass: if no list had been published, the changes would never have
    // been made.
    ASSERT_TRUE(changed);
    EXPECT_EQ(idsOf(fetcher->dataSource()), (Ids{"y", "x", "b"}));
    auto cached = idsOf(x.storage->screenshots_);
    // Only the cache's contents matter in this case, so its order is taken out of the comparison.
    std::ranges::sort(cached);
    EXPECT_EQ(cached, (Ids{"b", "x", "y"}));
}

TEST(FlatAssetsFetcher, ARestoreArrivingAfterTheFirstLoadBeganIsIgnored) {
    FlatFixture x;
    x.f.add(screenshot("s1", 100));
    x.f.add(screenshot("s2", 200));
    auto fetcher = x.make(Fetcher::FetchType::screenshot);
    fetcher->fetch();
    FlatFixture::settle();
    ASSERT_EQ(idsOf(fetcher->galleryAssets()), (Ids{"s2", "s1"}));
    // A slow restore of an older cache (a screenshot deleted since, none of today's) comes too late:
    // it must not replace the records the load compared with the library, nor the cache written next.
    GalleryAsset gone;
    gone.id = "gone";
    fetcher->setGalleryAssets({gone});
    EXPECT_EQ(idsOf(fetcher->galleryAssets()), (Ids{"s2", "s1"}));
    // An addition makes the fetcher write its cache again, which would expose the late records if
    // they had been taken in.
    x.f.add(screenshot("s3", 300));
    FlatFixture::settle();
    EXPECT_EQ(idsOf(fetcher->dataSource()), (Ids{"s3", "s2", "s1"}));
    // The new record is appended to the two kept by the first load, so the cache is not in date
    // order.
    EXPECT_EQ(idsOf(x.storage->screenshots_), (Ids{"s2", "s1", "s3"}));
}

}  // namespace
}  // namespace vevizor
