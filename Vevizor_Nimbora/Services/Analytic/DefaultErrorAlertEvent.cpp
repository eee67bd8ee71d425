#include "Vevizor_Nimbora/Services/Analytic/DefaultErrorAlertEvent.hpp"

AnalyticsParameters DefaultErrorAlertEvent::parameters() const {
    return {{"screen_name", screenTitle_}, {"errorType", errorType_}, {"errorTitle", errorTitle_}};
}
