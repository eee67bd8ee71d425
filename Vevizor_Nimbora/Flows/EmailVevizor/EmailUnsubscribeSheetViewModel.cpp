/*
 * Sets up the state both sheets start from.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailUnsubscribeSheetViewModel.hpp"

namespace vevizor {

// Reads through the member storage_, because the parameter has been moved from by then. storage
// must not be null, and storage_ must stay declared before settings_.
EmailUnsubscribeSheetViewModel::EmailUnsubscribeSheetViewModel(std::shared_ptr<EmailVevizorStorage> storage,
                                                               std::shared_ptr<AnalyticsServiceProtocol> analytics)
    : storage_(std::move(storage)), analytics_(std::move(analytics)), settings_(storage_->emailUnsubscribeSettings()) {}

}  // namespace vevizor
