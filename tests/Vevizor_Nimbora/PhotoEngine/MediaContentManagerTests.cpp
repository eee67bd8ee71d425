/*
 * Checks MediaContentManager by what its subscribers receive and by what the image manager's
 * request log records about the requests. The log belongs to the shared default manager, so the
 * tests pick out their own requests by id or local identifier, or compare counts taken before and
 * after a step. Each test subscribes first, then pumps the main run loop until a condition holds,
 * and asserts after that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "BurstLibrary.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"

namespace vevizor {
namespace {

using testing::BurstLibrary;

// An id that is not in the log reads as not cancelled. EXPECT_TRUE on this therefore also proves
// that the request was logged.
bool cancelled(photos::ImageRequestID id) {
    auto log = photos::ImageManager::defaultManager()->requestLog();
    auto found = std::ranges::find(log, id, &photos::ImageManager::RequestRecord::requestID);
    return found != log.end() && found->cancelled;
}

TEST(MediaContentManager, ReleaseCancelsEveryRecordedRequestAndDisposalNone) {
    BurstLibrary l;
    auto id = l.addSingle("still", 1, 10);
    auto asset = l.asset(id);
    auto manager = MediaContentManager::make();
    std::vector<std::shared_ptr<ui::Image>> images;
    std::vector<bool> onMain;
    rx::Disposable last;
    for (int i = 0; i < 3; ++i) {
        // Sizes of their own: a request that finds another's final image cached would skip its degraded one.
        foundation::CGSize size{64.0 + 2 * i, 48.0 + 2 * i};
        last = manager->requestImage(asset, size, std::nullopt).subscribe([&](const std::shared_ptr<ui::Image>& image) {
            images.push_back(image);
            onMain.push_back(foundation::isMainThread());
        });
    }
    // Disposing stops this subscriber's images, yet the request itself must go on: ids[2] is
    // checked below as not cancelled while the manager lives.
    last.dispose();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return images.size() == 4; }));
    // runUntil returns as soon as the fourth image is in. Draining the loop gives an unwanted
    // fifth image the chance to arrive before the exact count is checked.
    foundation::RunLoop::main().runUntilIdle();
    // Two requests still subscribed, each with a degraded and a final image, all on main.
    EXPECT_EQ(images.size(), 4u);
    EXPECT_TRUE(std::ranges::all_of(onMain, [](bool b) { return b; }));
    auto ids = manager->requestIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_FALSE(cancelled(ids[2]));
    // The ids were copied out beforehand, because the list goes away with the manager. The release
    // must cancel all three, including requests that have already delivered their final image.
    manager.reset();
    for (auto requestId : ids) EXPECT_TRUE(cancelled(requestId));
    // A manager that issued nothing cancels nothing.
    auto before = photos::ImageManager::defaultManager()->requestLog();
    MediaContentManager::make().reset();
    auto after = photos::ImageManager::defaultManager()->requestLog();
    EXPECT_EQ(std::ranges::count_if(after, [](const auto& r) { return r.cancelled; }),
              std::ranges::count_if(before, [](const auto& r) { return r.cancelled; }));
}

TEST(MediaContentManager, LivePhotoErrorsFollowTheirResultAndAMissingVideoFileFails) {
    BurstLibrary l;
    auto asset = l.asset(l.addSingle("not-live-7c1", 1, 10));
    auto manager = MediaContentManager::make();
    std::mutex mutex;
    std::vector<bool> results;
    std::atomic<bool> failed{false};
    auto s = manager->requestLivePhoto(asset, {100, 100}, std::nullopt)
                 .subscribe(
                     [&](const std::shared_ptr<photos::LivePhoto>& live) {
                         std::lock_guard lock(mutex);
                         results.push_back(live != nullptr);
                     },
                     [&](std::exception_ptr) { failed = true; });
    // The error handler runs after the result handler, so once `failed` is true no more results
    // are added and the vector can be read without the lock.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return failed.load(); }));
    // Exactly one entry, false: a null live photo was delivered once before the error.
    EXPECT_EQ(results, (std::vector<bool>{false}));

    // A file request that finds no file fails instead of waiting forever; each subscription asks anew.
    auto video = testing::EngineFixture::image("", 20);
    video.record.mediaType = photos::AssetMediaType::video;
    video.noResources = true;
    auto clip = l.asset(l.add(video));
    auto url = manager->requestAVAsset(clip);
    // `url` is subscribed twice without a new call to requestAVAsset. Two failures here and two
    // log records for the clip below show that each subscription issued its own request.
    std::atomic<int> failures{0};
    auto s1 = url.subscribe(nullptr, [&](std::exception_ptr) { ++failures; });
    auto s2 = url.subscribe(nullptr, [&](std::exception_ptr) { ++failures; });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return failures.load() == 2; }));
    auto log = photos::ImageManager::defaultManager()->requestLog();
    EXPECT_EQ(std::ranges::count_if(log, [&](const auto& r) { return r.localIdentifier == clip->localIdentifier(); }), 2);
}

}  // namespace
}  // namespace vevizor
