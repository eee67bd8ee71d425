/*
 * Builds the error alert's parameters from the three texts stored in the event.
 */
#include "Vevizor_Nimbora/Services/Analytic/DefaultErrorAlertEvent.hpp"

namespace vevizor {

AnalyticsParameters DefaultErrorAlertEvent::parameters() const {
    return {{"screen_name", screenTitle_}, {"errorType", errorType_}, {"errorTitle", errorTitle_}};
}

}  // namespace vevizor
