#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/UI/View.hpp"

namespace foundation {
class Timer;
}

namespace vevizor {

// Corners of the bar's tracks: both rounded kinds round every track to the radius.
struct SGCornerType {
    enum class Kind { roundCornerSegments, roundCornerBar, none };
    Kind kind = Kind::none;
    foundation::CGFloat cornerRadius = 0;

    static SGCornerType roundCornerSegments(foundation::CGFloat radius) { return {Kind::roundCornerSegments, radius}; }
    static SGCornerType roundCornerBar(foundation::CGFloat radius) { return {Kind::roundCornerBar, radius}; }
    static SGCornerType none() { return {}; }
    bool operator==(const SGCornerType&) const = default;
};

class SegmentedProgressBarDataSource {
public:
    virtual ~SegmentedProgressBarDataSource() = default;
    virtual int64_t numberOfSegments() const = 0;
    virtual double segmentDuration() const = 0;
    virtual foundation::CGFloat paddingBetweenSegments() const = 0;
    virtual ui::Color trackColor() const = 0;
    virtual ui::Color progressColor() const = 0;
    virtual SGCornerType roundCornerType() const = 0;
};

class SegmentedProgressBarDelegate {
public:
    virtual ~SegmentedProgressBarDelegate() = default;
    virtual void segmentedProgressBarFinished(int64_t finishedIndex, bool isLastIndex) = 0;
};

// A row of equal segments that fill one after another, as on a stories screen. A repeating 0.01-s
// timer ticks it; each tick fills the current segment by the time the clock says has passed since
// the last one, so a segment takes its duration however late the ticks come. Built once from the
// data source's count at creation; the owner creates it with its final frame.
// A variant with protocols of its own, or one that waits after each segment, derives from it and
// answers the protected hooks; the timing is this class's alone.
class SegmentedProgressBar : public ui::View {
public:
    static std::shared_ptr<SegmentedProgressBar> make(const foundation::CGRect& frame,
                                                      std::weak_ptr<SegmentedProgressBarDelegate> delegate,
                                                      std::weak_ptr<SegmentedProgressBarDataSource> dataSource);
    SegmentedProgressBar(const foundation::CGRect& frame, std::weak_ptr<SegmentedProgressBarDelegate> delegate,
                         std::weak_ptr<SegmentedProgressBarDataSource> dataSource);  // use make()
    ~SegmentedProgressBar() override;

    std::weak_ptr<SegmentedProgressBarDelegate> delegate;
    std::weak_ptr<SegmentedProgressBarDataSource> dataSource;

    // Starts filling when not already running.
    void start();
    // Ticks are skipped while paused, and the time paused never counts; the timer keeps running.
    void pause() { isPaused_ = true; }
    void resume();
    void nextSegment();
    void previousSegment();
    void restartCurrentSegment();
    // Stops, empties every segment the data source counts (none without one) and returns to the first.
    void reset();
    void restart();
    // Stops the timer and shows segment `index` filled to `progressPercentage` (at most 100).
    void setProgressManually(int64_t index, double progressPercentage);

    bool isPaused() const { return isPaused_; }
    int64_t currentIndex() const { return currentIndex_; }
    // The fill views, one per segment (each inside its track).
    const std::vector<std::shared_ptr<ui::View>>& segments() const { return segments_; }
    foundation::CGFloat segmentMaxWidth() const { return segmentMaxWidth_; }
    bool isRunning() const { return timer_ != nullptr; }

    std::string className() const override { return "SegmentedProgressBar"; }

    // The timer's action: one tick unless paused.
    void animationTimerMethod();

protected:
    // What the data source answers; none once it is gone.
    struct Values {
        int64_t count = 0;
        double duration = 5;
        foundation::CGFloat gap = 5;
        ui::Color track;
        ui::Color fill;
        SGCornerType corners;
    };
    struct LaidOutLater {};
    // For a variant: its own constructor lays the segments out once its hooks answer.
    SegmentedProgressBar(const foundation::CGRect& frame, LaidOutLater);
    virtual std::optional<Values> sourceValues() const;
    virtual void tellSegmentFilled(int64_t index, bool isLast);
    // Whether a filled segment stops the bar until the owner calls nextSegment().
    virtual bool waitsAfterEachSegment() const { return false; }
    // The step after nextSegment() has moved on: one tick at once while running, else start.
    virtual void continueAfterNextSegment() { continueFilling(); }

    void layoutSegments();
    void startTimer();
    void stopTimer();
    // One tick at once while running, else start running.
    void continueFilling();
    void setWidth(int64_t index, foundation::CGFloat width);

private:
    void advanceProgress();
    int64_t lastIndex() const;
    // The clock's time passed since the last tick counted, which becomes now.
    double takeElapsed();

    std::vector<std::shared_ptr<ui::View>> segments_;
    std::shared_ptr<foundation::Timer> timer_;
    foundation::CGFloat segmentMaxWidth_ = 0;
    bool isPaused_ = false;
    int64_t currentIndex_ = 0;
    // Monotonic time of the last tick counted (or of the start, or of the end of a pause).
    double lastTick_ = 0;
};

}  // namespace vevizor
