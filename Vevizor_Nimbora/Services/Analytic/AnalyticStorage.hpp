#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Services/Analytic/Capi.hpp"

namespace vevizor {

// The attribution values kept in the standard user defaults, one key each, spelled as stored (a few in
// camel case beside the snake-case others). Texts are stored as string objects, flags as Booleans; a
// key never written reads as no text, or false.
class AnalyticStorage {
public:
    virtual ~AnalyticStorage() = default;

    // "utm_campaign", "utm_campaign_id", ... "site_source_name": every text key.
    static const std::vector<std::string>& textKeys();
    // "isTikTokCapi", "is_scapi", "is_snapchat_capi".
    static const std::vector<std::string>& flagKeys();

    // Stops the app for a key that is not one of the lists above: a programming error.
    virtual std::optional<std::string> analyticText(const std::string& key) const = 0;
    virtual void setAnalyticText(const std::string& key, const std::string& value) = 0;
    virtual bool analyticFlag(const std::string& key) const = 0;
    virtual void setAnalyticFlag(const std::string& key, bool value) = 0;
    // Stores the ad-click record under "capi" as JSON text; a record that does not encode changes nothing.
    virtual void setCapi(const Capi& capi) = 0;

    // The Snapchat-campaign screen name the onboarding choice reads.
    std::optional<std::string> scapi_screen_name() const { return analyticText("scapi_screen_name"); }
};

}  // namespace vevizor
