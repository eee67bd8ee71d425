/*
 * Drives the attribution, ad mediation and social banner clients against a scripted test device
 * and checks what their delegates hear. A test builds the device first, because its settings
 * decide the outcomes, then takes a client, sets a delegate and triggers the work. The delegate
 * turns callbacks into text lines, and the test polls for an expected number of lines before it
 * compares them, which checks order as well as content. Where the device has a manual clock, the
 * test moves time itself, so a time-out needs no real waiting.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/AdMediation.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Platform/Services/FacebookAdView.hpp"
#include "Platform/Services/TrackingManager.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"

namespace {

using nimbora::testing::deviceWith;
using nimbora::testing::Lines;
using nimbora::testing::waitUntil;

// Turns each callback into one line, so that payload, order and, for conversions, the queue can be
// compared as plain strings. Data without a campaign key is written as "organic".
struct AttributionDelegate : sdk::AppsFlyerDelegate {
    Lines lines;
    void onConversionDataSuccess(const sdk::Parameters& data) override {
        auto campaign = data.find("campaign");
        lines.add("conversion " + (campaign == data.end() ? std::string("organic") : *campaign->second.stringValue()) +
                  " on " + foundation::currentQueueLabel());
    }
    void onConversionDataFail(const foundation::Error& error) override { lines.add("conversion failed " + std::to_string(error.code())); }
    void onAppOpenAttribution(const sdk::Parameters& data) override { lines.add("open " + *data.at("link").stringValue()); }
};

TEST(AttributionTests, ConversionDataComeFromTheDeviceOnTheDelegateQueue) {
    device::TestDevice device(deviceWith({}, [](device::DeviceSettings& s) {
        // Only campaign and link end up in the lines; the delegate does not look at fbp.
        s.attribution = {{"conversionData", {{"campaign", "summer"}, {"fbp", "fb.1"}}},
                         {"appOpenAttribution", {{"link", "https://x.test/a"}}}};
    }));
    auto client = sdk::AppsFlyer::shared();
    auto delegate = std::make_shared<AttributionDelegate>();
    client->setDelegate(delegate);
    // Two starts give three lines: the conversion data is reported for both, while the app-open
    // link appears once, between them.
    client->start();
    client->start();
    ASSERT_TRUE(waitUntil([&] { return delegate->lines.size() == 3; }));
    EXPECT_EQ(delegate->lines.get(),
              (std::vector<std::string>{"conversion summer on sdk.attribution.delegate", "open https://x.test/a",
                                        "conversion summer on sdk.attribution.delegate"}));
    // Two reads must agree, so the identifier may not be made anew for each call.
    EXPECT_EQ(client->appsFlyerUID(), client->appsFlyerUID());
}

TEST(AttributionTests, StartWaitsForTheTrackingDecisionOrItsTimeOutOnTheClock) {
    device::TestDevice device(deviceWith({{"tracking", "allow"}}, {}, true));
    auto client = sdk::AppsFlyer::shared();
    auto delegate = std::make_shared<AttributionDelegate>();
    client->setDelegate(delegate);
    client->waitForTrackingAuthorization(60);
    client->start();
    // Only 30 of the 60 seconds have passed and nobody has answered yet, so neither the time-out
    // nor a decision may have released the data.
    device.clock()->advance(30);
    EXPECT_EQ(delegate->lines.size(), 0u) << "still waiting for the decision";
    std::atomic<bool> answered{false};
    sdk::TrackingManager::requestTrackingAuthorization([&](auto) { answered = true; });
    // The clock is not advanced again, so it is the answer and not the time-out that releases the
    // one line.
    ASSERT_TRUE(waitUntil([&] { return delegate->lines.size() == 1 && answered; }));

    // Undecided: the time-out sends the data, once.
    device::TestDevice undecided(deviceWith({}, {}, true));
    // The client is asked for again once the second device exists, and a new delegate starts its
    // count from zero.
    auto second = sdk::AppsFlyer::shared();
    auto other = std::make_shared<AttributionDelegate>();
    second->setDelegate(other);
    second->waitForTrackingAuthorization(60);
    second->start();
    // 59.9 is just short of the 60 given above and must send nothing; the further 0.1 reaches the
    // limit.
    undecided.clock()->advance(59.9);
    EXPECT_EQ(other->lines.size(), 0u);
    undecided.clock()->advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return other->lines.size() == 1; }));
    EXPECT_EQ(other->lines.get()[0], "conversion organic on sdk.attribution.delegate");
}

TEST(AttributionTests, AnOfflineDeviceFailsAndCrossPromotionHandsBackTheClickURL) {
    device::TestDevice device(deviceWith({}, [](device::DeviceSettings& s) { s.network = device::NetworkReachability::notReachable; }));
    auto client = sdk::AppsFlyer::shared();
    auto delegate = std::make_shared<AttributionDelegate>();
    client->setDelegate(delegate);
    client->start();
    ASSERT_TRUE(waitUntil([&] { return delegate->lines.size() == 1; }));
    EXPECT_EQ(delegate->lines.get()[0], "conversion failed -1009");

    // Replaced for this test and cleared again below, so that the click address does not carry
    // over into later tests.
    net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(
        std::map<std::string, std::string>{{"attributionClickURL", "http://127.0.0.1:9/click"}}));
    // An optional, so that "not called yet" differs from the "none" written when the callback
    // brings no URL.
    std::optional<std::string> url;
    bool onMain = false;
    client->logCrossPromotionClick("123", "Vevizor_Nimbora", {{"cross_selling_user_id", "indefinite"}},
                                   [&](auto session, auto clickURL) {
                                       // Also requires a session, so the single check of onMain
                                       // below covers both the thread and the session.
                                       onMain = foundation::isMainThread() && session;
                                       // Written last, because the wait below ends as soon as url
                                       // has a value.
                                       url = clickURL ? clickURL->absoluteString() : "none";
                                   });
    ASSERT_TRUE(waitUntil([&] { return url.has_value(); }));
    net::BuildSettings::setShared(nullptr);
    EXPECT_TRUE(onMain);
    // The app ID and the campaign come first and the extra parameters follow, all appended as a
    // query to the configured base.
    EXPECT_EQ(*url, "http://127.0.0.1:9/click?app_id=123&campaign=Vevizor_Nimbora&cross_selling_user_id=indefinite");
    EXPECT_EQ(sdk::ServiceLog::shared().calls("appsFlyer").back().arguments["appID"], "123");
}

// Serves as both delegates, so banner events and revenue land in one list and their relative order
// can be checked.
struct Banners : sdk::BannerDelegate, sdk::ImpressionDataDelegate {
    Lines lines;
    // Keeps the newest loaded view alive, so the test can destroy it and still ask it about its
    // state.
    std::shared_ptr<sdk::MediationBannerView> last;
    void didLoad(const std::shared_ptr<sdk::MediationBannerView>& view, const sdk::AdInfo&) override {
        last = view;
        lines.add(std::string("loaded") + (foundation::isMainThread() ? " main" : ""));
    }
    void didFailToLoad(const foundation::Error&) override { lines.add("failed"); }
    void didClick(const sdk::AdInfo&) override { lines.add("clicked"); }
    void didLeaveApplication(const sdk::AdInfo&) override { lines.add("left"); }
    void impressionDataDidSucceed(const sdk::ImpressionData& data) override {
        // -1 marks missing revenue. std::to_string prints six decimals, so 0.25 becomes
        // "0.250000".
        lines.add("revenue " + std::to_string(data.revenue.value_or(-1)));
    }
};

TEST(AdsTests, BannersLoadFailOrAreClickedAsTheDeviceSaysInOrder) {
    device::TestDevice device(deviceWith({}, [](device::DeviceSettings& s) { s.adOutcomes = {"fail", "fail", "click"}; }));
    auto ads = sdk::AdMediation::shared();
    auto banners = std::make_shared<Banners>();
    ads->setBannerDelegate(banners);
    ads->setImpressionDataDelegate(banners);
    // Loading before initialize() fails and must not use up an outcome: all three are still needed
    // by the loads below.
    ads->loadBanner(nullptr, {});
    ASSERT_TRUE(waitUntil([&] { return banners->lines.size() == 1; }));
    EXPECT_EQ(banners->lines.get()[0], "failed") << "not initialised yet";

    ads->initialize("abcdefghi", {"interstitial", "banner"});
    // Four loads meet three outcomes: two fail, "click" gives loaded, clicked and left, and the
    // fourth simply loads. That makes six lines, or seven with the earlier failure.
    for (int i = 0; i < 4; ++i) ads->loadBanner(nullptr, {"BANNER", 390, 50});
    ASSERT_TRUE(waitUntil([&] { return banners->lines.size() == 7; }));
    // The list is used up after three loads; then banners load.
    EXPECT_EQ(banners->lines.get(), (std::vector<std::string>{"failed", "failed", "failed", "loaded main", "clicked",
                                                              "left", "loaded main"}));
    EXPECT_TRUE(device.device().settings().adOutcomes.empty()) << "each outcome is used once";
    ads->destroyBanner(banners->last);
    EXPECT_TRUE(banners->last->isDestroyed());
    ads->reportImpression({"network", "banner", "Bidding", 0.25});
    ASSERT_TRUE(waitUntil([&] { return banners->lines.size() == 8; }));
    EXPECT_EQ(banners->lines.get().back(), "revenue 0.250000");
    // A call made before initialize() is logged ahead of it, hence index 1.
    auto init = sdk::ServiceLog::shared().calls("adMediation").at(1);
    EXPECT_EQ(init.call, "initialize");
    // The log masks the app key, while the ad units below stay readable.
    EXPECT_EQ(init.arguments["appKey"], "***");
    EXPECT_EQ(init.arguments["adUnits"], foundation::JSON({"interstitial", "banner"}));
}

struct AdViewDelegate : sdk::FacebookAdViewDelegate {
    Lines lines;
    // A load can complete with an ad that is not valid, so the callback alone is not taken as
    // success.
    void adViewDidLoad(sdk::FacebookAdView& view) override { lines.add(view.isAdValid() ? "valid" : "invalid"); }
    void adViewDidFailWithError(sdk::FacebookAdView&, const foundation::Error&) override { lines.add("failed"); }
};

TEST(AdsTests, TheSocialBannerReportsValidityAndFailures) {
    device::TestDevice device(deviceWith({}, [](device::DeviceSettings& s) { s.adOutcomes = {"invalid", "fail", "load"}; }));
    auto view = sdk::FacebookAdView::make("123_456", {}, nullptr);
    auto delegate = std::make_shared<AdViewDelegate>();
    view->setDelegate(delegate);
    // The three loads use the outcomes in turn. The valid one has to come last, since the subview
    // check below looks at what it leaves behind.
    for (int i = 0; i < 3; ++i) view->loadAd();
    ASSERT_TRUE(waitUntil([&] { return delegate->lines.size() == 3; }));
    EXPECT_EQ(delegate->lines.get(), (std::vector<std::string>{"invalid", "failed", "valid"}));
    // The valid ad draws the test banner.
    EXPECT_FALSE(view->subviews().empty());
    EXPECT_EQ(view->adSize().width, -1);
    EXPECT_EQ(view->adSize().height, 50);
}

}  // namespace
