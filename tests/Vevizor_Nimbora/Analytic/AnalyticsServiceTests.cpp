#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include <unordered_set>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AppsFlyerEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ExtraToolMainEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/Analytic/IronSourceEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeTrashEvent.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Vevizor_Nimbora/Analytic/EventTable.hpp"

namespace vevizor {
namespace {

using foundation::JSON;
using sdk::ServiceLog;

// Member initialisers run before the constructor body, so the device and service already exist
// when the settings are installed and the log is cleared. Anything recorded while they were being
// built is therefore dropped, and each test begins with an empty log.
class AnalyticsServiceTests : public ::testing::Test {
protected:
    AnalyticsServiceTests() {
        // The two key strings here are searched for again in the launch test, so changing them in
        // one place only would leave that search looking for text that was never configured.
        net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(std::map<std::string, std::string>{
            {"attributionAppID", "1234567890"},
            {"attributionDevKey", "devKeyOf22LettersAbcde"},
            {"productAnalyticsAPIKey", "0123456789abcdef0123456789abcdef"},
            {"productAnalyticsServerURL", "https://127.0.0.1/analytics/"}}));
        ServiceLog::shared().clear();
    }
    // This body runs before the members are destroyed, so the service and device are torn down
    // with no shared settings installed.
    ~AnalyticsServiceTests() override { net::BuildSettings::setShared(nullptr); }

    // Static because it runs in a member initialiser, while the fixture is still being built. With
    // a manual clock, time moves only when a test advances it, which makes exact durations such as
    // 2.5 comparable.
    static device::TestDevice::Options manualClock() {
        device::TestDevice::Options options;
        options.manualClock = true;
        return options;
    }

    std::shared_ptr<foundation::UserDefaults> defaults() const { return DefaultStorage::shared()->defaults(); }

    // The names of the events every service was sent, in order, per service.
    static std::vector<std::string> loggedEvents(const std::string& service = "firebaseAnalytics") {
        std::vector<std::string> names;
        for (const auto& call : ServiceLog::shared().calls(service)) {
            if (call.call == "logEvent") names.push_back(call.arguments["name"].get<std::string>());
        }
        return names;
    }
    // Each identify request as "operation property=value" lines.
    static std::vector<std::vector<std::string>> identifies() {
        std::vector<std::vector<std::string>> requests;
        for (const auto& call : ServiceLog::shared().calls("amplitude")) {
            if (call.call != "identify") continue;
            std::vector<std::string> operations;
            for (const auto& op : call.arguments["operations"]) {
                // The value is dumped as JSON, so strings keep their quotes and numbers do not:
                // push_status="denied" but session_number=3. Expected lines have to be written the
                // same way.
                operations.push_back(op["operation"].get<std::string>() + " " + op["property"].get<std::string>() +
                                     "=" + op["value"].dump());
            }
            requests.push_back(operations);
        }
        return requests;
    }

