/*
 * Turns the deletion result screen's streams into analytics events: viewing it reports the event
 * given by the caller, while the taps report fixed ones.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/DeletedAssetsEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindDeletedAssetsAnalytics(const DeletedAssetsViewModel& viewModel, const DeletedAssetsEvent& shown) {
    bind(always(viewModel.viewObservable(), shown));
    bind(always(viewModel.input.gotIt.asObservable(), DeletedAssetsEvent::gotit()));
    bind(always(viewModel.input.howToEmpty.asObservable(), DeletedAssetsEvent::howToEmpty()));
    // These last two belong to the how-to-empty sheet: showHowToEmpty() sends the first on each
    // opening, the sheet's Close button the second.
    bind(always(viewModel.input.howToEmptyScreenView.asObservable(), HowToEmptyEvent(HowToEmptyEvent::Case::view)));
    bind(always(viewModel.input.close.asObservable(), HowToEmptyEvent(HowToEmptyEvent::Case::close)));
}

}  // namespace vevizor
