/*
 * Checks a single player against a manual clock: how its time follows the rate, what happens at
 * either end of an item, and how seeks, failures and hand-overs between players behave. An item
 * has no known status or duration until a player takes it, so tests make the item, then the
 * player, then advance the clock. Advancing also delivers the end notifications, which the fixture
 * records for the assertions that follow.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/Player.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "tests/Platform/Media/MediaClips.hpp"
#include "tests/Platform/Media/PlayerFixture.hpp"

namespace {

using media::ActionAtItemEnd;
using media::Player;
using media::PlayerItem;
using media::PlayerItemStatus;
using media::Time;
using media::TimeControlStatus;

class PlayerTests : public nimbora::testing::PlayerFixture {};

TEST_F(PlayerTests, TimeFollowsTheClockAtTheRate) {
    auto item = twoSecondItem();
    EXPECT_EQ(item->status(), PlayerItemStatus::unknown);
    EXPECT_TRUE(item->duration().isIndefinite());
    auto player = Player::make(item);
    EXPECT_EQ(item->status(), PlayerItemStatus::readyToPlay);
    EXPECT_NEAR(item->duration().seconds(), 2, 1e-3);
    EXPECT_EQ(player->timeControlStatus(), TimeControlStatus::paused);

    struct Step {
        std::function<void()> action;
        double advance;
        double time;  // afterwards
    };
    // Each row carries on from the state the last one left. At rate 2, 0.25 s of clock adds 0.5 to
    // 0.25 and gives 0.75. The seek to 3/10 keeps that rate, so 0.1 s more gives 0.5. At rate -1,
    // 0.2 s takes it back to 0.3, and the last second runs into the start and stops at 0.
    const Step steps[] = {
        {[] {}, 0.5, 0},                                // paused: nothing moves
        {[&] { player->play(); }, 0.25, 0.25},
        {[&] { player->pause(); }, 1, 0.25},
        {[&] { player->setRate(2); }, 0.25, 0.75},
        {[&] { player->seek(Time::make(3, 10)); }, 0.1, 0.5},
        {[&] { player->setRate(-1); }, 0.2, 0.3},        // backwards
        {[] {}, 1, 0},                                  // stops at the start, silently
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].action();
        clock->advance(steps[i].advance);
        EXPECT_NEAR(player->currentTime().seconds(), steps[i].time, 1e-3);
    }
    // Reaching the start backwards drops the rate to 0 but posts no end notification.
    EXPECT_EQ(player->rate(), 0);
    EXPECT_TRUE(ends().empty());
}

TEST_F(PlayerTests, TheEndIsPostedOnMainWithTheItemThenThePlayerPauses) {
    auto item = twoSecondItem();
    auto player = Player::make(item);
    player->play();
    EXPECT_EQ(player->timeControlStatus(), TimeControlStatus::playing);
    // The end comes round as the item plays: time passing, which no wait for work under way counts.
    ASSERT_TRUE(clock->deadlines().earliest());
    // The deadline is an absolute time on the monotonic clock, so the difference is what is left
    // to play: the full 2 s.
    EXPECT_NEAR(*clock->deadlines().earliest() - clock->monotonic(), 2, 1e-3);
    EXPECT_FALSE(clock->deadlines().earliestAwaited());
    clock->advance(1.5);
    EXPECT_TRUE(ends().empty());
    // 1.5 + 0.6 = 2.1 s, just past the end of the 2 s clip; the time read below still stops at 2.
    clock->advance(0.6);
    ASSERT_EQ(ends().size(), 1u);
    EXPECT_EQ(ends()[0], item.get());
    EXPECT_TRUE(endsOnMain());
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(player->timeControlStatus(), TimeControlStatus::paused);
    EXPECT_NEAR(player->currentTime().seconds(), 2, 1e-3);

    // At its end the item stays there until sought back.
    player->play();
    // Playing on at the end must neither post the notification again nor move the time.
    clock->advance(1);
    EXPECT_EQ(ends().size(), 1u);
    EXPECT_NEAR(player->currentTime().seconds(), 2, 1e-3);
    // No second play() is needed: the one above still holds, so the seek alone sets the item
    // moving and 2 s later it ends again.
    player->seek(Time::zero());
    clock->advance(2);
    EXPECT_EQ(ends().size(), 2u);
}

TEST_F(PlayerTests, ActionNoneKeepsTheRateAtTheEnd) {
    auto player = Player::make(twoSecondItem());
    player->setActionAtItemEnd(ActionAtItemEnd::none);
    player->play();
    // The clock runs 3 s past the end: the rate stays 1, yet the time holds at 2 and the end is
    // posted once.
    clock->advance(5);
    EXPECT_EQ(ends().size(), 1u);
    EXPECT_EQ(player->rate(), 1);
    EXPECT_NEAR(player->currentTime().seconds(), 2, 1e-3);
}

TEST_F(PlayerTests, AnEndHandlerCanPlayAgainFromTheStart) {
    auto player = Player::make(twoSecondItem());
    auto token = foundation::NotificationCenter::defaultCenter()->addObserver(
        foundation::AVPlayerItemDidPlayToEndTimeNotification, nullptr, nullptr, [&](const foundation::Notification&) {
            // The player pauses at its end, so the handler has to both seek back and play. Of the
            // 5 s, two passes take 4 and post two ends, which leaves the player 1 s into the
            // third.
            player->seek(Time::zero());
            player->play();
        });
    player->play();
    clock->advance(5);
    EXPECT_EQ(ends().size(), 2u);
    EXPECT_NEAR(player->currentTime().seconds(), 1, 1e-3);
    // The handler refers to the local player, so it is removed before that goes out of scope.
    foundation::NotificationCenter::defaultCenter()->removeObserver(token);
}

TEST_F(PlayerTests, AMissingFileFailsAndShowsNothing) {
    auto item = PlayerItem::make(foundation::URL::fileURL(folder / "missing.mp4"));
    auto player = Player::make(item);
    EXPECT_EQ(item->status(), PlayerItemStatus::failed);
    // Must stop the test here if null, because rethrowing a null exception pointer is undefined
    // behaviour.
    ASSERT_TRUE(item->error());
    EXPECT_THROW(std::rethrow_exception(item->error()), media::MediaError);
    player->play();
    // The wish to play is kept, but with a failed item the player waits and its time stays at
    // zero.
    EXPECT_EQ(player->timeControlStatus(), TimeControlStatus::waitingToPlayAtSpecifiedRate);
    clock->advance(10);
    EXPECT_EQ(player->currentTime(), Time::zero());
    EXPECT_TRUE(ends().empty());
}

TEST_F(PlayerTests, SeekCompletesLaterOnMain) {
    std::vector<bool> finished;
    auto player = Player::make(twoSecondItem());
    auto empty = Player::make();
    player->seek(Time::make(1, 1), [&](bool done) {
        EXPECT_TRUE(foundation::isMainThread());
        finished.push_back(done);
    });
    // Without an item there is nothing to seek, so the handler still runs but gets false.
    empty->seek(Time::make(1, 1), [&](bool done) { finished.push_back(done); });
    // Neither handler may run inside seek(); they wait until the main run loop is turned, and then
    // run in the order of the seeks.
    EXPECT_TRUE(finished.empty());
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
    EXPECT_NEAR(player->currentTime().seconds(), 1, 1e-3);
    EXPECT_EQ(empty->currentTime(), Time::zero());
}

TEST_F(PlayerTests, AnItemKeepsItsTimeAcrossPlayers) {
    auto item = twoSecondItem();
    auto first = Player::make(item);
    first->play();
    clock->advance(0.5);
    first->replaceCurrentItem(nullptr);
    clock->advance(1);
    // The time belongs to the item: it stops at 0.5 when the player lets go, and the second that
    // passes afterwards does not count.
    EXPECT_NEAR(item->currentTime().seconds(), 0.5, 1e-3);
    auto second = Player::make(item);  // free again once the first let it go
    EXPECT_NEAR(second->currentTime().seconds(), 0.5, 1e-3);
}

TEST_F(PlayerTests, ProgrammingErrorsTrap) {
    // This style runs the test program afresh for each death test instead of only forking, which
    // matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto item = twoSecondItem();
    auto player = Player::make(item);
    // The first player is still alive and holds the item, so a second one must stop the program.
    EXPECT_DEATH(Player::make(item), "more than one player");
    EXPECT_DEATH(player->setActionAtItemEnd(ActionAtItemEnd::advance), "queue player");
}

}  // namespace
