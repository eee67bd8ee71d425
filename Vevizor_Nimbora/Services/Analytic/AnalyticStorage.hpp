#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Services/Analytic/Capi.hpp"

namespace vevizor {

// The attribution values kept in the standard user defaults, one key each, spelled as stored (a few in
// camel case beside the snake-case others), each a property named after its key; a setter is "set"
// and the key with its first letter in upper case. Texts are stored as string objects, flags as
// Booleans; a key never written reads as no text, or false.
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

    // One read-write property per key, named after it.
#define VEVIZOR_ANALYTIC_TEXT(key, Key)                                           \
    std::optional<std::string> key() const { return analyticText(#key); }         \
    void set##Key(const std::string& value) { setAnalyticText(#key, value); }
#define VEVIZOR_ANALYTIC_FLAG(key, Key)                                           \
    bool key() const { return analyticFlag(#key); }                               \
    void set##Key(bool value) { setAnalyticFlag(#key, value); }
    VEVIZOR_ANALYTIC_TEXT(utm_campaign, Utm_campaign)
    VEVIZOR_ANALYTIC_TEXT(utm_campaign_id, Utm_campaign_id)
    VEVIZOR_ANALYTIC_TEXT(utm_ad_id, Utm_ad_id)
    VEVIZOR_ANALYTIC_TEXT(utm_placement_type, Utm_placement_type)
    VEVIZOR_ANALYTIC_TEXT(utm_source, Utm_source)
    VEVIZOR_ANALYTIC_TEXT(utm_medium, Utm_medium)
    VEVIZOR_ANALYTIC_FLAG(isTikTokCapi, IsTikTokCapi)
    VEVIZOR_ANALYTIC_TEXT(ttclid, Ttclid)
    VEVIZOR_ANALYTIC_TEXT(utmID, UtmID)
    VEVIZOR_ANALYTIC_TEXT(utmTerm, UtmTerm)
    VEVIZOR_ANALYTIC_TEXT(utmContent, UtmContent)
    VEVIZOR_ANALYTIC_TEXT(domain, Domain)
    VEVIZOR_ANALYTIC_TEXT(scapi_screen_name, Scapi_screen_name)
    VEVIZOR_ANALYTIC_FLAG(is_scapi, Is_scapi)
    VEVIZOR_ANALYTIC_TEXT(ScCid, ScCid)
    VEVIZOR_ANALYTIC_FLAG(is_snapchat_capi, Is_snapchat_capi)
    VEVIZOR_ANALYTIC_TEXT(customer_user_id, Customer_user_id)
    VEVIZOR_ANALYTIC_TEXT(attributed_install, Attributed_install)
    VEVIZOR_ANALYTIC_TEXT(ad_id, Ad_id)
    VEVIZOR_ANALYTIC_TEXT(adset_id, Adset_id)
    VEVIZOR_ANALYTIC_TEXT(campaign_id, Campaign_id)
    VEVIZOR_ANALYTIC_TEXT(ad_name, Ad_name)
    VEVIZOR_ANALYTIC_TEXT(adset_name, Adset_name)
    VEVIZOR_ANALYTIC_TEXT(campaign_name, Campaign_name)
    VEVIZOR_ANALYTIC_TEXT(placement, Placement)
    VEVIZOR_ANALYTIC_TEXT(site_source_name, Site_source_name)
#undef VEVIZOR_ANALYTIC_TEXT
#undef VEVIZOR_ANALYTIC_FLAG
};

}  // namespace vevizor
