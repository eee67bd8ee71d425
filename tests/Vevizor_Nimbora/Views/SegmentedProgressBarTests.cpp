/*
 * Runs the segmented progress bar on a test clock and checks its layout, filling, pausing,
 * navigation and stopping. The bar takes its segments and their duration from a data source, fills
 * the current segment as its timer ticks, and tells its delegate when one is full. Progress
 * follows the time that has passed and not the number of ticks, so the tests move the clock both
 * with the timer firing and without it. The fixture resets the bar when it goes, which leaves no
 * timer running for the next test.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "Platform/Foundation/Timer.hpp"
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace {

using namespace vevizor;
using foundation::CGRect;

// The count and duration can be changed by a test; the 4 points of padding enter the width of each
// track.
struct Source : SegmentedProgressBarDataSource {
    int64_t count = 4;
    double duration = 8;
    int64_t numberOfSegments() const override { return count; }
    double segmentDuration() const override { return duration; }
    foundation::CGFloat paddingBetweenSegments() const override { return 4; }
    ui::Color trackColor() const override { return ui::Color::white(1, 0.16); }
    ui::Color progressColor() const override { return ui::Color::whiteColor(); }
    SGCornerType roundCornerType() const override { return SGCornerType::roundCornerBar(2); }
};

// Keeps the reports in the order they came, so a test can check both which segment ended and
// whether it was marked as the last.
struct Listener : SegmentedProgressBarDelegate {
    std::vector<std::pair<int64_t, bool>> finished;
    void segmentedProgressBarFinished(int64_t index, bool isLast) override { finished.emplace_back(index, isLast); }
};

struct ProgressBarFixture {
    uitest::Stage stage;
    // The bar does not keep its data source alive, so the fixture has to; one test resets this
    // pointer to leave the bar without a source.
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<SegmentedProgressBar> bar;

    ProgressBarFixture(int64_t count = 4, double duration = 8) {
        // Both values must be in place before the bar is made, because it builds its tracks from
        // the source at that point.
        source->count = count;
        source->duration = duration;
        bar = SegmentedProgressBar::make(CGRect(0, 0, 327, 4), listener, source);
    }
    // Stops the timer while the stage, source and listener still exist, since members are
    // destroyed after this body has run.
    ~ProgressBarFixture() { bar->reset(); }
    double width(size_t i) const { return bar->segments()[i]->frame().size.width; }
    // How far a segment of the fixture fills in `seconds`.
    static double filled(double seconds) { return 78.75 * seconds / 8; }
    // Moves the clock on without firing the timer: the next tick comes that much late.
    void lateBy(double seconds) { stage.clock->set(stage.clock->monotonic() + seconds); }
    std::shared_ptr<ui::View> track(size_t i) const { return bar->segments()[i]->superview(); }
};

TEST(SegmentedProgressBar, buildsEqualTracksFromTheDataSource) {
    ProgressBarFixture f;
    ASSERT_EQ(f.bar->segments().size(), 4u);
    // Four tracks have three gaps of 4 between them: 327 less 12 is 315, and a quarter of that is
    // 78.75.
    EXPECT_EQ(f.bar->segmentMaxWidth(), 78.75);
    // The second track begins after one track and one gap, at 78.75 + 4 = 82.75.
    EXPECT_EQ(f.track(1)->frame(), CGRect(82.75, 0, 78.75, 4));
    EXPECT_EQ(f.track(1)->layer()->cornerRadius(), 2);
    EXPECT_TRUE(f.track(1)->clipsToBounds());
    EXPECT_EQ(f.bar->segments()[0]->frame(), CGRect(0, 0, 0, 4));
    EXPECT_FALSE(f.bar->isRunning());
}

TEST(SegmentedProgressBar, fillsEachSegmentOverItsDurationAndTellsTheDelegate) {
    ProgressBarFixture f;
    f.bar->start();
    f.stage.advance(0.01);
    EXPECT_NEAR(f.width(0), ProgressBarFixture::filled(0.01), 1e-9);
    // This brings the clock to 7.995 s, just short of the end; the next 0.03 s take it to 8.025 s
    // and over the edge.
    f.stage.advance(7.985);
    EXPECT_TRUE(f.listener->finished.empty());
    f.stage.advance(0.03);
    ASSERT_EQ(f.listener->finished.size(), 1u);
    EXPECT_EQ(f.listener->finished[0], std::make_pair(int64_t{0}, false));
    EXPECT_EQ(f.bar->currentIndex(), 1);
    // Ticks are 0.01 s apart, so at most two of them fit into the 0.025 s after the switch.
    EXPECT_LE(f.width(1), ProgressBarFixture::filled(0.02) + 1e-9);  // the ticks after the switch

    // Paused ticks change nothing; the timer keeps running.
    f.bar->pause();
    const double paused = f.width(1);
    f.stage.advance(1);
    EXPECT_EQ(f.width(1), paused);
    EXPECT_TRUE(f.bar->isRunning());
    f.bar->resume();
    // The three segments left need 24 s at most, and the extra half second leaves room for ticks
    // that fall just after an end.
    f.stage.advance(3 * 8 + 0.5);
    ASSERT_EQ(f.listener->finished.size(), 4u);
    EXPECT_EQ(f.listener->finished.back(), std::make_pair(int64_t{3}, true));
    EXPECT_FALSE(f.bar->isRunning());
    EXPECT_EQ(f.bar->currentIndex(), 3);
    for (size_t i = 0; i < 4; ++i) EXPECT_GE(f.width(i), 78.75);
}

// Ticks come late on a busy phone (a late repeating timer fires once and skips what it missed): a
// segment still fills in its 8 s of the clock, and time on hold never counts.
TEST(SegmentedProgressBar, aSegmentTakesItsDurationHoweverLateTheTicksCome) {
    ProgressBarFixture f;
    f.bar->start();
    const double began = f.stage.clock->monotonic();
    // Each gap is longer than the 0.01 s between ticks, so a tick is due every time. Together they
    // make 0.472 s, so 8 s take about 17 rounds, or some 118 ticks. A bar that counted ticks would
    // be far from full by then.
    const double gaps[] = {0.013, 0.047, 0.031, 0.09, 0.02, 0.26, 0.011};
    int ticks = 0;
    for (size_t i = 0; f.listener->finished.empty(); ++i, ++ticks) {
        // Ends the loop with a failure if the segment does not finish; without this bound it would
        // run for ever.
        ASSERT_LT(f.stage.clock->monotonic() - began, 9) << "the first segment is still filling";
        f.lateBy(gaps[i % std::size(gaps)]);
        // Moves no time itself: it lets the timer fire for the gap that lateBy has just put on the
        // clock.
        f.stage.advance(0);
    }
    const double took = f.stage.clock->monotonic() - began;
    EXPECT_GE(took, 8);
    // The end is noticed at the first tick past 8 s, and the longest gap is 0.26 s, so 8.26 s is
    // the latest it can be.
    EXPECT_LT(took, 8.27) << "within one late tick of 8 s";
    EXPECT_LT(ticks, 200) << "far fewer ticks than 100 a second";

    // A hold of 3 s adds nothing, however many ticks pass it.
    f.bar->pause();
    const double before = f.width(1);
    f.stage.advance(3);
    f.bar->resume();
    EXPECT_EQ(f.width(1), before);
    f.lateBy(0.5);
    f.stage.advance(0);
    // A single late tick brings in the whole half second, about 4.92 points, and none of the 3 s
    // on hold.
    EXPECT_NEAR(f.width(1), before + ProgressBarFixture::filled(0.5), 1e-9);
}

TEST(SegmentedProgressBar, navigationShowsSkippedSegmentsFullAndRefillsFromZero) {
    ProgressBarFixture f;
    f.bar->start();
    f.stage.advance(2);
    f.bar->pause();
    f.lateBy(0.004);
    // The last tick was at 2 s and the clock now stands at 2.004 s. Moving on lifts the pause,
    // fills the segment left behind and gives the 0.004 s to the new one. The delegate hears
    // nothing, because a skipped segment has not run to its end.
    f.bar->nextSegment();
    EXPECT_FALSE(f.bar->isPaused());
    EXPECT_EQ(f.width(0), 78.75);
    EXPECT_EQ(f.bar->currentIndex(), 1);
    EXPECT_NEAR(f.width(1), ProgressBarFixture::filled(0.004), 1e-9) << "one tick at once, up to the clock";
    EXPECT_TRUE(f.listener->finished.empty());

    f.stage.advance(1);  // ends 0.004 s after the timer's last tick, as the step above left it
    f.bar->previousSegment();
    EXPECT_EQ(f.bar->currentIndex(), 0);
    EXPECT_NEAR(f.width(0), ProgressBarFixture::filled(0.004), 1e-9);
    EXPECT_EQ(f.width(1), 0);
    f.bar->previousSegment();  // on the first segment: nothing
    EXPECT_EQ(f.bar->currentIndex(), 0);

    f.stage.advance(1);
    f.bar->restartCurrentSegment();
    EXPECT_NEAR(f.width(0), ProgressBarFixture::filled(0.004), 1e-9);

    // Jumps to the last segment and stops the timer, so the next call has nowhere to go and must
    // not start it again.
    f.bar->setProgressManually(3, 100);
    f.bar->nextSegment();  // on the last segment: nothing
    EXPECT_EQ(f.bar->currentIndex(), 3);
    EXPECT_FALSE(f.bar->isRunning());
}

TEST(SegmentedProgressBar, manualProgressResetAndRestart) {
    ProgressBarFixture f;
    f.bar->start();
    f.stage.advance(1);
    const double first = f.width(0);
    // 150 percent is cut to a full track. The jump leaves segment 0 at the width it had, whereas
    // nextSegment would have filled it.
    f.bar->setProgressManually(1, 150);
    EXPECT_FALSE(f.bar->isRunning());
    EXPECT_EQ(f.bar->currentIndex(), 1);
    EXPECT_EQ(f.width(1), 78.75);
    EXPECT_EQ(f.width(0), first);
    // With four segments the valid indexes are 0 to 3, so 4 and -1 are ignored and the current
    // index stays at 1.
    f.bar->setProgressManually(4, 50);
    f.bar->setProgressManually(-1, 50);
    EXPECT_EQ(f.bar->currentIndex(), 1);

    f.bar->reset();
    EXPECT_EQ(f.bar->currentIndex(), 0);
    EXPECT_FALSE(f.bar->isRunning());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(f.width(i), 0);
    f.bar->restart();
    EXPECT_TRUE(f.bar->isRunning());
    f.stage.advance(0.01);
    EXPECT_GT(f.width(0), 0);
}

// Without its data source the bar counts no segments: a reset stops it and empties none of them.
TEST(SegmentedProgressBar, aResetWithoutItsDataSourceEmptiesNothing) {
    ProgressBarFixture f;
    f.bar->start();
    // Fills the first segment and puts about 1 s into the second, so there is both a full and a
    // part-filled width to look at after the reset.
    f.stage.advance(9);
    f.source.reset();
    f.bar->reset();
    EXPECT_FALSE(f.bar->isRunning());
    EXPECT_EQ(f.bar->currentIndex(), 0);
    EXPECT_EQ(f.width(0), 78.75);
    EXPECT_GT(f.width(1), 0);
}

TEST(SegmentedProgressBar, withoutSegmentsOrDurationNothingDividesByZero) {
    // Each fixture below lives in its own block, so its bar has been reset by the time the timers
    // are counted again at the end.
    const size_t timersBefore = foundation::Timer::validTimerCount();
    {
        ProgressBarFixture empty(0);
        EXPECT_TRUE(empty.bar->segments().empty());
        EXPECT_TRUE(empty.bar->subviews().empty());
        EXPECT_EQ(empty.bar->segmentMaxWidth(), 0);
        // With no segments there is no current one to move from, so navigation and start must pass
        // without an index being used and without a report.
        empty.bar->nextSegment();
        empty.bar->previousSegment();
        empty.bar->restartCurrentSegment();
        empty.bar->start();
        empty.stage.advance(1);
        EXPECT_TRUE(empty.listener->finished.empty());
    }
    {
        // A zero duration fills a segment on each tick.
        ProgressBarFixture instant(2, 0);
        instant.bar->start();
        instant.stage.advance(0.01);
        EXPECT_EQ(instant.listener->finished.size(), 1u);
        instant.stage.advance(0.01);
        ASSERT_EQ(instant.listener->finished.size(), 2u);
        EXPECT_TRUE(instant.listener->finished[1].second);
        EXPECT_FALSE(instant.bar->isRunning());
    }
    EXPECT_EQ(foundation::Timer::validTimerCount(), timersBefore);
}

}  // namespace
