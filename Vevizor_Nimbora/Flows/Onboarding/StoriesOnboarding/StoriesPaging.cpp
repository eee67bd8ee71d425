/*
 * Turns taps, holds, full segments and continue taps into page moves, and keeps the segmented bar
 * in step with them. A tap moves both page and bar, a full segment asks only for the next page,
 * and a continue steps only the bar while the page follows by another route. currentIndex is the
 * shared position they compare against. The set-up steps need a screen already owned by a shared
 * pointer, since they call pagingOwner().
 */
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesPaging.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/StoriesOnboarding/StoriesOnboardingAnalytics.hpp"

namespace vevizor {

StoriesPaging::StoriesPaging()
    : longTapGesture(ui::LongPressGestureRecognizer::make()),
      tapGesture(ui::TapGestureRecognizer::make()),
      forwardTap(StoriesEvents::forwardTap),
      backTap(StoriesEvents::backTap),
      holdTap(StoriesEvents::holdTap),
      isSmall(mainScreenWidth() >= 0 && mainScreenWidth() <= 375) {}

StoriesPaging::~StoriesPaging() {
    // Tests bar_ itself, because segmentedProgressBar() would build a bar here through the pure
    // virtual pagingOwner(), whose override is already destroyed.
    if (!bar_) return;
    bar_->reset();
    bar_->removeFromSuperview();
}

const std::shared_ptr<SegmentedProgressBar>& StoriesPaging::segmentedProgressBar() {
    // On a 390-pt screen the bar is made 342 wide. The first call must come after construction,
    // when pagingOwner() can answer.
    if (!bar_) bar_ = makeProgressBar(foundation::CGRect(0, 100, mainScreenWidth() - 48, 4));
    return bar_;
}

std::shared_ptr<SegmentedProgressBar> StoriesPaging::makeProgressBar(const foundation::CGRect& frame) {
    auto self = pagingOwner();
    return SegmentedProgressBar::make(frame, self, self);
}

bool StoriesPaging::isOwnRecognizer(const ui::GestureRecognizer& recognizer) const {
    return &recognizer == tapGesture.get() || &recognizer == longTapGesture.get();
}

bool StoriesPaging::shouldRecognizeSimultaneously(ui::GestureRecognizer& mine, ui::GestureRecognizer& other) {
    // Two recognizers of the screen's own never share a touch through this answer, so a hold does
    // not count as a tap too.
    return (&mine == tapGesture.get() || &mine == longTapGesture.get()) && !isOwnRecognizer(other);
}

void StoriesPaging::handleTap(const ui::GestureRecognizer& recognizer) {
    auto& view = pagingView();
    const auto point = recognizer.location(&view);
    // The comparison is strict: in a 390-wide view at x 0, a touch at 195 goes back and one at 196
    // goes forward.
    if (point.x > view.frame().midX())
        moveForward(true);
    else
        moveBack(true);
}

void StoriesPaging::handleHold(const ui::GestureRecognizer& recognizer) {
    switch (recognizer.state()) {
    case ui::GestureState::began:
        // Pairs each end with a beginning: a press that fails before it began neither resumes the
        // bar nor gets logged.
        holding_ = true;
        holdBegan();
        break;
    // A hold the system cancels ends as a lifted finger does, so the bar never stays paused.
    case ui::GestureState::ended:
    case ui::GestureState::cancelled:
    case ui::GestureState::failed:
        if (!holding_) break;
        holding_ = false;
        holdEnded();
        StoriesEvents::logGesture(currentAnalyticTitle, StoriesEvents::holdTap);
        break;
    default: break;
    }
}

void StoriesPaging::segmentFilled(int64_t index, bool isLast) {
    // With four pages, a full segment 2 selects page 3. The bar is not stepped here, unlike after
    // a tap.
    if (!isLast && index < pageCount() - 1)
        selectPage(index + 1);
    else if (isLast)
        segmentedProgressBar()->pause();
}

void StoriesPaging::moveForward(bool logsTap) {
    // The name is still that of the page tapped on.
    if (logsTap) StoriesEvents::logGesture(currentAnalyticTitle, StoriesEvents::forwardTap);
    // Also true when there are no pages (0 >= -1). The index and the bar stay where they are.
    if (currentIndex >= pageCount() - 1) {
        endPaging();
        return;
    }
    currentIndex += 1;
    selectPage(currentIndex);
    segmentedProgressBar()->nextSegment();
}

void StoriesPaging::moveBack(bool logsTap) {
    if (currentIndex < 1) {
        currentIndex = 0;
        segmentedProgressBar()->restartCurrentSegment();
    } else {
        currentIndex -= 1;
    }
    // Logged before selectPage, so that a name changed by the selection cannot replace that of the
    // page being left.
    if (logsTap) StoriesEvents::logGesture(currentAnalyticTitle, StoriesEvents::backTap);
    selectPage(currentIndex);
    segmentedProgressBar()->previousSegment();
    backTapped();
}

void StoriesPaging::placeProgressBar(ui::NavigationController* navigation) {
    if (!navigation) return;
    auto& bar = segmentedProgressBar();
    // Added before the constraints are made, since they refer to the superview.
    navigation->navigationBar()->addSubview(bar);
    const double offset = progressBarCentreOffset();
    const double top = isSmall ? 20 : 12;
    // No width: the segments keep the places they were given at the bar's creation.
    ui::layout(bar).make([&](ui::ConstraintMaker& make) {
        make.height.equalTo(4);
        make.centerX.equalToSuperview().offset(offset);
        make.top.equalToSuperview().offset(top);
    });
}

double StoriesPaging::progressBarCentreOffset() {
    // At 390 pt this is 24 - 195 = -171, which puts the centre at 195 - 171 = 24. At 375 pt the
    // half is cut to 187, and the centre lands at 24.5.
    return 24 - static_cast<double>(static_cast<int64_t>(mainScreenWidth()) / 2);
}

void StoriesPaging::installPageGestures(ui::View& host) {
    // The screen owns the recognizers and they own these handlers, so a strong capture would keep
    // the screen alive for good.
    std::weak_ptr<StoriesPaging> weak = pagingOwner();
    std::shared_ptr<ui::GestureRecognizerDelegate> sharing = pagingOwner();
    longTapGesture->delegate = sharing;
    tapGesture->delegate = sharing;
    longTapGesture->minimumPressDuration = 0.2;
    host.addGestureRecognizer(longTapGesture);
    longTapGesture->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->handleHold(recognizer);
    });
    host.addGestureRecognizer(tapGesture);
    tapGesture->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->handleTap(recognizer);
    });
}

void StoriesPaging::stepBarOnContinue(const rx::Observable<rx::Unit>& continueTaps, rx::DisposeBag& bag) {
    std::weak_ptr<StoriesPaging> weak = pagingOwner();
    continueTaps
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // On page 1 the first continue takes the bar to 2. A second one finds 2 > 1 and is
            // dropped until currentIndex catches up.
            auto& bar = self->segmentedProgressBar();
            // A second continue before the first one's page has landed would put the bar ahead.
            if (bar->currentIndex() > self->currentIndex) return;
            bar->nextSegment();
        })
        .disposed(bag);
}

}  // namespace vevizor
