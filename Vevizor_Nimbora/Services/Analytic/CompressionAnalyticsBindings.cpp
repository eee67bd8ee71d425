/*
 * Subscribes the analytics service to the view models of the compression flow, from video details
 * to the result screen. Each method takes the observables a screen exposes, maps every emission to
 * an event value and passes the resulting stream to bind. A fixed event goes through always and is
 * built once, while binding; an event that depends on the emission is built in a map lambda. Alert
 * buttons arrive through answers, which picks out one Action. The classic and the newer screens
 * have separate bindings because their view models expose taps differently.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingAnalitycPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressingEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CompressionResultEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewCompressVideoAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/VideoDetailsEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindVideoDetailsAnalytics(const VideoDetailsAnalyticsPresentable& viewModel) {
    using Tap = VideoDetailsAnalyticsPresentable::Tap;
    bind(always(viewModel.viewObservable(), VideoDetailsEvent(VideoDetailsEvent::Case::view)));
    bind(viewModel.tapObservable().map([](Tap tap) {
        // Two-way choice: delete_ gives the delete event, and every other tap value is reported as
        // compress. A new Tap value would therefore be logged as compress until it gets its own
        // branch.
        return VideoDetailsEvent(tap == Tap::delete_ ? VideoDetailsEvent::Case::delete_ : VideoDetailsEvent::Case::compress);
    }));
}

void AnalyticsService::bindCompressVideoAnalytics(const NewCompressVideoAnalyticsPresentable& viewModel) {
    // videoSize() is called here, during binding, so every later view event carries the size read
    // at this moment. Bind once the view model knows its size.
    bind(always(viewModel.viewObservable(), CompressVideoEvent::view(viewModel.videoSize())));
    bind(viewModel.selectedCompressionMode().map([](CompressionMode mode) { return CompressVideoEvent::ratio(mode); }));
    bind(always(viewModel.compressTaps(), CompressVideoEvent::compress()));
}

void AnalyticsService::bindCompressingAnalytics(const CompressingAnalitycPresentable& viewModel) {
    using Event = CompressingEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(always(viewModel.back(), Event::backTap()));
    bind(always(viewModel.alertObservable(), Event::alertView()));
    bind(always(answers(viewModel, Action::cancel()), Event::abortCancelTap()));
    // The stop answer carries no progress, so the latest value of execution() is sampled when it
    // arrives. If execution() last emitted 2.5, the event is abortTap(2.5). By the usual Rx rule,
    // an answer that comes before the first execution() value produces no event.
    bind(answers(viewModel, Action::stopCompressing()).withLatestFrom(viewModel.execution()).map([](const double& seconds) {
        return Event::abortTap(seconds);
    }));
}

void AnalyticsService::bindCompressingVideoAnalytics(const NewCompressingVideoAnalitycPresentable& viewModel) {
    using Event = NewCompressingVideoEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(always(viewModel.back(), Event::back()));
    bind(always(viewModel.showAbortCompression(), Event::modalView()));
    // Here the tap itself carries the number, so nothing has to be sampled from a second stream as
    // in bindCompressingAnalytics.
    bind(viewModel.abortTaps().map([](const double& seconds) { return Event::modalAbortTap(seconds); }));
    bind(always(viewModel.abortCancelTaps(), Event::modalCancelTap()));
}

void AnalyticsService::bindCompressionResultAnalytics(const CompressionResultAnalitycPresentable& viewModel) {
    using Event = CompressionResultEvent;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(always(viewModel.back(), Event::backTap()));
    bind(always(viewModel.originalPlayTaps(), Event::originalPlayTap()));
    bind(always(viewModel.compressedPlayTaps(), Event::compressedPlayTap()));
    bind(always(viewModel.saveTaps(), Event::saveTap()));
    bind(always(answers(viewModel, Action::replace()), Event::replaceAlertTap()));
    bind(always(answers(viewModel, Action::keepBoth()), Event::keepBothAlertTap()));
    bind(always(answers(viewModel, Action::save()), Event::saveAlertTap()));
    bind(viewModel.videoSaved().map([](const CompressionVideoAnalyticResult& result) { return Event::videoSaved(result); }));
}

// Overload for the newer result screen, selected by the view model's type. The buttons come as one
// stream of Tap values instead of one observable per button, and the delete modal's answers are
// among them.
void AnalyticsService::bindCompressionResultAnalytics(const NewCompressionResultAnalyticsPresentable& viewModel) {
    using Event = NewCompressionResultEvent;
    using Tap = NewCompressionResultAnalyticsPresentable::Tap;
    bind(always(viewModel.viewObservable(), Event::view()));
    bind(viewModel.taps().map([](Tap tap) {
        switch (tap) {
        case Tap::back: return Event::back();
        case Tap::play: return Event::play();
        case Tap::replace: return Event::replace();
        case Tap::keepBoth: return Event::keepBoth();
        case Tap::discard: return Event::discard();
        case Tap::cancelDiscard: return Event::cancelDiscard();
        case Tap::deleteConfirmed: return Event::deleteConfirmed();
        case Tap::deleteCancel: return Event::deleteCancel();
        }
        // Reached only by a value outside the listed taps. The lambda needs a return on this path
        // too, and every return must have the type Event for its result type to be deduced.
        return Event::back();
    }));
    bind(always(viewModel.deleteModalViews(), Event::deleteModalView()));
    bind(viewModel.videoSaved().map([](const CompressionVideoAnalyticResult& result) { return Event::videoSaved(result); }));
}

}  // namespace vevizor
