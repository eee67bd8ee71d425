/*
 * Drives AnalyticsService with install-attribution callbacks and checks every place the data ends
 * up: user properties and events recorded in ServiceLog, values kept in DefaultStorage, captured
 * debug lines and the backend update. The fixture supplies a test device, a service and helpers
 * that turn the recorded calls into plain strings. ServiceLog and the update resolver are shared
 * by the whole process, so the fixture clears the one before a test and removes the other after
 * it. A test that delivers data several times has to allow for what earlier deliveries left in
 * storage.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {
namespace {

using foundation::Value;
using sdk::ServiceLog;

class AttributionTests : public ::testing::Test {
protected:
    // The members are built before this body runs, so the clear also drops anything logged while
    // the device and the service were being created.
    AttributionTests() { ServiceLog::shared().clear(); }
    // The resolver is static and would otherwise carry over into the next test, along with the
    // references its lambda captured.
    ~AttributionTests() override { AnalyticsService::setCapiUpdateResolver(nullptr); }

    // "property=value" of every user property set, in order.
    static std::vector<std::string> propertiesSet() {
        std::vector<std::string> sets;
        for (const auto& call : ServiceLog::shared().calls("amplitude")) {
            if (call.call != "identify") continue;
            for (const auto& op : call.arguments["operations"]) {
                // dump() writes the value as JSON, which keeps the type visible: the text true
                // becomes is_fb_capi="true" with quotes, while a boolean gives is_scapi=true
                // without them.
                sets.push_back(op["property"].get<std::string>() + "=" + op["value"].dump());
            }
        }
        return sets;
    }
    // Names come from the Firebase calls alone, in the order they were logged, so an event is
    // counted once even when Amplitude records it too.
    static std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& call : ServiceLog::shared().calls("firebaseAnalytics")) {
            names.push_back(call.arguments["name"].get<std::string>());
        }
        return names;
    }

    std::shared_ptr<DefaultStorage> storage() const { return DefaultStorage::shared(); }
    // The optional keeps a key that was never stored (nullopt) apart from one stored as empty
    // text.
    std::optional<std::string> stored(const std::string& key) const { return storage()->defaults()->stringForKey(key); }

    // Declared ahead of service, so the device exists before the service is made and is destroyed
    // after it.
    device::TestDevice device;
    std::shared_ptr<AnalyticsService> service = AnalyticsService::make();
};

TEST_F(AttributionTests, ConversionDataBecomeUserPropertiesAndStoredValuesInTheirOrder) {
    // Covers the rows in one delivery. Three kinds of value matter here: escaped text such as
    // "sale%20now", a media source containing FB_CAPI in mixed case, and clicks, a number that
    // must reach the event unchanged.
    const sdk::Parameters data = {
        {"campaign", "summer"}, {"fbp", "fb.1.1"}, {"fbc", "fb.1.c"}, {"userAgent", "Agent%2F1"},
        {"utm_campaign", "sale%20now"}, {"utm_source", "news"}, {"utm_medium", "mail"}, {"ttclid", "tt1"},
        {"utm_id", "7"}, {"utm_term", "term"}, {"utm_content", "content"}, {"domain", "example.test"},
        {"utm_campaign_id", "c1"}, {"utm_ad_id", "a1"}, {"utm_placement_type", "feed"}, {"ad_id", "ad"},
        {"adset_id", "set"}, {"campaign_id", "cid"}, {"ad_name", "Ad%20One"}, {"adset_name", "Set"},
        {"campaign_name", "Camp"}, {"placement", "top"}, {"site_source_name", "site"}, {"media_source", "Net_FB_CAPI"},
        {"adgroupid", "g"}, {"keyword", "k"}, {"matchtype", "m"}, {"creative", "cr"}, {"extensionid", "e"},
        {"targetid", "t"}, {"device", "d"}, {"devicemodel", "dm"}, {"adposition", "p"},
        {"scapi_screen_name", "sc_screen"}, {"ScCid", "sc1"}, {"customer_user_id", "cu"},
        {"attributed_install", "yes"}, {"clicks", 4}};
    foundation::LogCapture debug;
    service->onConversionDataSuccess(data);

    // The whole vector is compared, so order and repeats count. is_fb_capi appears twice because
    // fbp and the media source each cause it. Several properties are renamed on the way, for
    // example adgroupid to utm_agid and devicemodel to devmod.
    EXPECT_EQ(propertiesSet(),
              (std::vector<std::string>{
                  R"(ad_campaign="summer")", R"(utm_campaign_id="c1")", R"(utm_ad_id="a1")",
                  R"(utm_placement_type="feed")", R"(utm_campaign="sale now")", R"(utm_source="news")",
                  R"(utm_medium="mail")", "is_tiktok_capi=true", R"(utm_id="7")", R"(utm_term="term")",
                  R"(utm_content="content")", R"(ttclid="tt1")", R"(ad_id="ad")", R"(adset_id="set")",
                  R"(campaign_id="cid")", R"(ad_name="Ad One")", R"(adset_name="Set")", R"(campaign_name="Camp")",
                  R"(placement="top")", R"(site_source_name="site")", R"(domain="example.test")", R"(utm_agid="g")",
                  R"(keyword="k")", R"(matchtype="m")", R"(creatid="cr")", R"(extid="e")", R"(targetid="t")",
                  R"(device="d")", R"(devmod="dm")", R"(adpos="p")", R"(fbc="fb.1.c")", R"(fbp="fb.1.1")",
                  R"(is_fb_capi="true")", R"(is_fb_capi="true")", R"(scapi_screen_name="sc_screen")", "is_scapi=true",
                  R"(ScCid="sc1")", "is_snapchat_capi=true", R"(customer_user_id="cu")",
                  R"(attributed_install="yes")"}));

    // Storage keys do not always equal property names: utm_id, utm_term and utm_content are stored
    // as utmID, utmTerm and utmContent. Escaped values are stored decoded, so "Ad%20One" is read
    // back as "Ad One".
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"utm_campaign_id", "c1"}, {"utm_ad_id", "a1"}, {"utm_placement_type", "feed"}, {"utm_campaign", "sale now"},
        {"utm_source", "news"}, {"utm_medium", "mail"}, {"utmID", "7"}, {"utmTerm", "term"}, {"utmContent", "content"},
        {"ttclid", "tt1"}, {"ad_id", "ad"}, {"adset_id", "set"}, {"campaign_id", "cid"}, {"ad_name", "Ad One"},
        {"adset_name", "Set"}, {"campaign_name", "Camp"}, {"placement", "top"}, {"site_source_name", "site"},
        {"domain", "example.test"}, {"scapi_screen_name", "sc_screen"}, {"ScCid", "sc1"}, {"customer_user_id", "cu"},
        {"attributed_install", "yes"}};
    for (const auto& [key, value] : texts) EXPECT_EQ(storage()->analyticText(key), value) << key;
    // All flags can be expected true because this delivery holds the TikTok, Facebook and Snapchat
    // values together.
    for (const auto& key : AnalyticStorage::flagKeys()) EXPECT_TRUE(storage()->analyticFlag(key)) << key;
    EXPECT_EQ(stored("campaign"), "summer");
    // The record holds fbp, fbc and the user agent in that order, with "Agent%2F1" decoded to
    // "Agent/1".
    EXPECT_EQ(storage()->capi(), (Capi{"fb.1.1", "fb.1.c", "Agent/1"}));

    EXPECT_EQ(events(), std::vector<std::string>{"attributed_install"});
    const auto sent = ServiceLog::shared().calls("firebaseAnalytics")[0].arguments["parameters"];
    EXPECT_EQ(sent["clicks"], 4) << "the event carries every value as it came";
    EXPECT_EQ(sent["ad_name"], "Ad%20One");
    EXPECT_TRUE(storage()->attributedInstallIsSent());

    EXPECT_TRUE(debug.contains("Install Data:\n {"));
    EXPECT_TRUE(debug.contains("UTM id found  - 7"));
    EXPECT_TRUE(debug.contains("Attributed Install found - yes"));
    EXPECT_FALSE(debug.contains("found - g")) << "the ad-group rows write no debug line";
}

TEST_F(AttributionTests, FallbacksAbsentValuesAndOrganicInstalls) {
    struct Case {
        const char* label;
        sdk::Parameters data;
        std::vector<std::pair<std::string, std::optional<std::string>>> storedTexts;
        std::optional<Capi> capi;
        std::vector<std::string> someProperties;  // each must be among the properties set
        std::vector<std::string> absentProperties;  // names that must not be set
    };
    // Each row delivers only the few values its label is about. "bad%zz" is not a valid percent
    // escape, so the source falls back to pid just as if it were missing. A missing fbc still
    // yields a record with empty text, whereas a missing fbp yields no record at all.
    const std::vector<Case> cases = {
        {"organic", {}, {{"campaign", "organic"}, {"utm_source", std::nullopt}}, std::nullopt,
         {R"(ad_campaign="organic")", "is_tiktok_capi=false", "is_scapi=false", "is_snapchat_capi=false"},
         {"fbp", "fbc", "is_fb_capi"}},
        {"pid for a missing source", {{"pid", "partner"}}, {{"utm_source", "partner"}}, std::nullopt,
         {R"(utm_source="partner")"}, {}},
        {"pid for a badly escaped source", {{"utm_source", "bad%zz"}, {"pid", "partner"}}, {{"utm_source", "partner"}},
         std::nullopt, {R"(utm_source="partner")"}, {}},
        {"the raw fallbacks of the names", {{"af_ad", "A"}, {"af_adset", "S"}, {"c", "C"}},
         {{"ad_name", "A"}, {"adset_name", "S"}, {"campaign_name", "C"}}, std::nullopt, {R"(campaign_name="C")"}, {}},
        {"af_sub2 for a missing click id", {{"fbp", "fb.2"}, {"af_sub2", "sub"}}, {}, Capi{"fb.2", "sub", ""},
         {R"(fbc="sub")", R"(fbp="fb.2")", R"(is_fb_capi="true")"}, {}},
        {"no click id at all", {{"fbp", "fb.3"}}, {}, Capi{"fb.3", "", ""}, {R"(fbc="")"}, {}},
        {"no browser id: no record", {{"fbc", "fb.c"}}, {}, std::nullopt, {}, {"fbp", "fbc", "is_fb_capi"}},
        {"a media source in any case", {{"media_source", "x_Fb_CaPi"}}, {}, std::nullopt, {R"(is_fb_capi="true")"}, {}},
        {"values that are not text count as absent", {{"campaign", 5}, {"utm_source", true}, {"fbp", 1}},
         {{"campaign", "organic"}, {"utm_source", std::nullopt}}, std::nullopt, {R"(ad_campaign="organic")"},
         {"fbp", "utm_source"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Gives each row empty storage. The row without a browser id expects no record although
        // the row before it stored one, so sharing a device between rows would break it.
        device::TestDevice fresh;
        ServiceLog::shared().clear();
        service->onConversionDataSuccess(c.data);
        for (const auto& [key, value] : c.storedTexts) EXPECT_EQ(stored(key), value) << key;
        EXPECT_EQ(storage()->capi(), c.capi);
        const auto sets = propertiesSet();
        for (const auto& property : c.someProperties) {
            EXPECT_NE(std::find(sets.begin(), sets.end(), property), sets.end()) << property;
        }
        for (const auto& name : c.absentProperties) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test; the added "=" stops a name from matching a longer one that
            // begins the same way.
            for (const auto& set : sets) EXPECT_NE(set.rfind(name + "=", 0), 0u) << set;
        }
        // A campaign that is missing or not text counts as organic, and then no install event is
        // logged or marked as sent. The count check comes first so that at() is not called for a
        // missing key.
        if (!c.data.count("campaign") || !c.data.at("campaign").stringValue()) {
            EXPECT_TRUE(events().empty());
            EXPECT_FALSE(storage()->attributedInstallIsSent());
        }
    }
}

TEST_F(AttributionTests, AttributedInstallIsLoggedOncePerInstallationAndAbsentValuesClearNothing) {
    service->onConversionDataSuccess({{"campaign", "spring"}, {"ttclid", "t"}, {"utm_medium", "mail"}});
    // The second delivery lacks ttclid and utm_medium. Their stored texts survive and the campaign
    // is replaced, but the TikTok flag is worked out again and turns false.
    service->onConversionDataSuccess({{"campaign", "autumn"}});
    EXPECT_EQ(events(), std::vector<std::string>{"attributed_install"});
    EXPECT_EQ(stored("campaign"), "autumn");
    EXPECT_EQ(storage()->analyticText("utm_medium"), "mail") << "an absent value leaves the stored one";
    EXPECT_EQ(storage()->analyticText("ttclid"), "t");
    EXPECT_FALSE(storage()->analyticFlag("isTikTokCapi")) << "the flag rows apply on every delivery";
}

TEST_F(AttributionTests, TheAdClickRecordGoesToTheBackendOnlyWithABearerToken) {
    int updates = 0;
    // The resolver returns the update as a callable, and the counter rises only when that callable
    // is run, so updates counts real requests and not lookups.
    AnalyticsService::setCapiUpdateResolver([&] {
        return AnalyticsService::CapiUpdate([&] {
            ++updates;
            return rx::Observable<rx::Unit>::just(rx::Unit{});
        });
    });
    foundation::LogCapture debug;
    service->onConversionDataSuccess({{"fbp", "fb.1"}});
    EXPECT_EQ(updates, 0);

    storage()->setApiJwtToken(std::string("header.claims.signature"));
    // The same data is delivered again with a token in storage, so the token alone accounts for
    // the count going from 0 to 1.
    service->onConversionDataSuccess({{"fbp", "fb.1"}});
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(debug.contains("User Updated with CAPI -> next"));
    EXPECT_FALSE(debug.contains("header.claims.signature"));
}

TEST_F(AttributionTests, FailureCallbacksOnlyWriteDebugLinesAndAppOpenAttributionIsLoggedAsText) {
    foundation::LogCapture debug;
    service->onConversionDataFail(foundation::Error("offline"));
    service->onAppOpenAttributionFailure(foundation::Error("no link"));
    EXPECT_TRUE(debug.contains("onConversionDataRequestFailure: offline"));
    EXPECT_TRUE(debug.contains("onAppOpenAttributionFailure: no link"));
    EXPECT_TRUE(events().empty());

    // Amplitude receives the number 1 as the text "1" here, unlike the install event above, whose
    // Firebase parameters keep clicks as a number.
    service->onAppOpenAttribution({{"link", "https://x.test"}, {"clicks", 1}});
    EXPECT_EQ(events(), std::vector<std::string>{"appsFlyer_on_app_open_attribution"});
    EXPECT_EQ(ServiceLog::shared().calls("amplitude").back().arguments["eventProperties"]["clicks"], "1");
}

}  // namespace
}  // namespace vevizor
