/*
 * Checks that a looper keeps a queue player running on copies of a template item, and what happens
 * when looping stops or cannot start. Each test makes the player first, hands it to the looper
 * with the template, plays, and moves the manual clock. The results are read from the player's
 * queue and from the end notifications the fixture records.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/PlayerLooper.hpp"
#include "Platform/Media/QueuePlayer.hpp"
#include "tests/Platform/Media/PlayerFixture.hpp"

namespace {

using media::PlayerItem;
using media::PlayerLooper;
using media::PlayerLooperStatus;
using media::QueuePlayer;

class PlayerLooperTests : public nimbora::testing::PlayerFixture {};

TEST_F(PlayerLooperTests, NeverEndsAndNeverNamesTheTemplate) {
    auto item = twoSecondItem();
    auto player = QueuePlayer::make({item});
    auto looper = PlayerLooper::make(player, item);
    EXPECT_EQ(looper->status(), PlayerLooperStatus::ready);
    player->play();
    clock->advance(20.5);  // ten loops and a quarter

    EXPECT_EQ(looper->loopCount(), 10);
    auto ended = ends();
    EXPECT_EQ(ended.size(), 10u);
    // The ends name the copies that played, so the template's address must not turn up among them.
    EXPECT_EQ(std::count(ended.begin(), ended.end(), item.get()), 0);
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::playing);
    // 20.5 s over a 2 s clip is ten full passes, 20 s, with 0.5 s left in the eleventh.
    EXPECT_NEAR(player->currentTime().seconds(), 0.5, 1e-3);
    ASSERT_NE(player->currentItem(), nullptr);
    EXPECT_NE(player->currentItem(), item);
    EXPECT_FALSE(looper->loopingPlayerItems().empty());
    EXPECT_EQ(looper->loopingPlayerItems(), player->items());
}

TEST_F(PlayerLooperTests, LoopingStopsWithTheLooper) {
    for (bool release : {true, false}) {
        SCOPED_TRACE(release ? "released" : "disabled");
        auto item = twoSecondItem();
        auto player = QueuePlayer::make();
        auto looper = PlayerLooper::make(player, item);
        // Counted before playing, because items leave the queue as they finish.
        std::size_t queued = player->items().size();
        // Both rounds share one fixture and its record keeps growing, so the second round has to
        // subtract the ends of the first.
        std::size_t endsBefore = ends().size();
        player->play();
        clock->advance(1);
        if (release) {
            looper.reset();
        } else {
            looper->disableLooping();
            EXPECT_EQ(looper->status(), PlayerLooperStatus::cancelled);
        }
        clock->advance(100);
        // The copies already queued play out; then the player runs dry.
        EXPECT_GE(queued, 2u);
        EXPECT_EQ(ends().size() - endsBefore, queued);
        EXPECT_EQ(player->currentItem(), nullptr);
    }
}

TEST_F(PlayerLooperTests, AMissingFileFails) {
    auto item = PlayerItem::make(foundation::URL::fileURL(folder / "missing.mp4"));
    auto player = QueuePlayer::make({item});
    auto looper = PlayerLooper::make(player, item);
    EXPECT_EQ(looper->status(), PlayerLooperStatus::failed);
    EXPECT_TRUE(looper->error());
    player->play();
    clock->advance(10);
    EXPECT_TRUE(ends().empty());
    EXPECT_EQ(player->currentTime(), media::Time::zero());
}

}  // namespace
