/*
 * Draws a segmented bar whose look comes from a weakly held data source and which reports filled
 * segments to a weakly held delegate. Both are locked again at each use, so either may go away
 * while the bar lives. A replaceable group check decides whether a step to the next segment ticks
 * at once or leaves the first advance to the timer.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/MechanicsStoriesOnboarding/MechanicsSegmentedProgressBar.hpp"

#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"

namespace vevizor {

bool mechanicsTestIsGroupC() {
    auto service = DependencyContainer::shared().remoteConfigService();
    return service && service->testValue<onboarding_mechanics_2_4_4>().isActiveTestGroupC;
}

std::shared_ptr<MechanicsSegmentedProgressBar> MechanicsSegmentedProgressBar::make(
    const foundation::CGRect& frame, std::weak_ptr<MechanicsSegmentedProgressBarDelegate> delegate,
    std::weak_ptr<MechanicsSegmentedProgressBarDataSource> dataSource) {
    return std::make_shared<MechanicsSegmentedProgressBar>(frame, std::move(delegate), std::move(dataSource));
}

MechanicsSegmentedProgressBar::MechanicsSegmentedProgressBar(
    const foundation::CGRect& frame, std::weak_ptr<MechanicsSegmentedProgressBarDelegate> delegate,
    std::weak_ptr<MechanicsSegmentedProgressBarDataSource> dataSource)
    : SegmentedProgressBar(frame, LaidOutLater{}),
      mechanicsDelegate(std::move(delegate)),
      mechanicsDataSource(std::move(dataSource)),
      isGroupC(mechanicsTestIsGroupC) {
    // The base constructor is given LaidOutLater because a virtual call made there could not reach
    // this class's sourceValues(), and the data source would not be set yet. The layout therefore
    // has to come after the member initialisers.
    layoutSegments();
}

std::optional<SegmentedProgressBar::Values> MechanicsSegmentedProgressBar::sourceValues() const {
    auto source = mechanicsDataSource.lock();
    // With the source gone the answer is nullopt, not a set of default values.
    if (!source) return std::nullopt;
    return Values{source->segmentCount(),      source->secondsPerSegment(),  source->segmentGap(),
                  source->emptySegmentColor(), source->filledSegmentColor(), source->segmentCorners()};
}

void MechanicsSegmentedProgressBar::tellSegmentFilled(int64_t index, bool isLast) {
    if (auto listener = mechanicsDelegate.lock()) listener->progressBarDidFillSegment(index, isLast);
}

void MechanicsSegmentedProgressBar::continueAfterNextSegment() {
    if (isGroupC()) {
        // The segment is emptied before the timer starts, so it fills from zero. A timer that is
        // already running is kept, not started a second time.
        setWidth(currentIndex(), 0);
        if (!isRunning()) startTimer();
        return;
    }
    if (!isRunning()) startTimer();
    animationTimerMethod();
}

}  // namespace vevizor
