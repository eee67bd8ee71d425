/*
 * Turns the home screen's showings and taps into analytics events. One stream sends the view event
 * for each showing; the other maps a tap to its event.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Flows/Main/MainAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewMainEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindMainAnalytics(const MainAnalyticsPresentable& viewModel) {
    using Tap = MainAnalyticsPresentable::Tap;
    bind(always(viewModel.viewObservable(), NewMainEvent::view()));
    bind(viewModel.tapObservable().compactMap([](const Tap& tap) -> std::optional<NewMainEvent> {
        switch (tap) {
        case Tap::similarPhotos: return NewMainEvent::similarTap();
        case Tap::organizeVideos: return NewMainEvent::organizeVideosTap();
        case Tap::livePhotos: return NewMainEvent::livePhotosTap();
        case Tap::screenshots: return NewMainEvent::screenshotsTap();
        case Tap::manageContacts: return NewMainEvent::contactsTap();
        case Tap::openSettings: return NewMainEvent::gallerySettingsTap();
        // Cross-selling and both reminder answers end here. compactMap drops the empty result, so
        // they send nothing through this binding, and a newly added tap stays silent until it gets
        // a case above.
        default: return std::nullopt;
        }
    }));
}

}  // namespace vevizor
