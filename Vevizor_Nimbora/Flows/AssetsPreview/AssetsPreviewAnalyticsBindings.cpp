/*
 * Wires the preview's streams from inside the service: the view and back events are built once and
 * repeated for each signal, while the thumbnail event is built from each tap's section text.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Flows/AssetsPreview/AssetsPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AssetsPreviewEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindAssetsPreviewAnalytics(const AssetsPreviewViewModel& viewModel) {
    bind(always(viewModel.viewObservable(), AssetsPreviewEvent::view()));
    bind(always(viewModel.backObservable(), AssetsPreviewEvent::backTap()));
    bind(viewModel.cellTapPhotoType().map([](const std::string& type) { return AssetsPreviewEvent::cellTap(type); }));
}

}  // namespace vevizor
