/*
 * Feeds three streams of the preview's view model to the analytics service, each mapped to its
 * event first.
 */
#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewAnalytics.hpp"

#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AssetsPreviewEvent.hpp"

namespace vevizor {

void bindAssetsPreviewAnalytics(const AssetsPreviewViewModel& viewModel, AnalyticsService& analyticsService) {
    analyticsService.bind(viewModel.viewObservable().map([](const rx::Unit&) { return AssetsPreviewEvent::view(); }));
    analyticsService.bind(viewModel.backObservable().map([](const rx::Unit&) { return AssetsPreviewEvent::backTap(); }));
    // Built per tap, since the event carries the tapped tile's section text; a tap outside the
    // list yields no event.
    analyticsService.bind(viewModel.cellTapPhotoType().map([](const std::string& type) { return AssetsPreviewEvent::cellTap(type); }));
}

}  // namespace vevizor
