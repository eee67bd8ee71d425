/*
 * Turns the streams of the animation gallery, the preview and the set-up tutorial into logged
 * events. Gallery and preview showings, like the set-animation taps, carry no data and each log
 * one fixed event, while the other streams carry a string that is mapped into the event. Every
 * binding goes through the one-argument `bind`, so it lives in the service's bag and not the
 * screen's.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationTutorialEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnimationsEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindAnimationsAnalytics(const AnimationsAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), AnimationsEvent::view()));
    bind(viewModel.animationTaps().map([](const std::string& name) { return AnimationsEvent::animationTap(name); }));
}

void AnalyticsService::bindAnimationPreviewAnalytics(const AnimationPreviewAnalyticPresentable& viewModel) {
    bind(always(viewModel.viewObservable(), AnimationPreviewEvent::view()));
    bind(always(viewModel.setAnimationTaps(), AnimationPreviewEvent::setAnimationTap()));
}

void AnalyticsService::bindAnimationTutorialAnalytics(const AnimationTutorialAnalyticPresentable& viewModel) {
    using Event = AnimationTutorialEvent;
    // For a page "intro" this logs "intro_view", with the page also passed to the parameters.
    bind(viewModel.pageViews().map([](const std::string& page) { return Event::view(page); }));
    bind(viewModel.nextTaps().map([](const std::string& page) { return Event::nextTap(page); }));
    // The close button reports itself as going back.
    bind(viewModel.closeTaps().map([](const std::string& page) { return Event::backTap(page); }));
    // The name is fixed, so the page skipped from shows only in the parameters.
    bind(viewModel.skipTaps().map([](const std::string& page) { return Event::skipTap(page); }));
}

}  // namespace vevizor
