/*
 * Checks how a queue player moves through its items and how the queue can be edited while it
 * plays. An item that ends is dropped and the next starts from its own time, unless the action at
 * the end is set to pause. An item can be in one player's queue at a time, and removing it frees
 * it for another insert. Order is checked through items() and through the end notifications, which
 * arrive in playing order.
 */
#include <gtest/gtest.h>

#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/QueuePlayer.hpp"
#include "tests/Platform/Media/PlayerFixture.hpp"

namespace {

using media::PlayerItem;
using media::QueuePlayer;
using media::TimeControlStatus;

class QueuePlayerTests : public nimbora::testing::PlayerFixture {
protected:
    static std::shared_ptr<PlayerItem> oneSecondItem() {
        // The file name is the key under which the clip is kept, so different settings under this
        // name would still return the first clip written.
        mediafixtures::ClipSettings settings;
        settings.duration = 1;
        return PlayerItem::make(nimbora::testing::mediaClipURL("one-second.mp4", settings));
    }
};

TEST_F(QueuePlayerTests, PlaysItsItemsInTurn) {
    auto a = twoSecondItem(), b = oneSecondItem(), c = twoSecondItem();
    auto player = QueuePlayer::make({a, b, c});
    EXPECT_EQ(player->currentItem(), a);
    player->play();
    // 2 s finish a, and the other 0.5 s goes into b without a gap.
    clock->advance(2.5);
    EXPECT_EQ(player->currentItem(), b);
    EXPECT_NEAR(player->currentTime().seconds(), 0.5, 1e-3);
    // b has 0.5 s left and c lasts 2 s, so the queue runs dry after 2.5 of these 3 s.
    clock->advance(3);
    EXPECT_EQ(ends(), (std::vector<const foundation::Object*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_TRUE(player->items().empty());
    EXPECT_EQ(player->timeControlStatus(), TimeControlStatus::waitingToPlayAtSpecifiedRate);

    // A playing queue that ran dry starts on the next item it is given.
    auto d = oneSecondItem();
    // There is no new play() here: the player was left waiting, not paused, so the item starts at
    // once.
    player->insert(d, nullptr);
    clock->advance(0.5);
    EXPECT_NEAR(player->currentTime().seconds(), 0.5, 1e-3);
}

TEST_F(QueuePlayerTests, EditingTheQueue) {
    auto a = twoSecondItem(), b = twoSecondItem(), c = oneSecondItem(), outsider = oneSecondItem();
    auto player = QueuePlayer::make({a, b});
    auto other = QueuePlayer::make({outsider});
    EXPECT_TRUE(player->canInsert(c, a));
    EXPECT_FALSE(player->canInsert(b, nullptr));        // already queued
    EXPECT_FALSE(player->canInsert(outsider, nullptr)); // in another player
    EXPECT_FALSE(player->canInsert(c, outsider));       // `after` not in this queue
    // Goes directly behind a and ahead of b, which gives the order a, c, b.
    player->insert(c, a);
    player->insert(outsider, nullptr);                  // ignored
    EXPECT_EQ(player->items(), (std::vector<std::shared_ptr<PlayerItem>>{a, c, b}));

    player->play();
    clock->advance(0.5);
    player->remove(a);  // the current one: the next plays from its own start
    EXPECT_EQ(player->currentItem(), c);
    clock->advance(0.25);
    EXPECT_NEAR(player->currentTime().seconds(), 0.25, 1e-3);
    EXPECT_NEAR(a->currentTime().seconds(), 0.5, 1e-3);  // stopped where it was
    EXPECT_TRUE(player->canInsert(a, nullptr));          // free again

    player->advanceToNextItem();
    EXPECT_EQ(player->currentItem(), b);
    // Only b is left in the queue by now, so replacing it leaves a alone.
    player->replaceCurrentItem(a);
    EXPECT_EQ(player->items(), (std::vector<std::shared_ptr<PlayerItem>>{a}));
    player->removeAllItems();
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_TRUE(ends().empty());  // nothing played to its end
}

TEST_F(QueuePlayerTests, PausingAtTheEndKeepsTheItem) {
    auto item = twoSecondItem();
    auto player = QueuePlayer::make({item});
    // Overrides the move to the next item: the finished one stays current at rate 0 and can still
    // be sought.
    player->setActionAtItemEnd(media::ActionAtItemEnd::pause);
    player->play();
    clock->advance(3);
    EXPECT_EQ(ends().size(), 1u);
    EXPECT_EQ(player->currentItem(), item);
    EXPECT_EQ(player->rate(), 0);
    player->seek(media::Time::zero());
    EXPECT_EQ(player->currentTime(), media::Time::zero());
}

}  // namespace
