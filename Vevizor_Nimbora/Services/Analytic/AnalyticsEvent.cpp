#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

#include <map>

#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Platform/Services/FacebookSDK.hpp"
#include "Platform/Services/Firebase.hpp"

namespace vevizor {

void logAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) {
    // The social network's SDK wants its own parameter-name type; every key is kept as it is.
    std::map<sdk::AppEventParameterName, foundation::Value> facebookParameters;
    for (const auto& [key, value] : parameters) facebookParameters.emplace(sdk::AppEventParameterName(key), value);

    sdk::FirebaseAnalytics::logEvent(name, parameters);
    sdk::AppsFlyer::shared()->logEvent(name, parameters);
    sdk::FacebookSDK::shared()->logEvent(name, facebookParameters);
    sdk::Amplitude::instance()->logEvent(name, parameters);
}

}  // namespace vevizor
