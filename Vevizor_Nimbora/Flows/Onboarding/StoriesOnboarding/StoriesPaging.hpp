#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"

namespace ui {
class NavigationController;
}

namespace vevizor {

// The bar's fixed values on every stories-style screen: four segments of 8 s, 4-pt gaps.
namespace StoriesBar {
inline constexpr int64_t segmentCount = 4;
inline constexpr double secondsPerSegment = 8;
inline constexpr double segmentGap = 4;
inline constexpr double cornerRadius = 2;
inline ui::Color trackColor() { return UIColor::named("darkBackgroundOpacity16"); }
inline ui::Color fillColor() { return UIColor::named("darkTextOnboardingAccent"); }
}  // namespace StoriesBar

// How every stories-style screen pages, whatever its controller base: a segmented bar in the
// navigation bar that fills one segment per page and moves on when one is full, a tap on the right
// half of the screen to go forward and on the left half to go back, a long press that holds the bar,
// each logged under the page on screen. A screen derives from it beside its controller base, answers
// the hooks (its pages, how a page is chosen, how the flow ends past the last page) and runs the
// set-up steps from its own loading.
class StoriesPaging : public SegmentedProgressBarDataSource,
                      public SegmentedProgressBarDelegate,
                      public ui::GestureRecognizerDelegate {
public:
    StoriesPaging();
    // The bar lives in the navigation bar, which outlives the screen: it goes, stopped, with it.
    ~StoriesPaging() override;

    // The page on screen, as the screen knows it.
    int64_t currentIndex = 0;
    const std::shared_ptr<ui::LongPressGestureRecognizer> longTapGesture;
    const std::shared_ptr<ui::TapGestureRecognizer> tapGesture;
    // The analytic name of the page on screen.
    std::string currentAnalyticTitle;
    const std::string forwardTap;
    const std::string backTap;
    const std::string holdTap;
    // A main screen at most 375 pt wide, at creation.
    const bool isSmall;

    // Made on first use: x 0, y 100, the main screen's width less 48, 4 high.
    const std::shared_ptr<SegmentedProgressBar>& segmentedProgressBar();

    // SegmentedProgressBarDataSource
    int64_t numberOfSegments() const override { return StoriesBar::segmentCount; }
    double segmentDuration() const override { return StoriesBar::secondsPerSegment; }
    foundation::CGFloat paddingBetweenSegments() const override { return StoriesBar::segmentGap; }
    ui::Color trackColor() const override { return StoriesBar::trackColor(); }
    ui::Color progressColor() const override { return StoriesBar::fillColor(); }
    SGCornerType roundCornerType() const override { return SGCornerType::roundCornerBar(StoriesBar::cornerRadius); }
    // SegmentedProgressBarDelegate
    void segmentedProgressBarFinished(int64_t finishedIndex, bool isLastIndex) override {
        segmentFilled(finishedIndex, isLastIndex);
    }
    // The page taps and the hold share a touch with the collection's own selection tap.
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer& mine, ui::GestureRecognizer& other) override;

    // The gestures' handlers, as a person's taps reach them.
    void handleTap(const ui::GestureRecognizer& recognizer);
    void handleHold(const ui::GestureRecognizer& recognizer);

protected:
    // The screen itself, as the gestures and the bar hold it (weakly).
    virtual std::shared_ptr<StoriesPaging> pagingOwner() = 0;
    // The screen's view: a tap right of its middle goes forward.
    virtual ui::View& pagingView() = 0;
    virtual int64_t pageCount() = 0;
    // Makes `row` the page on screen.
    virtual void selectPage(int64_t row) = 0;
    // A forward tap on the last page: the flow is over.
    virtual void endPaging() = 0;

    // Hooks a screen overrides where it differs.
    virtual std::shared_ptr<SegmentedProgressBar> makeProgressBar(const foundation::CGRect& frame);
    // Every recognizer of the screen's own, the page taps and the hold among them.
    virtual bool isOwnRecognizer(const ui::GestureRecognizer& recognizer) const;
    virtual void holdBegan() { segmentedProgressBar()->pause(); }
    virtual void holdEnded() { segmentedProgressBar()->resume(); }
    // After a back tap has moved the page and the bar.
    virtual void backTapped() {}
    // A full segment moves on to the next page; the last one only pauses the bar.
    virtual void segmentFilled(int64_t index, bool isLast);

    void moveForward(bool logsTap);
    void moveBack(bool logsTap);

    // Set-up steps. In the navigation bar: 4 high, its centre `progressBarCentreOffset()` from the
    // navigation bar's, 12 below its top (20 on narrow screens), no width given (the layout makes
    // it 0 wide, so it starts 24 in and its segments span the width it was made with); without a
    // navigation controller, nowhere.
    void placeProgressBar(ui::NavigationController* navigation);
    // 24 less half the main screen's width in whole points, the quotient truncated.
    virtual double progressBarCentreOffset();
    // The page taps and the hold (0.2 s) on `host`.
    void installPageGestures(ui::View& host);
    // Each continue steps the bar, unless a step is still on its way to the page.
    void stepBarOnContinue(const rx::Observable<rx::Unit>& continueTaps, rx::DisposeBag& bag);

private:
    std::shared_ptr<SegmentedProgressBar> bar_;
    bool holding_ = false;
};

}  // namespace vevizor
