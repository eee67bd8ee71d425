/*
 * Checks category fetches, deletion streams and file sizes of the asset fetcher against the photo
 * library of a test device. A test seeds that library through the fixture and then creates a
 * fetcher, which is handed no library and reads what the fixture added. Deletion streams go
 * through a helper that subscribes, turns the main run loop until the stream ends, and returns
 * what arrived as plain values. Fetching again afterwards shows what the deletion did to the
 * library itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <mutex>

#include "EngineFixture.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"

namespace vevizor {
namespace {

using testing::EngineFixture;
using Ids = std::vector<std::string>;
namespace S = photos::AssetMediaSubtype;

// The events a deletion stream gave, once it ended.
struct DeletionOutcome {
    // Counted apart from completion, so a stream that completes without a value can be told from
    // one that reports success.
    int values = 0;
    bool completed = false;
    std::exception_ptr error;
    std::vector<std::string> deleted;  // what a deletion of existing assets reported
};

// Turns an asynchronous stream into a result that can be checked in line. The callbacks copy the
// shared pointers, so the outcome, flag and lock stay valid for as long as the stream holds the
// callbacks, even past the return.
template <class T>
DeletionOutcome run(const rx::Observable<T>& stream) {
    auto outcome = std::make_shared<DeletionOutcome>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto lock = std::make_shared<std::mutex>();
    auto subscription = stream.subscribe(
        [=](const T& value) {
            std::lock_guard guard(*lock);
            ++outcome->values;
            // Only a stream of identifier lists has something to store here. For other value types
            // the branch is dropped at compile time, where the assignment would not build. A
            // second list would replace the first.
            if constexpr (std::is_same_v<T, std::vector<std::string>>) outcome->deleted = value;
        },
        [=](std::exception_ptr error) {
            std::lock_guard guard(*lock);
            outcome->error = error;
            *done = true;
        },
        [=] {
            std::lock_guard guard(*lock);
            outcome->completed = true;
            *done = true;
        });
    // Only an error or a completion sets the flag, so the stream has to end for this wait to
    // finish; a value alone does not release it.
    foundation::RunLoop::main().runUntil([&] { return done->load(); });
    // The flag is set while the callback still holds the lock, so taking it here waits for that
    // callback to leave before the outcome is copied.
    std::lock_guard guard(*lock);
    return *outcome;
}

// Image categories are expected newest first by creation date: all images run 300, 270, 260, 250,
// 200, 150, 100. HDR alone still counts as an ordinary photo, so "hdr" (200) falls between the two
// plain ones in the other category.
TEST(AssetFetcher, CategoriesFollowSubtypeBurstAndMediaType) {
    EngineFixture f;
    f.add(EngineFixture::image("plain-old", 100));
    f.add(EngineFixture::image("plain-new", 300));
    f.add(EngineFixture::image("hdr", 200, S::photoHDR));
    f.add(EngineFixture::image("shot", 150, S::photoScreenshot));
    f.add(EngineFixture::image("live", 250, S::photoLive));
    f.add(EngineFixture::image("live-hdr", 260, S::photoLive | S::photoHDR));
    // The screenshot bit alone would put this asset among the screenshots. Being part of a burst
    // keeps it out of both the screenshots and the other photos, and it appears only among all
    // images.
    auto burst = EngineFixture::image("burst", 270, S::photoScreenshot);
    burst.record.burstIdentifier = "B1";
    burst.record.representsBurst = true;
    f.add(burst);
    auto longVideo = EngineFixture::image("video-long", 50);
    longVideo.record.mediaType = photos::AssetMediaType::video;
    longVideo.record.duration = 90;
    // The copies keep creation date 50, so date cannot decide the order of the videos. Only the
    // durations 90, 90 and 5 can, and the short one is added first to show that insertion order
    // does not win over duration.
    auto shortVideo = longVideo;
    shortVideo.record.localIdentifier = "video-short";
    shortVideo.record.duration = 5;
    auto equalVideo = longVideo;
    equalVideo.record.localIdentifier = "video-long-2";
    f.add(shortVideo);
    f.add(longVideo);
    f.add(equalVideo);

    AssetFetcher fetcher;
    struct Case {
        const char* name;
        std::shared_ptr<photos::FetchResult> result;
        Ids expected;
    };
    const Case cases[] = {
        {"screenshots", fetcher.fetchScreenshots(), {"shot"}},
        // A live photo with a further bit is neither live nor other.
        {"live", fetcher.fetchLivePhotos(), {"live"}},
        {"other", fetcher.fetchOtherPhotos(), {"plain-new", "hdr", "plain-old"}},
        // Longest first; equal durations keep library order.
        {"videos", fetcher.fetchVideos(), {"video-long", "video-long-2", "video-short"}},
        {"all images", fetcher.fetchAllImages(), {"plain-new", "burst", "live-hdr", "live", "hdr", "shot", "plain-old"}},
    };
    for (const auto& c : cases) EXPECT_EQ(EngineFixture::ids(c.result), c.expected) << c.name;
}

TEST(AssetFetcher, DeletesExistingIdentifiersInOneChangeAndSkipsVanishedOnes) {
    EngineFixture f;
    f.add(EngineFixture::image("a", 1));
    f.add(EngineFixture::image("b", 2));
    f.add(EngineFixture::image("c", 3));
    AssetFetcher fetcher;

    auto stream = fetcher.deleteAssets({"a", "gone", "c"});
    // Nothing happens before a subscription.
    EXPECT_EQ(EngineFixture::ids(fetcher.fetchAllImages()), (Ids{"c", "b", "a"}));
    auto outcome = run(stream);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.values, 1);
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(EngineFixture::ids(fetcher.fetchAllImages()), (Ids{"b"}));
    // Two assets were removed, yet the user was asked once. A change for each asset would leave
    // two entries in the log.
    EXPECT_EQ(f.device.device().promptLog().size(), 1u);

    // Only vanished identifiers: still one change, reported as success.
    auto none = run(fetcher.deleteAssets({"gone"}));
    EXPECT_FALSE(none.error);
    EXPECT_EQ(none.values, 1);

    // This overload takes the asset itself instead of identifiers. "b" is the last one left, so
    // the library is empty afterwards.
    auto single = run(fetcher.deleteAsset(f.asset("b")));
    EXPECT_FALSE(single.error);
    EXPECT_TRUE(fetcher.fetchAllImages()->objects().empty());

    // What a change deleted: the identifiers the library held when it ran, none for vanished ones.
    f.add(EngineFixture::image("d", 4));
    f.add(EngineFixture::image("e", 5));
    auto reported = run(fetcher.deleteExistingAssets({"e", "gone", "d"}));
    EXPECT_EQ(reported.values, 1);
    // The order of the reported identifiers is not part of what is checked, so they are sorted
    // before the comparison.
    std::ranges::sort(reported.deleted);
    EXPECT_EQ(reported.deleted, (Ids{"d", "e"}));
    // "d" went with the change before, so it now counts as vanished. The value count matters here:
    // an empty list is also the default of the outcome, and only the count shows that a list was
    // delivered.
    auto nothing = run(fetcher.deleteExistingAssets({"d"}));
    EXPECT_EQ(nothing.values, 1);
    EXPECT_TRUE(nothing.deleted.empty());
}

TEST(AssetFetcher, RefusedDeletionReportsTheLibraryErrorAndKeepsTheAssets) {
    // The fixture answers the deletion prompt with this string, so the refusal comes from the
    // library and not from the fetcher.
    EngineFixture f("deny");
    f.add(EngineFixture::image("a", 1));
    AssetFetcher fetcher;
    auto outcome = run(fetcher.deleteAssets({"a"}));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.values, 0);
    EXPECT_FALSE(outcome.completed);
    EXPECT_THROW(std::rethrow_exception(outcome.error), photos::LibraryError);
    EXPECT_EQ(EngineFixture::ids(fetcher.fetchAllImages()), (Ids{"a"}));
}

TEST(AssetFetcher, CompletionWithoutSuccessOrErrorIsForbidden) {
    std::exception_ptr error;
    int values = 0;
    // The delivery step is called directly with no success and no error. It runs inside the
    // subscription, so the result can be checked at once without turning the run loop.
    auto subscription = rx::Observable<rx::Unit>::create([](rx::AnyObserver<rx::Unit> observer) {
        AssetFetcher::deliverDeletion(observer, false, nullptr);
        return rx::Disposable();
    }).subscribe([&](const rx::Unit&) { ++values; }, [&](std::exception_ptr e) { error = e; });
    EXPECT_EQ(values, 0);
    // Rethrowing a null exception pointer is undefined behaviour, so the test must stop here when
    // no error came.
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const CustomError& custom) {
        EXPECT_EQ(custom, CustomError::forbidden());
    }
}

TEST(AssetFetcher, FileSizeIsTheMainResourceOrAbsent) {
    EngineFixture f;
    auto live = EngineFixture::image("live", 1);
    live.main.size = 3000;
    // The paired video is larger than the still on purpose: the expected size is 3000, neither
    // 9000 nor the sum 12000.
    live.pairedVideo = photos::TestFile{.size = 9000};
    auto video = EngineFixture::image("video", 2);
    video.record.mediaType = photos::AssetMediaType::video;
    video.main.size = 7000;
    auto unreadable = EngineFixture::image("unreadable", 3);
    unreadable.sizeUnreadable = true;
    auto bare = EngineFixture::image("bare", 4);
    bare.noResources = true;
    for (auto* a : {&live, &video, &unreadable, &bare}) f.add(*a);

    struct Case {
        const char* id;
        std::optional<int64_t> expected;
    };
    // An unreadable size and an asset without resources both give no value rather than zero, so
    // callers can tell unknown from empty.
    for (const Case& c : {Case{"live", 3000}, Case{"video", 7000}, Case{"unreadable", std::nullopt},
                          Case{"bare", std::nullopt}})
        EXPECT_EQ(fileSize(*f.asset(c.id)), c.expected) << c.id;
}

}  // namespace
}  // namespace vevizor