    // Declared before the service, so the device is in place when the service is made and outlives
    // it on destruction.
    device::TestDevice device{manualClock()};
    std::shared_ptr<AnalyticsService> service = AnalyticsService::make();
};

TEST_F(AnalyticsServiceTests, EveryEventReachesTheFourServicesInOrderUnchanged) {
    const AnalyticsParameters parameters = {{"count", 3}, {"screen_name", "main"}, {"fb_currency", "EUR"}};
    logAnalyticsEvent("first", parameters);
    logAnalyticsEvent("second", {});

    std::vector<std::string> order;
    // Names have the form service.call, so matching on .logEvent keeps the order across services,
    // which the per-service lists cannot show.
    for (const auto& name : ServiceLog::shared().callNames()) {
        if (name.find(".logEvent") != std::string::npos) order.push_back(name);
    }
    const std::vector<std::string> perEvent = {"firebaseAnalytics.logEvent", "appsFlyer.logEvent", "facebook.logEvent",
                                               "amplitude.logEvent"};
    // The four names twice over: all four services get the first event before any gets the second.
    std::vector<std::string> expected = perEvent;
    expected.insert(expected.end(), perEvent.begin(), perEvent.end());
    EXPECT_EQ(order, expected);

    const JSON first = sdk::toJSON(parameters);
    const std::vector<std::pair<std::string, std::string>> argumentOf = {
        {"firebaseAnalytics", "parameters"}, {"appsFlyer", "values"}, {"facebook", "parameters"},
        {"amplitude", "eventProperties"}};
    for (const auto& [service, argument] : argumentOf) {
        SCOPED_TRACE(service);
        auto calls = ServiceLog::shared().calls(service);
        // Calls are not filtered by kind here, so two also means that nothing but the two events
        // reached the service. It is an ASSERT because the lines below index both entries.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].arguments["name"], "first");
        EXPECT_EQ(calls[0].arguments[argument], first);
        // JSON equality can treat 3 and 3.0 as the same number, so the integer kind needs its own
        // check.
        EXPECT_TRUE(calls[0].arguments[argument]["count"].is_number_integer());
        EXPECT_EQ(calls[1].arguments[argument], JSON::object()) << "an empty dictionary, not a missing one";
    }
}

// Events of every shape reach each service with the name and parameters their case gives, kinds kept.
TEST_F(AnalyticsServiceTests, EventsReachEveryServiceWithTheirCasesNameAndParameters) {
    // Holding the event through its base class lets unrelated event types share one table and go
    // through the same logging call.
    struct Row {
        std::shared_ptr<const AnalyticsEvent> event;
        std::string name;
        JSON parameters;
    };
    // Row order matters: calls are matched to rows by index, and the kind checks at the end rely
    // on the quantity row being first and the clicks row fifth. The revenue 1.5f is exact in
    // binary, so it equals the double 1.5; a value such as 0.1f would not equal 0.1. The clicks
    // number 2 is expected as the string "2".
    const std::vector<Row> rows = {
        {std::make_shared<SwipeTrashEvent>(SwipeTrashEvent::view(3)), "swipe_trash_screen_view",
         {{"quantity", 3}, {"screen_name", "swipe_trash_screen"}}},
        {std::make_shared<SwipeTrashEvent>(SwipeTrashEvent::swipeTrashClose()), "swipe_trash_close_tap",
         {{"screen_name", "swipe_trash_screen"}}},
        {std::make_shared<ExtraToolMainEvent>(ExtraToolMainEvent::secretStorage()), "secret_storage_tap",
         {{"screen_name", "extra_tools_screen"}}},
        {std::make_shared<IronSourceEvent>(IronSourceEvent::adConversionSuccess("net", "unit", "first", 1.5f)),
         "ad_conversion_success",
         {{"ad_network", "net"}, {"ad_unit", "unit"}, {"instance_name", "first"}, {"revenue", 1.5}}},
        {std::make_shared<AppsFlyerEvent>(AppsFlyerEvent::appsFlyerOnAppOpenAttribution({{"clicks", 2}})),
         "appsFlyer_on_app_open_attribution", {{"clicks", "2"}}},
    };
    for (const auto& row : rows) logAnalyticsEvent(*row.event);

    const std::vector<std::pair<std::string, std::string>> argumentOf = {
        {"firebaseAnalytics", "parameters"}, {"appsFlyer", "values"}, {"facebook", "parameters"},
        {"amplitude", "eventProperties"}};
    for (const auto& [service, argument] : argumentOf) {
        auto calls = ServiceLog::shared().calls(service);
        ASSERT_EQ(calls.size(), rows.size()) << service;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(service + " " + rows[i].name);
            EXPECT_EQ(calls[i].arguments["name"], rows[i].name);
            EXPECT_EQ(calls[i].arguments[argument], rows[i].parameters);
        }
        EXPECT_TRUE(calls[0].arguments[argument]["quantity"].is_number_integer());
        EXPECT_TRUE(calls[4].arguments[argument]["clicks"].is_string());
    }
}

// Events that carry nothing but their case are equal and hash alike exactly when their cases are.
TEST_F(AnalyticsServiceTests, CaseOnlyEventsAreKeyedByTheirCase) {
    // Six entries with widget given twice, so five remain if equality and hash agree.
    const std::unordered_set<ExtraToolMainEvent> tools = {
        ExtraToolMainEvent::view(), ExtraToolMainEvent::widget(), ExtraToolMainEvent::animation(),
        ExtraToolMainEvent::secretStorage(), ExtraToolMainEvent::manageContacts(), ExtraToolMainEvent::widget()};
    EXPECT_EQ(tools.size(), 5u);
    // An event built straight from its case must find the one made by the factory function.
    EXPECT_EQ(tools.count(ExtraToolMainEvent(ExtraToolMainEvent::Case::animation)), 1u);
    // The impression factory, even with four empty arguments, yields an event whose case is
    // adConversionSuccess.
    EXPECT_EQ(IronSourceEvent::impression({}, {}, {}, {}).eventCase(), IronSourceEvent::Case::adConversionSuccess);
}

