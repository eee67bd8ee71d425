/*
 * Turns the streams that the swipe screens' view models expose into analytics events. Each method
 * covers one screen and is a list of independent stream-to-event pipes, so their order within the
 * method does not matter. Fixed events are attached to a stream with always, while events with
 * values are built in a map when the stream emits. The trash bin passes its pipes to bind; the
 * deck and the calendar wrap each event in carried and hand it to logCarried together with
 * disposeBag.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeCalendarMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashBinAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindSwipeTrashBinAnalytics(const SwipeTrashBinAnalyticPresentable& viewModel) {
    // Shared by the view, empty and restore-all pipes. withLatestFrom emits nothing until this
    // stream has produced a first value, so a tap before then logs no event.
    const auto count = viewModel.itemCount();
    // The screen's first layout settles its grid before the count is read.
    bind(viewModel.viewObservable()
             .delay(0.05, rx::MainScheduler::instance())
             .withLatestFrom(count)
             .map([](const int64_t& quantity) { return SwipeTrashEvent::view(quantity); }));
    bind(always(viewModel.closeTaps(), SwipeTrashEvent::swipeTrashClose()));
    bind(always(viewModel.cellTaps(), SwipeTrashEvent::swipeTrashRestorePhoto()));
    // The count is sampled at the moment of the tap: if the grid last reported 12, the event
    // carries 12, even if the bin empties right afterwards.
    bind(viewModel.emptyTrashTaps().withLatestFrom(count).map([](const int64_t& n) { return SwipeTrashEvent::swipeTrashEmpty(n); }));
    bind(viewModel.restoreAllTaps().withLatestFrom(count).map(
        [](const int64_t& n) { return SwipeTrashEvent::swipeTrashRestoreAll(n); }));
    bind(always(viewModel.deleteAssetsRequests(), SwipeTrashEvent::deletePhotosAlert()));
    // Follows the request event above: the request logs the alert, and this answer picks one of
    // two event names.
    bind(viewModel.photosDeleted().map([](bool deleted) { return SwipeTrashEvent::deletePhotoAlertAction(deleted); }));
}

void AnalyticsService::bindSwipeMainAnalytics(const SwipeAnalyticPresentable& viewModel) {
    using Event = SwipeMainEvent;
    logCarried(always(viewModel.viewObservable(), carried(Event(Event::Case::view))), disposeBag);
    logCarried(always(viewModel.backRequests(), carried(Event(Event::Case::swipeMainHome))), disposeBag);
    logCarried(always(viewModel.trashBinTaps(), carried(Event(Event::Case::swipeMainTrash))), disposeBag);
    // A tap on the keep side, with keep true and swiped false, becomes type "keep" and mode "tap".
    logCarried(viewModel.decisions().map([](const SwipeDecision& decision) {
        return carried(Event::swipeMainAction(decision.keep ? "keep" : "delete", decision.swiped ? "swipe" : "tap"));
    }),
               disposeBag);
}

void AnalyticsService::bindSwipeCalendarAnalytics(const SwipeCalendarAnalyticPresentable& viewModel) {
    using Event = SwipeCalendarMainEvent;
    using State = SwipeCalendarEmptyState;
    // Each appearance logs again, with the sort option in force at that time.
    logCarried(viewModel.viewWillAppear().withLatestFrom(viewModel.currentSortOption()).map([](const std::string& sort) {
        return carried(Event::view(sort));
    }),
               disposeBag);
    logCarried(viewModel.appliedSorts().map([](const std::string& sort) { return carried(Event::sortApply(sort)); }),
               disposeBag);
    logCarried(viewModel.monthTaps().map([](const std::string& month) { return carried(Event::monthTap(month)); }),
               disposeBag);
    // A hidden state in between does not end a repeat.
    logCarried(viewModel.emptyStates()
                   .filter([](State state) { return state != State::hidden; })
                   .distinctUntilChanged()
                   .map([](State state) { return carried(Event::emptyView(state)); }),
               disposeBag);
    logCarried(always(viewModel.settingsTaps(), carried(Event(Event::Case::openSettings))), disposeBag);
}

}  // namespace vevizor
