/*
 * Tests the adapter between the app's remote configuration service and the SDK's client, first by
 * itself and then underneath a real service, as at launch. Each test starts a test device whose
 * JSON document sets the remote values, a fetch error or an activation that never ends, and only
 * then creates the adapter. Fetch results are awaited by running the main loop until a callback
 * has set a flag.
 */
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigClientAdapter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DeadlineRegistry.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/RemoteConfig.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

namespace vevizor {
namespace {

device::TestDevice::Options remoteDocument(nlohmann::json document, bool manualClock = false) {
    device::TestDevice::Options options;
    options.manualClock = manualClock;
    // The document is captured by value because this function has returned by the time the device
    // applies its settings.
    options.configure = [document](device::DeviceSettings& settings) { settings.remoteConfig = document; };
    return options;
}

// Gives false when the condition still does not hold once the limit is reached, so callers have to
// check the result.
bool waitFor(const std::function<bool()>& done) { return foundation::RunLoop::main().runUntil(done, 10); }

// The error the adapter's fetch completes with, once it has.
std::optional<foundation::Error> fetchedError(RemoteConfigClientAdapter& adapter) {
    std::optional<foundation::Error> error;
    std::atomic<bool> fetched{false};
    adapter.fetch([&](std::optional<foundation::Error> e) {
        // The error is written before the atomic flag, so whoever sees the flag set also sees the
        // error, even if the completion runs on another thread.
        error = e;
        fetched = true;
    });
    EXPECT_TRUE(waitFor([&] { return fetched.load(); }));
    return error;
}

// Fetches and activates through the adapter, then waits for the stream's value.
void fetchAndWait(RemoteConfigService& service) {
    std::atomic<int> emitted{0};
    service.fetchRemoteValues().subscribe([&](const rx::Unit&) { ++emitted; });
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(waitFor([&] { return emitted == 1; }));
}

TEST(RemoteConfigClientAdapterTests, ValuesSettingsAndKeysAnswerAsTheServiceNeeds) {
    // The numbers arrive as text, which is what makes the later readings interesting: "3.0" reads
    // as the integer 3, "2.5" as no integer at all, and "yes" as true.
    device::TestDevice device(remoteDocument({{"values", {{"whole", "3.0"}, {"half", "2.5"}, {"flag", "yes"}}}}));
    RemoteConfigClientAdapter adapter;
    adapter.setDefaults(std::map<std::string, std::string>{{"defaulted", "d"}});
    EXPECT_TRUE(adapter.allKeys().empty()) << "nothing activated yet, defaults are not listed";

    // An unknown key still yields a value object, one with empty text. Its readings are "", 0,
    // false and no bytes, so callers need no null check for it.
    auto unknown = adapter.value("unknown");
    EXPECT_EQ(unknown->stringValue(), "");
    EXPECT_EQ(unknown->intValue(), 0);
    EXPECT_FALSE(unknown->boolValue());
    EXPECT_EQ(unknown->dataValue().count(), 0u);
    EXPECT_EQ(adapter.value("defaulted")->stringValue(), "d");

    EXPECT_FALSE(fetchedError(adapter).has_value());
    EXPECT_TRUE(adapter.activateFetched());
    EXPECT_FALSE(adapter.activateFetched()) << "a second activation changes nothing";
    auto keys = adapter.allKeys();
    // Sorted because the order in which the adapter lists its keys is not part of what is tested.
    // The key that has only a default is still missing after activation.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"flag", "half", "whole"}));
    EXPECT_EQ(adapter.value("whole")->intValue(), 3);
    EXPECT_EQ(adapter.value("half")->intValue(), std::nullopt);
    EXPECT_TRUE(adapter.value("flag")->boolValue());

    // The capture has to exist before the settings are touched. Changing the interval and handing
    // the settings back leaves two empty log lines and nothing else: the adapter still reports 0
    // and the client keeps its 43200.
    foundation::LogCapture debug;
    auto settings = adapter.settings();
    settings->setMinimumFetchInterval(1);
    adapter.setSettings(settings);
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(adapter.settings()->minimumFetchInterval(), 0);
    EXPECT_EQ(adapter.settings()->secretKey(), std::nullopt);
    EXPECT_EQ(sdk::RemoteConfig::remoteConfig()->configSettings().minimumFetchInterval, 43200)
        << "the client keeps its own settings";
}

TEST(RemoteConfigClientAdapterTests, AFailedFetchHandsTheClientsErrorOnUnchanged) {
    device::TestDevice device(remoteDocument({{"fetchError", "Server unreachable"}}));
    RemoteConfigClientAdapter adapter;
    const auto error = fetchedError(adapter);
    // Has to stop the test on failure, since the next line dereferences the error.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription(), "Server unreachable");
}

TEST(RemoteConfigClientAdapterTests, AnActivationThatNeverEndsHoldsTheCallerForFifteenSecondsOnly) {
    // The last argument asks for a manual clock, so time passes only through `advance` and the
    // fifteen seconds cost no real waiting.
    device::TestDevice device(remoteDocument({{"values", {{"k", "v"}}}, {"activationNeverEnds", true}}, true));
    RemoteConfigClientAdapter adapter;
    std::atomic<bool> returned{false};
    auto& deadlines = foundation::Clock::current().deadlines();
    // Counted before the thread starts, so a higher number later means that the activation has
    // registered its deadline.
    const auto pending = deadlines.pendingCount();
    // The activation blocks its caller, so it needs a thread of its own while this one moves the
    // clock.
    std::thread waiting([&] {
        adapter.activateFetched();
        returned = true;
    });
    // The wait has begun once its deadline is on the clock.
    ASSERT_TRUE(waitFor([&] { return deadlines.pendingCount() > pending; }));
    // Stops just short of the limit; the further 0.1 below completes the 15 seconds and releases
    // the caller.
    device.clock()->advance(14.9);
    EXPECT_FALSE(returned.load());
    device.clock()->advance(0.1);
    // Joining first makes the check below reliable, because the flag is set as the thread's last
    // step.
    waiting.join();
    EXPECT_TRUE(returned.load());
}

TEST(RemoteConfigClientAdapterTests, TheLaunchRoadAssignsAndStoresTheRemoteGroups) {
    device::TestDevice device(remoteDocument(
        {{"values", {{"algorithm_upgrade_2_4_9", "b"}, {"onboarding_tier_compare_2_5_1", "c"},
                     {"onboarding_screens_test", "onboarding_less_2_4_3"}}}}));
    auto service = RemoteConfigService::make();
    // The defaults are handed over before `setup`, so they are known when the client is attached.
    service->setDefaults(remoteConfigDefaults());
    // The digits 249 stand for version 2.4.9. The algorithm test carries that same version and is
    // assigned, while the tier test, marked 2_5_1, is too new for this app.
    service->setup(std::make_shared<RemoteConfigClientAdapter>(), true, std::nullopt, ProjectVersion::fromDigits(249));
    fetchAndWait(*service);

    const auto groups = service->getABTestsValues();
    ASSERT_EQ(groups, (RemoteConfigServiceProtocol::TestGroups{{"algorithm_upgrade_2_4_9", "b"}}))
        << "a newer test and a name that is not a letter are not assigned";
    // Joins test and letter as the launch does, giving "algorithm_upgrade_2_4_9_b" as the stored
    // entry.
    for (const auto& [test, letter] : groups) appendABTestEntry(test + "_" + letter);
    EXPECT_EQ(foundation::UserDefaults::standard()->stringArrayForKey("abtest"),
              std::vector<std::string>{"algorithm_upgrade_2_4_9_b"});
    EXPECT_TRUE(service->testValue<algorithm_upgrade_2_4_9>());
    // The text under this key names a test instead of a group letter, which is why it is missing
    // from the groups above and is read through a separate call.
    EXPECT_EQ(service->extractSuitableTestName(*service->clientText(OnboardingScreensTest::configKey())),
              "onboarding_less_2_4_3");
}

TEST(RemoteConfigClientAdapterTests, DefaultsAreInForceWhenTheFetchFails) {
    device::TestDevice device(remoteDocument({{"fetchError", "offline"}}));
    auto service = RemoteConfigService::make();
    auto defaults = remoteConfigDefaults();
    // Changed before the map is passed on, so the check further down can tell that this default,
    // and not a remote value, was returned.
    defaults["default_error_alert_modal_view_link"] = "https://127.0.0.1/interview";
    service->setDefaults(defaults);
    service->setup(std::make_shared<RemoteConfigClientAdapter>(), true, std::nullopt, ProjectVersion::fromDigits(249));
    // The stream emits once even though the fetch fails, so the launch is not held up and the same
    // helper can be used.
    fetchAndWait(*service);

    EXPECT_TRUE(service->getABTestsValues().empty());
    // The record's default text "none" parses to a group of its own, and the features behind such
    // a group stay off.
    EXPECT_EQ(service->testGroupFor<algorithm_upgrade_2_4_9>().letter, ABTestGroup<algorithm_upgrade_2_4_9>::Letter::none);
    EXPECT_FALSE(service->testValue<email_cleanup_2_4_7>());
    EXPECT_EQ(service->getStringValue<DefaultErrorAlertModalViewLink>().value, "https://127.0.0.1/interview");
    EXPECT_GT(service->installTime(), 0) << "the install time is recorded even when the fetch fails";
}

}  // namespace
}  // namespace vevizor