TEST_F(AnalyticsServiceTests, LaunchSetUpBringsUpTheClientsInOrderAndKeepsItsKeysOutOfTheRecords) {
    // Stored before launch because the launch identify request sends this number as it stands: 1
    // becomes session_number=1.
    defaults()->set(foundation::Value(1), "currentSession");
    service->application(nullptr, {});

    EXPECT_EQ(ServiceLog::shared().callNames(),
              (std::vector<std::string>{"firebase.configure", "firebase.setLoggerLevel", "appsFlyer.setAppleAppID",
                                        "appsFlyer.setAppsFlyerDevKey", "appsFlyer.setCurrencyCode",
                                        "appsFlyer.setDelegate", "appsFlyer.waitForTrackingAuthorization",
                                        "amplitude.setTrackingSessionEvents", "amplitude.initializeApiKey",
                                        "amplitude.setServerUrl", "amplitude.identify", "facebook.didFinishLaunching"}))
        << "a first launch logs no app_launch";
    // The indexes below are positions in the list just checked: 1 is setLoggerLevel, 4 is
    // setCurrencyCode and 6 is waitForTrackingAuthorization. Adding a set-up call shifts them.
    const auto calls = ServiceLog::shared().calls();
    EXPECT_EQ(calls[1].arguments["level"], 3);
    EXPECT_EQ(calls[4].arguments["code"], "USD");
    EXPECT_EQ(calls[6].arguments["timeout"], 60.0);
    EXPECT_EQ(identifies(), (std::vector<std::vector<std::string>>{{"set session_number=1"}}));
    // The calls that hand over the keys are recorded, but no record may contain the key text.
    // Every argument is dumped and searched, so a key nested deeper would be found too.
    for (const auto& call : calls) {
        const auto text = call.arguments.dump();
        EXPECT_EQ(text.find("devKeyOf22LettersAbcde"), std::string::npos);
        EXPECT_EQ(text.find("0123456789abcdef0123456789abcdef"), std::string::npos);
    }
}

TEST_F(AnalyticsServiceTests, LaunchLogsAppLaunchOnlyOnceTheFirstLaunchIsOver) {
    // Pairs a stored isFirstLaunch value with whether app_launch is expected. Only a stored
    // Boolean false counts as a finished first launch; an absent value or the string "false" does
    // not.
    const std::vector<std::pair<std::optional<foundation::Value>, bool>> cases = {
        {std::nullopt, false},
        {foundation::Value("false"), false},  // not a Boolean: still a first launch
        {foundation::Value(true), false},
        {foundation::Value(false), true},
    };
    for (const auto& [stored, logs] : cases) {
        SCOPED_TRACE(stored ? stored->description() : "absent");
        // One service instance is launched four times, so the log is emptied to keep each row's
        // events apart.
        ServiceLog::shared().clear();
        if (stored) {
            defaults()->set(*stored, "isFirstLaunch");
        } else {
            defaults()->removeObject("isFirstLaunch");
        }
        service->application(nullptr, {});
        EXPECT_EQ(loggedEvents(), logs ? std::vector<std::string>{"app_launch"} : std::vector<std::string>{});
    }
}

TEST_F(AnalyticsServiceTests, LoadingTimeIsLoggedOnceAndOnlyAfterTheStartTimeIsStored) {
    // A reference, so the assignments below reset the shared tracker itself and not a copy. It is
    // reset again afterwards so that no start time is left for later users.
    auto& tracker = InstallTimeTracker::shared();
    tracker = InstallTimeTracker();
    // Without a start time there is nothing to measure, and this early call must not use up the
    // single event: the one after the start is set still logs.
    tracker.trackLoadingTime();
    EXPECT_TRUE(loggedEvents().empty());

    tracker.startTime = foundation::Clock::current().now();
    device.clock()->advance(2.5);
    tracker.trackLoadingTime();
    // The repeat call logs nothing although the start time is still set, as checked below, so the
    // once-only rule does not depend on clearing it.
    tracker.trackLoadingTime();
    EXPECT_EQ(loggedEvents(), std::vector<std::string>{"app_loaded"});
    EXPECT_EQ(ServiceLog::shared().calls("amplitude").back().arguments["eventProperties"],
              (JSON{{"loading_time", "2.5"}}));
    EXPECT_TRUE(tracker.startTime.has_value());
    tracker = InstallTimeTracker();

    // Unlike the tracker above, this one can be reused: finish returns the seconds since begin,
    // here 4.0, and nothing when no begin is pending.
    auto stopwatch = LoadingTimeTracker::shared();
    EXPECT_EQ(stopwatch->finish(), std::nullopt);
    stopwatch->begin();
    device.clock()->advance(4);
    EXPECT_EQ(stopwatch->finish(), 4.0);
    EXPECT_EQ(stopwatch->finish(), std::nullopt) << "finish clears the start";
}

