/*
 * Runs the calendar screen: start builds the model and the controller, pushes the screen and
 * answers the model's outputs with a month's swipe flow, the app settings or the finished-month
 * popup. The flow has no finishing event of its own. Its result is the count from the latest swipe
 * flow to report one, and it is sent when the controller is deallocated.
 */
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarCoordinator.hpp"

#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewController.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;
}  // namespace

rx::Observable<int64_t> SwipeCalendarCoordinator::start() {
    auto viewModel = SwipeCalendarViewModel::make(UserDefaultsSwipeStorage::standard(), SwipeCalendarViewModel::appSources());
    auto controller = std::make_shared<SwipeCalendarViewController>(viewModel);
    // Bound before the push, so events set off by the screen's appearance already have a listener.
    analyticService->bindSwipeCalendarAnalytics(*viewModel);
    router->push(controller, true);
    auto weak = weakAs<SwipeCalendarCoordinator>();
    // Shared by the closures below. It stays 0, and so does the flow's result, if no month's flow
    // reports a count.
    rx::BehaviorRelay<int64_t> lastResult(0);

    // Each month runs a flow of its own; a later tap does not end an earlier one.
    viewModel->output().showSwipeFlow
        .flatMap([weak](const SwipeCalendarViewModel::Month& month) {
            auto self = weak.lock();
            if (!self) return rx::Observable<int64_t>::empty();
            return self->coordinate(
                std::make_shared<SwipeCoordinator>(std::make_shared<CoordinatorFactory>(), self->router, month));
        })
        .subscribe([lastResult, exit = viewModel->input().swipeFlowExit](const int64_t& count) {
            // The count is stored before the model hears of the exit, so whatever the exit sets
            // off finds the new result in place.
            lastResult.accept(count);
            exit.onNext({});
        })
        .disposed(disposeBag);
    viewModel->output().openSettings
        .subscribe([](const Unit&) { openAppSettings(); })
        .disposed(disposeBag);
    viewModel->output().showFinishedCalendarMonth
        .flatMap([weak](const std::string& text) {
            auto self = weak.lock();
            return self ? self->showFinishedMonth(text) : rx::Observable<Unit>::empty();
        })
        .subscribe([](const Unit&) { ui::MessagePresenter::shared().hideAll(); })
        .disposed(disposeBag);
    // Once start returns, its own pointer to the controller is gone and leaving the screen can
    // free it. A closure above that captured the controller strongly would hold back this result.
    return rx::deallocated(*controller).map([lastResult](const Unit&) { return lastResult.value(); });
}

// Shows the popup at the call, not at the subscription. It has no time limit and stays until the
// tap reaches the subscriber in start, which hides it. The tap is logged in doOn, ahead of that
// subscriber.
rx::Observable<rx::Unit> SwipeCalendarCoordinator::showFinishedMonth(const std::string& monthText) {
    auto popup = makeView<FinishedCalendarSwipeMonthView>();
    popup->configure(monthText);
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    ui::MessagePresenter::shared().show(config, popup);
    const auto screen = screenNameParameters("swipe_calendar_screen");
    logAnalyticsEvent("swipe_done_screen_view", screen);
    auto weak = weakAs<SwipeCalendarCoordinator>();
    return popup->closeTapSubject.doOn({.onNext = [weak, screen](const Unit&) {
        if (weak.lock()) logAnalyticsEvent("swipe_done_tap", screen);
    }});
}

}  // namespace vevizor
