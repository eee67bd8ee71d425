/*
 * Connects the widgets gallery, the widget preview and the tutorial video to their analytics
 * events. Each method binds one screen's streams: fixed events through always, and events with
 * values through a map that hands the emitted value to the event's factory.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindWidgetsAnalytics(const WidgetsAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), WidgetsEvent::view()));
    // Splits the selection into the three values the event stores; they become texts when
    // parameters() is called.
    bind(viewModel.detailSelections().map([](const WidgetDetailSelection& selection) {
        return WidgetsEvent::contentSelected(selection.kind, selection.styleNumber, selection.detail);
    }));
    // The sheet's two answers arrive through the view model's alert actions, so each is picked out
    // by its action and gets its own event.
    bind(always(answers(viewModel, Action::howToAdd()), WidgetsEvent::howToAddGo()));
    bind(always(answers(viewModel, Action::cancel()), WidgetsEvent::howToAddCancel()));
}

void AnalyticsService::bindWidgetPreviewAnalytics(const WidgetPreviewAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), WidgetPreviewEvent::view()));
    bind(viewModel.addTaps().map([](WidgetSize size) { return WidgetPreviewEvent::addTap(size); }));
    bind(always(viewModel.tutorialTaps(), WidgetPreviewEvent::helpTap()));
}

void AnalyticsService::bindWidgetTutorialAnalytics(const WidgetTutorialAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), WidgetTutorialEvent::view()));
    bind(viewModel.completedSeconds().map([](const int64_t& seconds) { return WidgetTutorialEvent::completed(seconds); }));
    bind(viewModel.playTaps().map([](PlayerState state) { return WidgetTutorialEvent::playTap(state); }));
}

}  // namespace vevizor