TEST_F(AnalyticsServiceTests, FirstAuthorisationSetsTheIdentityAndLogsTheFirstLaunchOnce) {
    defaults()->set(foundation::Value(3), "currentSession");
    const AuthorizationUserInfo user{"user-1", "a@b.test", "A B", "2024-02-10T08:30:00.000+0000"};
    service->handleAuthorizedUser(user);

    // Events are filtered out so the order of the identity calls can be checked apart from them.
    std::vector<std::string> identity;
    for (const auto& name : ServiceLog::shared().callNames()) {
        if (name.find("logEvent") == std::string::npos) identity.push_back(name);
    }
    EXPECT_EQ(identity, (std::vector<std::string>{"amplitude.setUserId", "appsFlyer.setCustomerUserID",
                                                  "amplitude.identify", "crashlytics.setUserID"}));
    // All four properties travel in one identify request. The install date is the day part of the
    // user's timestamp, and the session number is the stored 3.
    EXPECT_EQ(identifies(), (std::vector<std::vector<std::string>>{
                                {"setOnce install_date=\"2024-02-10\"", "set compression_count=0",
                                 "set session_number=3", "set appstore_country=\"USA\""}}));
    EXPECT_EQ(loggedEvents(), (std::vector<std::string>{"first_launch", "app_launch"}));
    EXPECT_FALSE(DefaultStorage::shared()->isFirstLaunch());
    EXPECT_TRUE(defaults()->boolForKey("isForNewUser"));

    // A second sign-up: the identity again, no launch events, the install date kept.
    ServiceLog::shared().clear();
    service->handleAuthorizedUser({"user-1", "", "", "2025-01-01T00:00:00.000+0000"});
    EXPECT_TRUE(loggedEvents().empty());
    // The second call carries a 2025 date, yet the property keeps its first value, which is what
    // setOnce is for.
    EXPECT_EQ(sdk::Amplitude::instance()->userProperties().at("install_date"), foundation::Value("2024-02-10"));
}

TEST_F(AnalyticsServiceTests, IdentityWithoutStorefrontOrSessionLeavesThoseOut) {
    device::TestDevice::Options options;
    options.configure = [](device::DeviceSettings& settings) { settings.storefrontCountry = std::nullopt; };
    // The service was made under the fixture's device, so this works only because the storefront
    // is read when the identity is set, not when the service is created.
    device::TestDevice bare(options);
    ServiceLog::shared().clear();
    service->setUserIdentity({"u", "", "", "not a date"});
    ASSERT_EQ(identifies().size(), 1u);
    const auto operations = identifies()[0];
    // One fewer than the four sent when a storefront is known. The unreadable date does not lower
    // the count further.
    ASSERT_EQ(operations.size(), 3u) << "no appstore_country";
    // With no session stored, the number is still sent, as 0.
    EXPECT_EQ(operations[2], "set session_number=0");
}

TEST_F(AnalyticsServiceTests, UserPropertiesAreSetAndCountedByTheService) {
    service->incrementUserProperty(UserProperty::email_unsubscribed_count);
    service->incrementUserProperty(UserProperty::email_unsubscribed_count);
    service->setUserProperty(UserProperty::push_status, "denied");
    // Each increment is its own request adding 1, and the running total of 2 is kept on the
    // Amplitude side.
    EXPECT_EQ(identifies(), (std::vector<std::vector<std::string>>{{"add email_unsubscribed_count=1"},
                                                                   {"add email_unsubscribed_count=1"},
                                                                   {"set push_status=\"denied\""}}));
    EXPECT_EQ(sdk::Amplitude::instance()->userProperties().at("email_unsubscribed_count"), foundation::Value(2));
}

TEST_F(AnalyticsServiceTests, TheStoredABTestListKeepsFirstSeenOrderWithoutDuplicates) {
    // Each row gives the stored value, the entry to append and the list expected afterwards.
    // Appending x_c to x_c, y_b changes nothing, while z_a goes to the end. A stored value that is
    // not purely an array of strings counts as no list: with x_c and 1 stored, even x_c is dropped
    // and only z_a remains.
    const std::vector<std::tuple<std::optional<foundation::Value>, std::string, std::vector<std::string>>> cases = {
        {std::nullopt, "a_1_0_0_b", {"a_1_0_0_b"}},
        {foundation::Value(std::vector<std::string>{"x_c", "y_b"}), "x_c", {"x_c", "y_b"}},
        {foundation::Value(std::vector<std::string>{"x_c"}), "z_a", {"x_c", "z_a"}},
        {foundation::Value(7), "z_a", {"z_a"}},
        {foundation::Value(foundation::Value::Array{"x_c", 1}), "z_a", {"z_a"}},
    };
    for (const auto& [stored, entry, expected] : cases) {
        SCOPED_TRACE(entry);
        if (stored) {
            defaults()->set(*stored, "abtest");
        } else {
            defaults()->removeObject("abtest");
        }
        appendABTestEntry(entry);
        EXPECT_EQ(defaults()->stringArrayForKey("abtest"), expected);
    }
}

}  // namespace
}  // namespace vevizor
