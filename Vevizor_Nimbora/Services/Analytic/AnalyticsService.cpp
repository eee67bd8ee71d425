/*
 * Connects the app to its analytics and attribution SDKs. application sets them up at launch,
 * handleAuthorizedUser attaches the user's id and logs the first launch, and
 * onConversionDataSuccess turns install attribution into user properties, stored values and
 * sometimes a CAPI upload. The bind methods map view-model streams to logged events whose
 * subscriptions end with a dispose bag. DefaultStorage carries the state between these steps: its
 * isFirstLaunch flag decides whether application or handleAuthorizedUser logs app_launch.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/FacebookSDK.hpp"
#include "Platform/Services/Firebase.hpp"
#include "Platform/Services/StoreKit.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AppsFlyerEvent.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

namespace {

// Guards the resolver below, which setCapiUpdateResolver writes and uploadCapi reads.
std::mutex resolverMutex;
std::function<AnalyticsService::CapiUpdate()>& capiUpdateResolver() {
    static std::function<AnalyticsService::CapiUpdate()> resolver;
    return resolver;
}

void send(const sdk::Identify& identify) { sdk::Amplitude::instance()->identify(identify); }

int64_t currentSession() { return DefaultStorage::shared()->defaults()->integerForKey("currentSession"); }

// The two readings of a conversion-data key: only text values count.
struct ConversionData {
    // A reference, so the dictionary must outlive this reader; onConversionDataSuccess uses it
    // only within its own call.
    const sdk::Parameters& data;

    std::optional<std::string> raw(const std::string& key) const {
        auto it = data.find(key);
        if (it == data.end()) return std::nullopt;
        if (const auto* text = it->second.stringValue()) return *text;
        return std::nullopt;
    }
    // Percent escapes decoded; an invalid escape counts as absent.
    std::optional<std::string> decoded(const std::string& key) const {
        auto text = raw(key);
        return text ? foundation::removingPercentEncoding(*text) : std::nullopt;
    }
};

// One row of a write table: a value, the user property it sets, the stored property (none: user
// property only) and the debug label (none: no line). Flag rows always apply; text rows only with a value.
struct Row {
    using TextSetter = void (AnalyticStorage::*)(const std::string&);
    using FlagSetter = void (AnalyticStorage::*)(bool);
    UserProperty property;
    TextSetter store;
    const char* label;
    std::optional<std::string> text;
    // When set, even to false, the row is a flag row and write ignores text, store and label.
    std::optional<bool> flag = std::nullopt;
    FlagSetter storeFlag = nullptr;
};

void write(AnalyticsService& service, AnalyticStorage& storage, const Row& row) {
    // A false flag is written too, so data without ttclid resets isTikTokCapi to false. A missing
    // text writes nothing, so the ttclid stored earlier stays.
    if (row.flag) {
        service.setUserProperty(row.property, *row.flag);
        if (row.storeFlag) (storage.*row.storeFlag)(*row.flag);
        return;
    }
    if (!row.text) return;
    service.setUserProperty(row.property, *row.text);
    if (row.store) (storage.*row.store)(*row.text);
    if (row.label) foundation::debugPrint(std::string(row.label) + *row.text);
}

std::string lowercased(std::string text) {
    // Taking the byte as unsigned char keeps tolower defined for bytes above 127, which a signed
    // char would pass as negative numbers.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void AnalyticsService::setCapiUpdateResolver(std::function<CapiUpdate()> resolver) {
    std::lock_guard lock(resolverMutex);
    // Storing an empty function brings back the default, because uploadCapi tests the resolver
    // before calling it.
    capiUpdateResolver() = std::move(resolver);
}

void AnalyticsService::application(const std::shared_ptr<foundation::Object>& application,
                                   const foundation::Value::Dictionary& launchOptions) {
    const auto settings = net::BuildSettings::shared();
    using Key = SettingKey;

    // Firebase, AppsFlyer and Amplitude are set up before the app_launch line below, since
    // logAnalyticsEvent sends to all of them.
    sdk::Firebase::configure();
    sdk::Firebase::setLoggerLevel(3);

    const auto attribution = sdk::AppsFlyer::shared();
    attribution->setAppleAppID(settings->require(Key::attributionAppID));
    attribution->setAppsFlyerDevKey(settings->require(Key::attributionDevKey));
    attribution->setCurrencyCode("USD");
    // Passed as a weak reference, so the shared SDK object does not keep this service alive.
    attribution->setDelegate(weakAs<AnalyticsService>());
    attribution->waitForTrackingAuthorization(60);

    const auto amplitude = sdk::Amplitude::instance();
    amplitude->setTrackingSessionEvents(true);
    amplitude->initializeApiKey(settings->require(Key::productAnalyticsAPIKey));
    amplitude->setServerUrl(settings->require(Key::productAnalyticsServerURL));

    // On a first launch the identity step logs the launch once the backend user exists.
    if (!DefaultStorage::shared()->isFirstLaunch()) logAnalyticsEvent("app_launch", {});

    send(sdk::Identify().set(userPropertyName(UserProperty::session_number), currentSession()));

    sdk::FacebookSDK::shared()->didFinishLaunching(application, launchOptions);
}

void AnalyticsService::setUserIdentity(const AuthorizationUserInfo& user) {
    // The id is set before the properties are sent, so that Amplitude files them under this user.
    sdk::Amplitude::instance()->setUserId(user.id);
    sdk::AppsFlyer::shared()->setCustomerUserID(user.id);

    // The properties are gathered in one Identify and leave in a single call. setOnce keeps the
    // first install date Amplitude received, so signing in again does not move it.
    sdk::Identify identify;
    identify.setOnce(userPropertyName(UserProperty::install_date),
                     AuthorizationUserInfo::dayFormatter().string(user.formattedDate()));
    identify.set(userPropertyName(UserProperty::compression_count), 0);
    identify.set(userPropertyName(UserProperty::session_number), currentSession());
    // There may be no storefront; the country is then left out and any earlier value stands.
    if (auto storefront = sdk::PaymentQueue::defaultQueue().storefront()) {
        identify.set(userPropertyName(UserProperty::appstore_country), storefront->countryCode);
    }
    send(identify);

    sdk::Crashlytics::crashlytics().setUserID(user.id);
}

// The identity is set at every authorization, the launch events only on the first. On a first run
// application logs nothing and this logs first_launch, then app_launch; on the next run
// application logs app_launch and this returns early.
void AnalyticsService::handleAuthorizedUser(const AuthorizationUserInfo& user) {
    setUserIdentity(user);
    const auto storage = DefaultStorage::shared();
    if (!storage->isFirstLaunch()) return;
    logAnalyticsEvent("first_launch", {});
    // Cleared in the defaults, so a later authorization in this run or any other stops at the
    // check above.
    storage->setIsFirstLaunch(false);
    logAnalyticsEvent("app_launch", {});
    storage->defaults()->set(foundation::Value(true), "isForNewUser");
}

void AnalyticsService::setUserProperty(UserProperty property, const foundation::Value& value) {
    send(sdk::Identify().set(userPropertyName(property), value));
}

void AnalyticsService::incrementUserProperty(UserProperty property) {
    // Sends a change of 1 rather than a total, so Amplitude does the adding and no count has to be
    // kept here.
    send(sdk::Identify().add(userPropertyName(property), 1));
}

// Works in three stages: settle the campaign, read the remaining values with their fallbacks, then
// write them row by row with the CAPI record in between. It may run on many launches, so whatever
// must happen once is guarded by a stored flag.
void AnalyticsService::onConversionDataSuccess(const sdk::Parameters& conversionData) {
    const ConversionData d{conversionData};
    const auto storage = DefaultStorage::shared();
    foundation::debugPrint("Install Data:\n " + foundation::Value(conversionData).description());

    if (auto campaign = d.raw("campaign")) {
        setUserProperty(UserProperty::ad_campaign, *campaign);
        storage->defaults()->set(foundation::Value(*campaign), "campaign");
        // Stored across launches, so attributed_install is logged once per installation even when
        // the same campaign is reported again.
        if (!storage->attributedInstallIsSent()) {
            logAnalyticsEvent("attributed_install", conversionData);
            storage->setAttributedInstallIsSent(true);
        }
    } else {
        // No campaign, or one that is not text, counts as organic and replaces a campaign stored
        // earlier.
        setUserProperty(UserProperty::ad_campaign, "organic");
        storage->defaults()->set(foundation::Value("organic"), "campaign");
    }

    // Every value is read before any is written.
    const auto fbp = d.raw("fbp");
    // af_sub2 is the fallback for fbc. Both are taken raw, so percent escapes in them stay as they
    // came.
    const auto fbc = d.raw("fbc") ? d.raw("fbc") : d.raw("af_sub2");
    const auto userAgent = d.decoded("userAgent");
    // The fallback also covers a value that cannot be decoded: utm_source "spring%20sale" gives
    // "spring sale", while "bad%ZZ" decodes to nothing and pid is used instead, undecoded. The ad,
    // ad set and campaign names below follow the same pattern.
    const auto utmSource = d.decoded("utm_source") ? d.decoded("utm_source") : d.raw("pid");
    const auto tiktok = d.raw("ttclid");
    const auto adName = d.decoded("ad_name") ? d.decoded("ad_name") : d.raw("af_ad");
    const auto adsetName = d.decoded("adset_name") ? d.decoded("adset_name") : d.raw("af_adset");
    const auto campaignName = d.decoded("campaign_name") ? d.decoded("campaign_name") : d.raw("c");
    const auto mediaSource = d.decoded("media_source");
    const auto scapiScreenName = d.raw("scapi_screen_name");
    const auto scCid = d.raw("ScCid");

    using P = UserProperty;
    using S = AnalyticStorage;
    // The incoming key, the user property and the stored property can differ in spelling: utm_id
    // is stored through setUtmID, and adgroupid becomes the property utm_agid. Rows whose setter
    // is null reach Amplitude only. Fields are filled by position, so a flag row has to pass an
    // empty text before its flag.
    const Row first[] = {
        {P::utm_campaign_id, &S::setUtm_campaign_id, "UTM campaign id found - ", d.decoded("utm_campaign_id")},
        {P::utm_ad_id, &S::setUtm_ad_id, "UTM ad id found - ", d.decoded("utm_ad_id")},
        {P::utm_placement_type, &S::setUtm_placement_type, "UTM placement type found - ", d.decoded("utm_placement_type")},
        {P::utm_campaign, &S::setUtm_campaign, "UTM campaign found - ", d.decoded("utm_campaign")},
        {P::utm_source, &S::setUtm_source, "UTM source found - ", utmSource},
        {P::utm_medium, &S::setUtm_medium, "UTM medium found - ", d.decoded("utm_medium")},
        {P::is_tiktok_capi, nullptr, nullptr, std::nullopt, tiktok.has_value(), &S::setIsTikTokCapi},
        {P::utm_id, &S::setUtmID, "UTM id found  - ", d.decoded("utm_id")},
        {P::utm_term, &S::setUtmTerm, "UTM term found - ", d.decoded("utm_term")},
        {P::utm_content, &S::setUtmContent, "UTM content found - ", d.decoded("utm_content")},
        {P::ttclid, &S::setTtclid, "TTCLID found - ", tiktok},
        {P::ad_id, &S::setAd_id, "AD ID found - ", d.decoded("ad_id")},
        {P::adset_id, &S::setAdset_id, "Adset id found - ", d.decoded("adset_id")},
        {P::campaign_id, &S::setCampaign_id, "Campaign id found - ", d.decoded("campaign_id")},
        {P::ad_name, &S::setAd_name, "Ad name found - ", adName},
        {P::adset_name, &S::setAdset_name, "Adset name found - ", adsetName},
        {P::campaign_name, &S::setCampaign_name, "Campaign name found - ", campaignName},
        {P::placement, &S::setPlacement, "Placement found - ", d.decoded("placement")},
        {P::site_source_name, &S::setSite_source_name, "Site source name found - ", d.decoded("site_source_name")},
        {P::domain, &S::setDomain, "Domain found - ", d.decoded("domain")},
        {P::utm_agid, nullptr, nullptr, d.decoded("adgroupid")},
        {P::keyword, nullptr, nullptr, d.decoded("keyword")},
        {P::matchtype, nullptr, nullptr, d.decoded("matchtype")},
        {P::creatid, nullptr, nullptr, d.decoded("creative")},
        {P::extid, nullptr, nullptr, d.decoded("extensionid")},
        {P::targetid, nullptr, nullptr, d.decoded("targetid")},
        {P::device, nullptr, nullptr, d.decoded("device")},
        {P::devmod, nullptr, nullptr, d.decoded("devicemodel")},
        {P::adpos, nullptr, nullptr, d.decoded("adposition")},
    };
    for (const auto& row : first) write(*this, *storage, row);

    // fbp decides whether there is a record at all; an fbc without it is neither stored nor sent.
    // With fbp present, a missing fbc or user agent becomes an empty string.
    if (fbp) {
        storage->setCapi(Capi{*fbp, fbc.value_or(""), userAgent.value_or("")});
        setUserProperty(P::fbc, fbc.value_or(""));
        setUserProperty(P::fbp, *fbp);
        setUserProperty(P::is_fb_capi, "true");
        // Uploads only when an API token exists. The record is stored first because uploadCapi
        // carries no record itself.
        if (storage->apiJwtToken()) uploadCapi();
    }

    // A second way to set is_fb_capi, independent of fbp. The match ignores case and position, so
    // a media source of "My_FB_CAPI_ads" qualifies. The value is the text "true", unlike the
    // Boolean flags in the tables, and nothing here sets it back.
    if (mediaSource && lowercased(*mediaSource).find("fb_capi") != std::string::npos) {
        setUserProperty(P::is_fb_capi, "true");
    }

    // Same rules as the first table. Without ScCid, is_snapchat_capi becomes false while a ScCid
    // stored earlier remains.
    const Row second[] = {
        {P::scapi_screen_name, &S::setScapi_screen_name, "ScapiScreenName found - ", scapiScreenName},
        {P::is_scapi, nullptr, nullptr, std::nullopt, scapiScreenName.has_value(), &S::setIs_scapi},
        {P::ScCid, &S::setScCid, "ScCid found - ", scCid},
        {P::is_snapchat_capi, nullptr, nullptr, std::nullopt, scCid.has_value(), &S::setIs_snapchat_capi},
        {P::customer_user_id, &S::setCustomer_user_id, "Customer User Id found - ", d.raw("customer_user_id")},
        {P::attributed_install, &S::setAttributed_install, "Attributed Install found - ", d.raw("attributed_install")},
    };
    for (const auto& row : second) write(*this, *storage, row);
}

// Picks the update to run, then subscribes to it. The outcome is only printed, so a failed update
// does not disturb the attribution handling that called it.
void AnalyticsService::uploadCapi() {
    CapiUpdate update;
    {
        std::lock_guard lock(resolverMutex);
        // The resolver runs with resolverMutex held and therefore must not call
        // setCapiUpdateResolver. The update it returns runs after the lock is released.
        if (capiUpdateResolver()) update = capiUpdateResolver()();
    }
    // Covers both no resolver and a resolver that returned an empty function; calling an empty one
    // would throw.
    if (!update) {
        update = [] { return DeviceService::shared()->updateUserWithCapiIfNeeded(); };
    }
    update()
        .subscribe([](const rx::Unit&) { foundation::debugPrint("User Updated with CAPI -> next"); },
                   [](std::exception_ptr) { foundation::debugPrint("User Updated with CAPI -> error"); },
                   [] { foundation::debugPrint("User Updated with CAPI -> completed"); })
        .disposed(disposeBag);
}

void AnalyticsService::onConversionDataFail(const foundation::Error& error) {
    // A failure changes no property or stored value, so what an earlier success wrote still
    // stands.
    foundation::debugPrint("onConversionDataRequestFailure: " + error.localizedDescription());
}

void AnalyticsService::onAppOpenAttribution(const sdk::Parameters& attribution) {
    logAnalyticsEvent(AppsFlyerEvent::appsFlyerOnAppOpenAttribution(attribution));
}

void AnalyticsService::onAppOpenAttributionFailure(const foundation::Error& error) {
    foundation::debugPrint("onAppOpenAttributionFailure: " + error.localizedDescription());
}

void AnalyticsService::bindEvents(const rx::Observable<std::shared_ptr<const AnalyticsEvent>>& events) {
    // The subscription sits in the service's own bag, so capturing the service strongly would form
    // a cycle and neither would be freed.
    std::weak_ptr<AnalyticsService> weak = weakAs<AnalyticsService>();
    events
        .subscribe([weak](const std::shared_ptr<const AnalyticsEvent>& event) {
            // lock only tests that the service still exists, as logging needs nothing from it.
            // Null events are skipped.
            if (event && weak.lock()) logAnalyticsEvent(*event);
        })
        .disposed(disposeBag);
}

void AnalyticsService::bindSliderItemViews(const rx::Observable<SliderEvent::Page>& currentItems) {
    bind(currentItems.map([](const SliderEvent::Page& page) { return SliderEvent::sliderItemView(page); }));
}

void AnalyticsService::bindContinueTaps(const rx::Observable<SliderEvent::Page>& continueTappedItems) {
    bind(continueTappedItems.map([](const SliderEvent::Page& page) { return SliderEvent::continueTap(page); }));
}

// Subscriptions go into the caller's bag, not the service's, so they end when the caller drops it.
// Each page the view model emits logs one view event.
void AnalyticsService::bindSliderViewModelAnalytics(const SliderAnalyticPresentable& viewModel, rx::DisposeBag& bag) {
    const auto page = viewModel.currentItem();
    bind(page.map([](const SliderEvent::Page& item) { return SliderEvent::sliderItemView(item); }), bag);
    // withLatestFrom emits only on the tap and pairs it with the newest page: after pages A and B,
    // a skip logs skipTap(B). A tap before the first page logs nothing.
    bind(viewModel.skipTaps().withLatestFrom(page).map([](const SliderEvent::Page& item) {
        return SliderEvent::skipTap(item);
    }),
         bag);
    bind(viewModel.continueTaps().withLatestFrom(page).map([](const SliderEvent::Page& item) {
        return SliderEvent::continueTap(item);
    }),
         bag);
    // The two-argument form keeps the slide's direction, which the plain form used for taps would
    // discard.
    bind(viewModel.slides().withLatestFrom(page, [](SlideDirection direction, const SliderEvent::Page& item) {
        return SliderEvent::swipeSliderItem(direction, item);
    }),
         bag);
}

// Keeps a list of distinct entries in the order they were first added: "b" added to ["a"] gives
// ["a", "b"], and adding "a" again changes nothing.
void appendABTestEntry(const std::string& entry) {
    const auto defaults = DefaultStorage::shared()->defaults();
    if (auto entries = defaults->stringArrayForKey("abtest")) {
        // Returns before the write, so a repeated entry leaves the defaults untouched.
        if (std::find(entries->begin(), entries->end(), entry) != entries->end()) return;
        entries->push_back(entry);
        defaults->set(foundation::Value(*entries), "abtest");
        return;
    }
    // With no list stored yet, the entry starts one of its own.
    defaults->set(foundation::Value(std::vector<std::string>{entry}), "abtest");
}

}  // namespace vevizor
