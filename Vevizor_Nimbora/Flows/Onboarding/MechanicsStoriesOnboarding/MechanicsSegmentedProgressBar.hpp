#pragma once

#include <functional>
#include <memory>

#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"

namespace vevizor {

// Corners of the mechanics bar's segments: both rounded kinds round every segment alike.
using MechanicsTalvoCornerType = SGCornerType;

class MechanicsSegmentedProgressBarDataSource {
public:
    virtual ~MechanicsSegmentedProgressBarDataSource() = default;
    virtual int64_t segmentCount() const = 0;
    virtual double secondsPerSegment() const = 0;
    virtual foundation::CGFloat segmentGap() const = 0;
    virtual ui::Color emptySegmentColor() const = 0;
    virtual ui::Color filledSegmentColor() const = 0;
    virtual MechanicsTalvoCornerType segmentCorners() const = 0;
};

class MechanicsSegmentedProgressBarDelegate {
public:
    virtual ~MechanicsSegmentedProgressBarDelegate() = default;
    virtual void progressBarDidFillSegment(int64_t index, bool isLast) = 0;
};

// The shared bar under protocols of its own, with one difference for group c of the mechanics test:
// there a filled segment stops the bar, and the next one starts only at nextSegment(), which then
// empties it and starts the timer without an immediate tick. Elsewhere nextSegment() ticks at once
// after starting a timer. The group is read at every tick and every step.
class MechanicsSegmentedProgressBar final : public SegmentedProgressBar {
public:
    static std::shared_ptr<MechanicsSegmentedProgressBar> make(
        const foundation::CGRect& frame, std::weak_ptr<MechanicsSegmentedProgressBarDelegate> delegate,
        std::weak_ptr<MechanicsSegmentedProgressBarDataSource> dataSource);
    MechanicsSegmentedProgressBar(const foundation::CGRect& frame,
                                  std::weak_ptr<MechanicsSegmentedProgressBarDelegate> delegate,
                                  std::weak_ptr<MechanicsSegmentedProgressBarDataSource> dataSource);  // use make()

    std::weak_ptr<MechanicsSegmentedProgressBarDelegate> mechanicsDelegate;
    std::weak_ptr<MechanicsSegmentedProgressBarDataSource> mechanicsDataSource;
    // Whether the user is in group c of the mechanics test; the remote configuration unless replaced.
    std::function<bool()> isGroupC;

    std::string className() const override { return "MechanicsSegmentedProgressBar"; }

protected:
    std::optional<Values> sourceValues() const override;
    void tellSegmentFilled(int64_t index, bool isLast) override;
    bool waitsAfterEachSegment() const override { return isGroupC(); }
    void continueAfterNextSegment() override;
};

// The group-c flag of the mechanics test, read now from the remote configuration.
bool mechanicsTestIsGroupC();

}  // namespace vevizor
