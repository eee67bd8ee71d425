/*
 * Checks a segmented progress bar that fills its segments by a timer, on a simulated clock. The
 * bar reads its layout and timing from a data source and reports each filled segment to a
 * delegate; one recording object plays both parts in most tests. Outside group c the bar runs on
 * from segment to segment and ticks at once after a step, while in group c it stops at each filled
 * segment and a step waits for the next timer tick. Some tests therefore move the clock without
 * firing the timer, to tell the two apart.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsSegmentedProgressBar.hpp"

#include <gtest/gtest.h>

#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

// Serves as data source and delegate at once, with fixed values from which the widths in the tests
// are worked out.
struct MechanicsBarSource : MechanicsSegmentedProgressBarDataSource, MechanicsSegmentedProgressBarDelegate {
    int64_t segmentCount() const override { return 4; }
    double secondsPerSegment() const override { return 8; }
    foundation::CGFloat segmentGap() const override { return 4; }
    ui::Color emptySegmentColor() const override { return ui::Color::white(1, 0.16); }
    ui::Color filledSegmentColor() const override { return ui::Color::whiteColor(); }
    MechanicsTalvoCornerType segmentCorners() const override { return MechanicsTalvoCornerType::roundCornerSegments(2); }
    void progressBarDidFillSegment(int64_t index, bool isLast) override { filled.emplace_back(index, isLast); }
    // Keeps the calls in order with repeats, so comparing the whole list also shows that no
    // segment was reported twice.
    std::vector<std::pair<int64_t, bool>> filled;
};

// A 375-pt bar of four 8-s segments with 4-pt gaps: each segment is (375 - 12) / 4 = 90.75 wide and
// grows by 90.75 / 800 in each 0.01 s of the clock.
struct MechanicsBarStage {
    // The group is a callable on the bar, replaced here before a test starts it.
    explicit MechanicsBarStage(bool groupC) {
        bar = MechanicsSegmentedProgressBar::make(foundation::CGRect(0, 0, 375, 4), source, source);
        bar->isGroupC = [groupC] { return groupC; };
    }
    // Stops the timer while the stage and its clock still exist, since members are destroyed only
    // after this body has run.
    ~MechanicsBarStage() { bar->reset(); }
    // Gives the width of the filled part, not of the track: segments() holds the fills, and each
    // one's superview is its track.
    double width(size_t i) const { return bar->segments()[i]->frame().size.width; }
    static constexpr double step = 90.75 / 800;
    // Moves the clock on without firing the timer.
    void lateBy(double seconds) { stage.clock->set(stage.clock->monotonic() + seconds); }

    uitest::Stage stage;
    // The bar takes its data source as a weak pointer, so this member is what keeps it alive.
    std::shared_ptr<MechanicsBarSource> source = std::make_shared<MechanicsBarSource>();
    std::shared_ptr<MechanicsSegmentedProgressBar> bar;
};

TEST(MechanicsSegmentedProgressBar, LaysOutItsSegmentsFromItsOwnDataSource) {
    MechanicsBarStage f(false);
    ASSERT_EQ(f.bar->segments().size(), 4u);
    EXPECT_DOUBLE_EQ(f.bar->segmentMaxWidth(), 90.75);
    const auto track = f.bar->segments()[2]->superview();
    // The third track starts after two segments and two gaps, at 2 * 94.75 = 189.5.
    EXPECT_EQ(track->frame(), foundation::CGRect(2 * (90.75 + 4), 0, 90.75, 4));
    EXPECT_EQ(track->layer()->cornerRadius(), 2) << "every segment is rounded alike";
}

TEST(MechanicsSegmentedProgressBar, OutsideGroupCLeftAloneItFillsEverySegmentAndStops) {
    MechanicsBarStage f(false);
    f.bar->start();
    f.stage.advance(0.01);
    EXPECT_NEAR(f.width(0), MechanicsBarStage::step, 1e-9);
    // Four segments of 8 s need 32 s, so this runs a little past the end and would show a bar that
    // failed to stop.
    f.stage.advance(32.1);
    EXPECT_EQ(f.source->filled, (std::vector<std::pair<int64_t, bool>>{{0, false}, {1, false}, {2, false}, {3, true}}));
    EXPECT_FALSE(f.bar->isRunning());
    EXPECT_EQ(f.bar->currentIndex(), 3);
}

TEST(MechanicsSegmentedProgressBar, InGroupCAFilledSegmentStopsTheBarUntilNextSegment) {
    MechanicsBarStage f(true);
    f.bar->start();
    f.stage.advance(8.05);
    EXPECT_EQ(f.source->filled, (std::vector<std::pair<int64_t, bool>>{{0, false}}));
    EXPECT_FALSE(f.bar->isRunning());
    EXPECT_EQ(f.bar->currentIndex(), 0) << "no move of its own";
    // Another 10 s would fill a second segment if the bar had gone on by itself.
    f.stage.advance(10);
    EXPECT_EQ(f.source->filled.size(), 1u);

    f.bar->nextSegment();
    EXPECT_DOUBLE_EQ(f.width(0), 90.75);
    EXPECT_EQ(f.bar->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(f.width(1), 0) << "no tick at once in group c";
    EXPECT_TRUE(f.bar->isRunning());
    f.stage.advance(0.01);
    EXPECT_NEAR(f.width(1), MechanicsBarStage::step, 1e-9);
    // Half a tick passes unseen by the timer; a tick at once would turn it into a width of about
    // 0.057.
    f.lateBy(0.005);
    f.bar->nextSegment();
    EXPECT_DOUBLE_EQ(f.width(2), 0) << "the time since the last tick is not counted either";
}

TEST(MechanicsSegmentedProgressBar, StepsAndJumpsOutsideGroupC) {
    MechanicsBarStage f(false);
    f.bar->nextSegment();
    EXPECT_DOUBLE_EQ(f.width(0), 90.75);
    EXPECT_DOUBLE_EQ(f.width(1), 0) << "a timer is started; its tick at once finds no time passed";
    EXPECT_TRUE(f.bar->isRunning());
    // Half of a 0.01 s tick, so the tick that the step makes at once adds half a step.
    f.lateBy(0.005);
    f.bar->nextSegment();
    EXPECT_NEAR(f.width(2), MechanicsBarStage::step / 2, 1e-9) << "one tick at once, up to the clock";

    f.bar->previousSegment();
    EXPECT_EQ(f.bar->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(f.width(2), 0);
    f.lateBy(0.01);
    f.bar->previousSegment();
    EXPECT_EQ(f.bar->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(f.width(1), 0);
    EXPECT_NEAR(f.width(0), MechanicsBarStage::step, 1e-9) << "emptied, then one tick";
    f.bar->previousSegment();
    EXPECT_EQ(f.bar->currentIndex(), 0) << "nothing before the first";

    // A value of 150 fills the segment to its 90.75 and no further, and setting progress by hand
    // also stops the timer.
    f.bar->setProgressManually(1, 150);
    EXPECT_DOUBLE_EQ(f.width(1), 90.75);
    EXPECT_FALSE(f.bar->isRunning());
    // This makes segment 3 the current one, the last of four, so the next step has nowhere to go.
    f.bar->setProgressManually(3, 0);
    f.bar->nextSegment();
    EXPECT_EQ(f.bar->currentIndex(), 3) << "nothing after the last";
}

// The data source gone before the bar was made: no segments, and however long the timer runs or the
// bar is stepped, the delegate that is still there hears of no filled segment.
TEST(MechanicsSegmentedProgressBar, WithoutADataSourceItHasNoSegmentsAndTicksDoNothing) {
    uitest::Stage stage;
    auto listener = std::make_shared<MechanicsBarSource>();
    // Never assigned, so locking it gives null, just as if the data source had been destroyed.
    std::weak_ptr<MechanicsBarSource> gone;
    auto bar = MechanicsSegmentedProgressBar::make(foundation::CGRect(0, 0, 375, 4), listener, gone);
    bar->isGroupC = [] { return false; };
    EXPECT_TRUE(bar->segments().empty());
    EXPECT_TRUE(bar->subviews().empty()) << "nothing drawn";
    bar->start();
    EXPECT_TRUE(bar->isRunning());
    // Longer than the 32 s that four segments would take, so a wrongly reported segment would have
    // had time to appear.
    stage.advance(40);
    bar->nextSegment();
    bar->previousSegment();
    bar->restartCurrentSegment();
    stage.advance(40);
    EXPECT_TRUE(listener->filled.empty());
    EXPECT_EQ(bar->currentIndex(), 0);
    // This bar is not held by MechanicsBarStage, so its timer has to be stopped by hand.
    bar->reset();
    EXPECT_FALSE(bar->isRunning());
}

}  // namespace
}  // namespace vevizor
