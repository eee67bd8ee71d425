/*
 * Drives the progress view model without a screen, using a manual clock and two subjects that
 * stand for the library's failure and success. The timer's values, the close reasons and the sheet
 * requests are collected in fixture members, and each test compares them after moving time or
 * sending a signal. Together the cases fix the timing rules: one tick per millisecond up to the
 * asset count, a cap of 0.8, and a close 1.5 s after the end signal unless the sheet holds it
 * back.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "tests/Support/ManualClock.hpp"

namespace vevizor {
namespace {

using Model = AssetsDeletingProgressViewModel;
using Tap = Model::Input::Tap;
using Close = Model::Close;

class AssetsDeletingProgressViewModelTests : public nimbora::testing::ManualClockTest {
protected:
    rx::PublishSubject<rx::Unit> failed;
    rx::PublishSubject<rx::Unit> finished;
    std::vector<double> progress;
    std::vector<Close> closes;
    int sheets = 0;
    rx::DisposeBag bag;

    // Every model made in a test writes into the same vectors and listens to the same subjects. A
    // test that makes a second model must therefore clear what it compares and replace the bag
    // first.
    std::shared_ptr<Model> make(int64_t count) {
        auto model = Model::make(count, failed, finished);
        model->output.progress.subscribe([this](double value) { progress.push_back(value); }).disposed(bag);
        model->output.close.subscribe([this](Close value) { closes.push_back(value); }).disposed(bag);
        // The controller observes the sheet requests for as long as it shows.
        model->output.terminateModal.subscribe([this](const rx::Unit&) { ++sheets; }).disposed(bag);
        return model;
    }
    void advance(double seconds) {
        // Moving the clock makes timers due; draining the main run loop then delivers what they
        // queued, so callers can check results straight away.
        clock->advance(seconds);
        foundation::RunLoop::main().runUntilIdle();
    }
};

TEST_F(AssetsDeletingProgressViewModelTests, TimerRisesToEightyPercentAndStopsAtTheCount) {
    auto model = make(100);
    // Half a second would fit 500 ticks, but the timer stops after 100, one for each asset.
    advance(0.5);
    ASSERT_EQ(progress.size(), 100u);
    // Index 0 holds 0.01 and index 79 holds 0.80; the 20 ticks after that repeat the cap.
    for (size_t tick = 0; tick < 80; ++tick) EXPECT_DOUBLE_EQ(progress[tick], (tick + 1) / 100.0) << tick;
    for (size_t tick = 80; tick < 100; ++tick) EXPECT_DOUBLE_EQ(progress[tick], 0.8) << tick;
    EXPECT_TRUE(closes.empty());
}

TEST_F(AssetsDeletingProgressViewModelTests, EndSignalFillsTheBarAndClosesAfterTheDelay) {
    auto model = make(100);
    advance(0.0305);
    finished.onNext({});
    advance(1.0);
    // 30 ticks in 30.5 ms plus the single 1.0 from the end signal make 31. The further second adds
    // none, so the signal also stops the timer.
    ASSERT_EQ(progress.size(), 31u);
    EXPECT_DOUBLE_EQ(progress[29], 0.30);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // Brings the time since the end signal to 1.49 s, just short of the 1.5 s delay; the next 0.02
    // s crosses it.
    advance(0.49);
    EXPECT_TRUE(closes.empty());
    advance(0.02);
    EXPECT_EQ(closes, std::vector<Close>{Close::finished});
    EXPECT_EQ(progress.size(), 31u);
}

// The terminate sheet across the end of the deletion: what closes the screen and with what.
TEST_F(AssetsDeletingProgressViewModelTests, TerminateSheet) {
    struct Row {
        const char* what;
        bool backBeforeEnd;      // sheet opened before the end signal (else 0.5 s after it)
        std::optional<Tap> answerBeforeEnd;
        std::optional<Tap> answerAfterDelay;
        std::vector<Close> expected;
    };
    // An open sheet holds the close back until it is answered, which is why the row without an
    // answer expects nothing. Terminate wins over an end signal that has already arrived, and keep
    // deleting lets the finished close through.
    const std::vector<Row> rows{
        {"end while the sheet shows, then keep deleting", true, std::nullopt, Tap::keepDeleting, {Close::finished}},
        {"end while the sheet shows, then terminate", true, std::nullopt, Tap::terminate, {Close::terminated}},
        {"keep deleting before the end", true, Tap::keepDeleting, std::nullopt, {Close::finished}},
        {"terminate before the end", true, Tap::terminate, std::nullopt, {Close::terminated}},
        {"sheet opened within the delay, no answer", false, std::nullopt, std::nullopt, {}},
        {"sheet opened within the delay, keep deleting", false, std::nullopt, Tap::keepDeleting, {Close::finished}},
    };
    for (const auto& row : rows) {
        closes.clear();
        sheets = 0;
        auto model = make(10);
        if (row.backBeforeEnd) model->input.tap.onNext(Tap::back);
        if (row.answerBeforeEnd) model->input.tap.onNext(*row.answerBeforeEnd);
        advance(0.1);
        finished.onNext({});
        if (!row.backBeforeEnd) {
            advance(0.5);
            model->input.tap.onNext(Tap::back);
        }
        // Runs well past the 1.5 s delay, so an answer given after it meets a close that is
        // already due.
        advance(2.0);
        if (row.answerAfterDelay) model->input.tap.onNext(*row.answerAfterDelay);
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(closes, row.expected) << row.what;
        EXPECT_EQ(sheets, 1) << row.what;
        // A new bag drops this row's subscriptions; otherwise the next row's signals could reach
        // this model's outputs and be counted twice.
        bag = rx::DisposeBag();
    }
}

TEST_F(AssetsDeletingProgressViewModelTests, FailureClosesAtOnce) {
    auto model = make(100);
    failed.onNext({});
    // No time has passed since the failure, so this close does not go through the delay that
    // follows a success.
    EXPECT_EQ(closes, std::vector<Close>{Close::terminated});
    EXPECT_TRUE(progress.empty());
    // No asset: no tick; the bar stays empty until the end signal.
    bag = rx::DisposeBag();
    progress.clear();
    // The earlier failure does not touch this model, because a publish subject does not replay
    // past events to new subscribers.
    auto none = make(0);
    advance(0.1);
    EXPECT_TRUE(progress.empty());
    finished.onNext({});
    EXPECT_EQ(progress, std::vector<double>{1.0});
}

}  // namespace
}  // namespace vevizor
