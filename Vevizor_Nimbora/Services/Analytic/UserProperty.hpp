#pragma once

#include <string>

namespace vevizor {

// The names of the product-analytics user properties. Each case's text is what the services see.
enum class UserProperty {
    install_date, compression_count, deleted_photos_count, deleted_videos_count, times_count, session_number,
    appstore_country, push_status, idfa_status, system_theme, ab_test, email_unsubscribed_count, move_to_trash,
    no_confirmation,
    // Written from attribution data.
    ad_campaign, is_fb_capi, fbp, fbc, utm_source, utm_campaign, utm_medium, is_tiktok_capi, utm_id, utm_term,
    utm_content, ttclid, domain, utm_campaign_id, utm_ad_id, utm_placement_type, scapi_screen_name, is_scapi, ScCid,
    is_snapchat_capi, customer_user_id, attributed_install, ad_id, adset_id, campaign_id, ad_name, adset_name,
    campaign_name, placement, site_source_name, utm_agid, keyword, matchtype, creatid, extid, targetid, device, devmod,
    adpos
};
using AnalyticsUserProperty = UserProperty;

const std::string& userPropertyName(UserProperty property);

}  // namespace vevizor
