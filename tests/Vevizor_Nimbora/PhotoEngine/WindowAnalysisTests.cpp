#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "BurstLibrary.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/WindowAnalysis.hpp"

namespace vevizor {
namespace {

using testing::BurstLibrary;
using Ids = std::vector<std::string>;

TEST(WindowAnalysis, HandsOnEveryWindowInLibraryOrderThenFinishesOnce) {
    BurstLibrary l;
    l.addBurst("a", 4, 3, 1000);
    l.addBurst("b", 9, 2, 5000);
    const std::vector<Ids> fresh{{"a2", "a0", "a1"}, {}, {"gone", "b1", "b0"}, {"b0"}};
    std::mutex mutex;
    std::map<size_t, Ids> windows;
    int handed = 0, finishedAfter = -1;
    std::atomic<size_t> analysed{0};
    WindowAnalysis::start(
        fresh,
        [&](size_t window, std::vector<GalleryAsset> records) {
            std::lock_guard lock(mutex);
            Ids ids;
            for (const auto& record : records) {
                EXPECT_TRUE(record.fpo) << record.id;
                ids.push_back(record.id);
            }
            EXPECT_TRUE(windows.emplace(window, ids).second) << window;
            ++handed;
        },
        [&] {
            std::lock_guard lock(mutex);
            finishedAfter = handed;
        },
        [] { return true; }, analysed);
    foundation::RunLoop::main().runUntilSettled();
    std::lock_guard lock(mutex);
    EXPECT_EQ(finishedAfter, 4);
    // Each window's records in the library's order (the order its photos were added), whatever order
    // they were asked for in.
    EXPECT_EQ(windows, (std::map<size_t, Ids>{{0, {"a0", "a1", "a2"}}, {1, {}}, {2, {"b0", "b1"}}, {3, {"b0"}}}));
    // An identifier the library does not know is not handed to the analysis.
    EXPECT_EQ(analysed.load(), 6u);

    // Waiting, the windows come to the caller's thread.
    std::vector<size_t> order;
    WindowAnalysis::run(fresh, [&](size_t window, std::vector<GalleryAsset>) { order.push_back(window); }, analysed);
    std::ranges::sort(order);
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(analysed.load(), 12u);
}

}  // namespace
}  // namespace vevizor
