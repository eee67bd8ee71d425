/*
 * Checks the logic of one sender row without a view: the countdown before unsubscribing, undo,
 * retry, keep, and what its streams send. Requests go in through the row's input, and the fixture
 * collects the states and counter texts that come out. The engine's log shows what really left the
 * row, and the number of live timers shows whether a countdown is still running. The tests move
 * the stage's clock by hand, so the delays are checked to a fraction of a second.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCellViewModel.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/Timer.hpp"
#include "tests/Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorFixture.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using State = EmailVevizorCellViewModel::UnsubscribeState;
using Tap = EmailVevizorCellViewModel::Tap;
using testing::RecordingSenderHandling;
using testing::senderItem;

class EmailVevizorCellViewModelTests : public ::testing::Test {
protected:
    // The timer count is not tied to a row, so the tests compare it with this starting value
    // instead of with zero.
    void SetUp() override { timersBefore = foundation::Timer::validTimerCount(); }

    // Subscribing to the outputs also puts the row to use, which starts its streams. Tests that
    // need an untouched row, or one nobody listens to, call make directly.
    std::shared_ptr<EmailVevizorCellViewModel> makeRow(const std::string& email = "news@shop.test") {
        auto row = EmailVevizorCellViewModel::make(senderItem(email), engine);
        row->output().unsubscribeState.subscribe([this](const State& state) { states.push_back(state); }).disposed(bag);
        row->output().undoCounter.subscribe([this](const std::string& text) { counters.push_back(text); }).disposed(bag);
        return row;
    }

    testing::ShellStage stage;
    std::shared_ptr<RecordingSenderHandling> engine = std::make_shared<RecordingSenderHandling>();
    std::vector<State> states;
    std::vector<std::string> counters;
    // Declared after the lists that the subscriptions fill, so it is destroyed before them.
    rx::DisposeBag bag;
    size_t timersBefore = 0;
};

TEST_F(EmailVevizorCellViewModelTests, aConfirmedUnsubscribeCountsDownThenUnsubscribesOnceAndDropsTheSenderTwoSecondsLater) {
    auto row = makeRow();
    row->input().unsubscribe.onNext({});
    stage.settle();
    EXPECT_EQ(states, std::vector<State>{State::undo});
    EXPECT_EQ(counters, (std::vector<std::string>{"3"}));

    // The counter starts at 3 and falls by one a second: 2 after the first, 1 after the second.
    // The engine is called when it reaches 0, in the third second.
    for (const char* expected : {"2", "1"}) {
        stage.advance(1);
        EXPECT_EQ(counters.back(), expected);
        EXPECT_EQ(row->unsubscribeState(), State::undo);
        EXPECT_TRUE(engine->calls().empty()) << "nothing reaches the engine during the countdown";
    }
    stage.advance(1);
    EXPECT_EQ(counters, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(states, (std::vector<State>{State::undo, State::unsubscribing, State::unsubscribed}));
    EXPECT_EQ(engine->calls(), std::vector<std::string>{"unsubscribe news@shop.test"});
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore) << "the countdown's timer is stopped";

    // 1.9 seconds and then 0.1 bracket the delay: the sender must still be there just before two
    // seconds and be marked as kept at two.
    stage.advance(1.9);
    EXPECT_EQ(engine->calls().size(), 1u);
    stage.advance(0.1);
    EXPECT_EQ(engine->calls(), (std::vector<std::string>{"unsubscribe news@shop.test", "kept news@shop.test"}));
}

TEST_F(EmailVevizorCellViewModelTests, undoDuringTheCountdownGoesBackWithoutReachingTheEngine) {
    auto row = makeRow();
    row->input().unsubscribe.onNext({});
    stage.advance(2);
    ASSERT_EQ(counters.back(), "1");
    row->input().tap.onNext(Tap::undo);
    stage.settle();
    EXPECT_EQ(row->unsubscribeState(), State::identity);
    // Undo puts the counter back to its starting value, so a later request begins at 3 and not at
    // 1.
    EXPECT_EQ(counters.back(), "3");
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore);
    // One second of the countdown was left, so a timer that had survived the undo would have
    // called the engine well within these five.
    stage.advance(5);
    EXPECT_TRUE(engine->calls().empty());
    EXPECT_EQ(states, (std::vector<State>{State::undo, State::identity}));
}

TEST_F(EmailVevizorCellViewModelTests, aSecondRequestDuringTheCountdownRestartsItWithOneTimer) {
    auto row = makeRow();
    row->input().unsubscribe.onNext({});
    // The second request comes at second 2 and the first would have fired at second 3. The next
    // advance of two reaches second 4 with no call, and one more reaches second 5, when the
    // restarted countdown ends.
    stage.advance(2);
    row->input().unsubscribe.onNext({});
    stage.settle();
    // One more timer than at the start, not two: the new countdown replaces the old one.
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore + 1);
    stage.advance(2);
    EXPECT_TRUE(engine->calls().empty());
    stage.advance(1);
    EXPECT_EQ(engine->calls(), std::vector<std::string>{"unsubscribe news@shop.test"});
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore);
}

TEST_F(EmailVevizorCellViewModelTests, aFailedUnsubscribeOffersARetryThatRunsAtOnceWithoutACountdown) {
    engine->failing = true;
    auto row = makeRow();
    row->input().unsubscribe.onNext({});
    stage.advance(3);
    EXPECT_EQ(row->unsubscribeState(), State::failed);
    // Longer than the two seconds after which a successful unsubscription marks the sender.
    stage.advance(5);
    EXPECT_EQ(engine->calls().size(), 1u) << "a failure marks nothing kept";

    engine->failing = false;
    row->input().tap.onNext(Tap::tryAgain);
    stage.settle();
    // No undo state comes between failed and the second unsubscribing, and the counter below stays
    // at 0: the retry did not start a countdown.
    EXPECT_EQ(states, (std::vector<State>{State::undo, State::unsubscribing, State::failed, State::unsubscribing,
                                          State::unsubscribed}));
    EXPECT_EQ(counters.back(), "0");
    EXPECT_EQ(engine->calls().size(), 2u);
    stage.advance(2);
    EXPECT_EQ(engine->calls().back(), "kept news@shop.test");
}

// An engine whose unsubscriptions take a second; they fail while `failing` is set.
class SlowSenderHandling final : public EmailSenderHandling, public testing::CallLog {
public:
    // The call is recorded before the wait, so a running request is already in the log. `failing`
    // is read after the wait, so its value at the end of the second decides the result.
    foundation::Task<void> unsubscribe(std::string email) override {
        record("unsubscribe " + email);
        co_await foundation::Task<>::sleep(1);
        if (failing) throw foundation::Error("Test", 1, "the filter was refused");
    }
    foundation::Task<void> markSenderKept(std::string email) override {
        record("kept " + email);
        co_return;
    }
    // Atomic, because the test changes it while a task may be reading it.
    std::atomic<bool> failing{true};
};

TEST_F(EmailVevizorCellViewModelTests, aRetryTappedAgainWhileItRunsUnsubscribesOnce) {
    auto slow = std::make_shared<SlowSenderHandling>();
    auto row = EmailVevizorCellViewModel::make(senderItem("news@shop.test"), slow);
    row->input().unsubscribe.onNext({});
    // Three seconds for the countdown, then one for the engine's slow answer, which is a failure
    // because `failing` starts as true.
    stage.advance(3);
    stage.advance(1);
    ASSERT_EQ(row->unsubscribeState(), State::failed);
    slow->failing = false;
    row->input().tap.onNext(Tap::tryAgain);
    // Lets the first retry get under way, so the second tap arrives while a request is running and
    // must be ignored.
    stage.settle();
    row->input().tap.onNext(Tap::tryAgain);
    stage.settle();
    // Ends the retry but not the two seconds after it, which is why the log holds no "kept" line
    // yet.
    stage.advance(1);
    EXPECT_EQ(row->unsubscribeState(), State::unsubscribed);
    EXPECT_EQ(slow->calls(), (std::vector<std::string>{"unsubscribe news@shop.test", "unsubscribe news@shop.test"}))
        << "the failed one and one retry";
}

TEST_F(EmailVevizorCellViewModelTests, eachKeepShowsKeptAndMarksTheSenderTwoSecondsLater) {
    auto row = makeRow();
    row->input().tap.onNext(Tap::keep);
    // Taps on keep are not merged: two of them lead to two marks, both due two seconds later.
    row->input().tap.onNext(Tap::keep);
    stage.settle();
    EXPECT_EQ(row->unsubscribeState(), State::kept);
    stage.advance(1.5);
    EXPECT_TRUE(engine->calls().empty());
    stage.advance(0.5);
    EXPECT_EQ(engine->calls(), (std::vector<std::string>{"kept news@shop.test", "kept news@shop.test"}));
}

TEST_F(EmailVevizorCellViewModelTests, aNewItemUpdatesTheTextsInPlaceAndTheIconOnlyWhenTheItemChanged) {
    auto row = makeRow();
    std::vector<std::string> counts, names, emails;
    int icons = 0;
    row->output().emailsCount.subscribe([&](const std::string& text) { counts.push_back(text); }).disposed(bag);
    row->output().name.subscribe([&](const std::string& text) { names.push_back(text); }).disposed(bag);
    row->output().email.subscribe([&](const std::string& text) { emails.push_back(text); }).disposed(bag);
    row->output().imageURL.subscribe([&](const std::optional<foundation::URL>&) { ++icons; }).disposed(bag);
    // Puts the row in a state other than the starting one, to show that a new item does not reset
    // it.
    row->input().tap.onNext(Tap::keep);
    stage.settle();

    auto item = senderItem("news@shop.test", 12);
    row->replaceItem(item);
    // The same item again: the texts are sent once more, which makes three with the first, but the
    // icon is not.
    row->replaceItem(item);
    stage.settle();
    EXPECT_EQ(counts, (std::vector<std::string>{"5 emails", "12 emails", "12 emails"}));
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(emails, (std::vector<std::string>(3, "news@shop.test")));
    // Both items have the same image address, since it is built from the email. The count going
    // from 5 to 12 is enough to send the icon again.
    EXPECT_EQ(icons, 2) << "the first item, then the changed one";
    EXPECT_EQ(row->unsubscribeState(), State::kept);
    EXPECT_EQ(row->emailUnscubscribeItem().messagesCount, 12);
}

// A row makes its streams and runs its binding only when first used, from the item it holds then,
// and the binding hears the first tap.
TEST_F(EmailVevizorCellViewModelTests, aRowStartsItsStreamsAndBindingAtFirstUseFromItsLatestItem) {
    int bound = 0;
    std::vector<Tap> heard;
    // Holds the test's own subscription; the binding's goes into the bag that the row passes to
    // it.
    rx::DisposeBag outer;
    auto binding = std::make_shared<const EmailVevizorCellViewModel::Binding>(
        [&](const EmailVevizorCellViewModel& row, rx::DisposeBag& rowBag) {
            ++bound;
            row.taps().subscribe([&](const Tap& tap) { heard.push_back(tap); }).disposed(rowBag);
        });
    auto row = EmailVevizorCellViewModel::make(senderItem("news@shop.test"), engine, binding);
    // Replaces the item while the row is still unused, so "5 emails" must not appear in the stream
    // below.
    row->replaceItem(senderItem("news@shop.test", 12));
    // Reading the state does not count as a use: the binding has still not run after it.
    EXPECT_EQ(row->unsubscribeState(), State::identity);
    EXPECT_EQ(bound, 0) << "a row nobody used binds nothing";
    std::vector<std::string> counts;
    row->output().emailsCount.subscribe([&](const std::string& text) { counts.push_back(text); }).disposed(outer);
    EXPECT_EQ(counts, std::vector<std::string>{"12 emails"});
    row->input().tap.onNext(Tap::keep);
    stage.settle();
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(heard, std::vector<Tap>{Tap::keep});
    EXPECT_EQ(row->unsubscribeState(), State::kept);
}

TEST_F(EmailVevizorCellViewModelTests, rowsAreTheSameRowWhenTheirAddressesAre) {
    auto a = EmailVevizorCellViewModel::make(senderItem("a@x.test", 2), engine);
    // Count and date differ from the first row, and equality must ignore both.
    auto sameAddress = EmailVevizorCellViewModel::make(senderItem("a@x.test", 9, 5), engine);
    auto other = EmailVevizorCellViewModel::make(senderItem("b@x.test", 2), engine);
    EXPECT_TRUE(*a == *sameAddress);
    EXPECT_FALSE(*a == *other);
    EXPECT_EQ(a->identity(), "a@x.test");
}

TEST_F(EmailVevizorCellViewModelTests, aLateSubscriberGetsTheLatestStateAndAnEarlyOneNothingBeforeTheFirstChange) {
    auto row = makeRow();
    stage.settle();
    EXPECT_TRUE(states.empty());
    row->input().tap.onNext(Tap::keep);
    stage.settle();
    // Subscribes after the change, so the value it gets is a replay of the latest state.
    std::vector<State> late;
    row->output().unsubscribeState.subscribe([&](const State& state) { late.push_back(state); }).disposed(bag);
    stage.settle();
    EXPECT_EQ(late, std::vector<State>{State::kept});
}

TEST_F(EmailVevizorCellViewModelTests, aRowReleasedDuringItsCountdownStopsItAndNeverUnsubscribes) {
    {
        // Made without the fixture's subscriptions, and this is the test's one reference to the
        // row, so the end of the block releases it in mid-countdown.
        auto row = EmailVevizorCellViewModel::make(senderItem("gone@x.test"), engine);
        row->input().unsubscribe.onNext({});
        stage.advance(1);
    }
    // Two seconds of the countdown were left, so five would be enough for a surviving timer to
    // unsubscribe.
    stage.advance(5);
    EXPECT_TRUE(engine->calls().empty());
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore);
}

}  // namespace
}  // namespace vevizor
