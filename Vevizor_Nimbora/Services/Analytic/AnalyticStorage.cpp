/*
 * Implements the part of DefaultStorage that keeps attribution values and a few launch and survey
 * flags in user defaults. The named properties of AnalyticStorage arrive here as key strings,
 * which are checked against the text or flag list before the defaults are touched. The remaining
 * settings use fixed keys and skip that check.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticStorage.hpp"

#include <algorithm>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/EncodedUserDefaults.hpp"

namespace vevizor {

namespace {

// A linear search, cheap for lists this short. Text and flag keys are checked separately, so
// asking for is_scapi as a text stops the app just as a misspelt key does.
void requireKey(const std::vector<std::string>& keys, const std::string& key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        foundation::fatalError("Not an attribution key: " + key);
    }
}

// A flag that is absent, or stored as anything but a Boolean, reads `fallback`.
bool storedBool(const foundation::UserDefaults& defaults, const std::string& key, bool fallback) {
    // The object itself is fetched because boolForKey reads an absent key as false, which would
    // hide a fallback of true.
    auto value = defaults.objectForKey(key);
    if (!value) return fallback;
    return value->boolValue().value_or(fallback);
}

}  // namespace

const std::vector<std::string>& AnalyticStorage::textKeys() {
    // Each entry must equal the name given to VEVIZOR_ANALYTIC_TEXT in the header, since the
    // accessors pass that name as the key. A property added there but not here compiles and then
    // stops the app on first use.
    static const std::vector<std::string> keys = {
        "utm_campaign", "utm_campaign_id", "utm_ad_id", "utm_placement_type", "utm_source", "utm_medium", "ttclid",
        "utmID", "utmTerm", "utmContent", "domain", "scapi_screen_name", "ScCid", "customer_user_id",
        "attributed_install", "ad_id", "adset_id", "campaign_id", "ad_name", "adset_name", "campaign_name",
        "placement", "site_source_name"};
    return keys;
}

const std::vector<std::string>& AnalyticStorage::flagKeys() {
    // The same pairing holds with the VEVIZOR_ANALYTIC_FLAG properties.
    static const std::vector<std::string> keys = {"isTikTokCapi", "is_scapi", "is_snapchat_capi"};
    return keys;
}

std::optional<std::string> DefaultStorage::analyticText(const std::string& key) const {
    requireKey(textKeys(), key);
    return defaults_->stringForKey(key);
}

void DefaultStorage::setAnalyticText(const std::string& key, const std::string& value) {
    requireKey(textKeys(), key);
    defaults_->set(foundation::Value(value), key);
}

bool DefaultStorage::analyticFlag(const std::string& key) const {
    requireKey(flagKeys(), key);
    return defaults_->boolForKey(key);
}

void DefaultStorage::setAnalyticFlag(const std::string& key, bool value) {
    requireKey(flagKeys(), key);
    defaults_->set(foundation::Value(value), key);
}

void DefaultStorage::setCapi(const Capi& capi) { setEncodedValue(*defaults_, capi, "capi"); }

// Reads true until setIsFirstLaunch(false) has been stored, so a fresh installation counts as a
// first launch without anything being written beforehand.
bool DefaultStorage::isFirstLaunch() const { return storedBool(*defaults_, "isFirstLaunch", true); }
void DefaultStorage::setIsFirstLaunch(bool value) { defaults_->set(foundation::Value(value), "isFirstLaunch"); }
bool DefaultStorage::isUserAddedSiri() const { return defaults_->boolForKey("isUserAddedSiri"); }
void DefaultStorage::setIsUserAddedSiri(bool value) { defaults_->set(foundation::Value(value), "isUserAddedSiri"); }
bool DefaultStorage::attributedInstallIsSent() const { return defaults_->boolForKey("attributedInstallIsSent"); }
void DefaultStorage::setAttributedInstallIsSent(bool value) {
    defaults_->set(foundation::Value(value), "attributedInstallIsSent");
}

// Keeps "never rated" apart from session 0: an absent key, or a value that does not read as an
// integer, gives no number.
std::optional<int64_t> DefaultStorage::ratedSessionNumber() const {
    auto value = defaults_->objectForKey("ratedSessionNumber");
    return value ? value->int64Value() : std::nullopt;
}

void DefaultStorage::setRatedSessionNumber(std::optional<int64_t> value) {
    if (value) {
        defaults_->set(foundation::Value(*value), "ratedSessionNumber");
    } else {
        // Removing the key makes the getter return no number again; storing 0 would read as a real
        // session.
        defaults_->removeObject("ratedSessionNumber");
    }
}

bool DefaultStorage::isLikeDislikeSurveyViewShown() const { return defaults_->boolForKey("isLikeDislikeSurveyViewShown"); }
void DefaultStorage::setIsLikeDislikeSurveyViewShown(bool value) {
    defaults_->set(foundation::Value(value), "isLikeDislikeSurveyViewShown");
}
bool DefaultStorage::isUserEnjoyVezozAdurudir() const { return defaults_->boolForKey("isUserEnjoyVezozAdurudir"); }
void DefaultStorage::setIsUserEnjoyVezozAdurudir(bool value) {
    defaults_->set(foundation::Value(value), "isUserEnjoyVezozAdurudir");
}

}  // namespace vevizor
