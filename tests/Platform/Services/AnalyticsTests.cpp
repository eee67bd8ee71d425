/*
 * Checks the analytics clients through the shared service log, which records each call with its
 * service, arguments and thread. A test creates a device first, then calls the clients, then reads
 * the log back from memory or from its files. The log and the clients are reached through shared
 * instances, and it is the new device that gives each test an empty start, as the last test shows.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/AppsFlyer.hpp"
#include "Platform/Services/FacebookSDK.hpp"
#include "Platform/Services/Firebase.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using foundation::JSON;
using sdk::ServiceLog;

TEST(AnalyticsTests, EachServiceRecordsWhatItWasSentInOrderInMemoryAndInItsFile) {
    device::TestDevice device;
    auto amplitude = sdk::Amplitude::instance();
    auto appsFlyer = sdk::AppsFlyer::shared();
    auto facebook = sdk::FacebookSDK::shared();

    sdk::Firebase::configure();
    sdk::Firebase::setLoggerLevel(3);
    appsFlyer->setAppsFlyerDevKey("devkey-1234567890123456");
    amplitude->initializeApiKey("0123456789abcdef0123456789abcdef");
    // One event handed to the four services, as the app's fan-out does.
    const sdk::Parameters parameters{{"count", 3}, {"screen_name", "main"}, {"ratio", 0.5}};
    // This client takes its own key type, so the same names and values are copied into a second
    // map.
    std::map<sdk::AppEventParameterName, foundation::Value> wrapped;
    for (const auto& [key, value] : parameters) wrapped.emplace(sdk::AppEventParameterName(key), value);
    sdk::FirebaseAnalytics::logEvent("app_launch", parameters);
    appsFlyer->logEvent("app_launch", parameters);
    facebook->logEvent("app_launch", wrapped);
    amplitude->logEvent("app_launch", parameters);
    sdk::FirebaseAnalytics::logEvent("second", {});

    const std::vector<std::string> expected = {
        "firebase.configure",         "firebase.setLoggerLevel",      "appsFlyer.setAppsFlyerDevKey",
        "amplitude.initializeApiKey", "firebaseAnalytics.logEvent",   "appsFlyer.logEvent",
        "facebook.logEvent",          "amplitude.logEvent",           "firebaseAnalytics.logEvent",
    };
    EXPECT_EQ(ServiceLog::shared().callNames(), expected);

    auto calls = ServiceLog::shared().calls();
    // Entries 0 to 3 are the set-up calls; 4 to 7 are the same event as recorded by each of the
    // four services.
    for (size_t i = 4; i < 8; ++i) {
        const auto& arguments = calls[i].arguments;
        // The services file the event's values under different argument names, so the first one
        // present is used.
        const auto& sent = arguments.contains("parameters") ? arguments["parameters"]
                           : arguments.contains("values")   ? arguments["values"]
                                                            : arguments["eventProperties"];
        // The kind is checked, not just the value: a count written as 3.0 or as text would fail.
        EXPECT_TRUE(sent["count"].is_number_integer()) << calls[i].service;
        EXPECT_TRUE(sent["screen_name"].is_string()) << calls[i].service;
        EXPECT_TRUE(sent["ratio"].is_number_float()) << calls[i].service;
        EXPECT_EQ(calls[i].thread, "main");
    }
    // An event without parameters still records the argument, as an empty collection.
    EXPECT_TRUE(ServiceLog::shared().calls("firebaseAnalytics").back().arguments["parameters"].empty());

    // One file per service, the same calls in the same order, and no key in any of them.
    std::ifstream file(ServiceLog::fileFor("firebaseAnalytics"));
    std::vector<std::string> names;
    // Each line is parsed as a JSON object of its own, and the order of lines is the order of
    // calls.
    for (std::string line; std::getline(file, line);) names.push_back(JSON::parse(line)["arguments"]["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"app_launch", "second"}));
    // Looks through the whole log directory, so a key that leaked into another service's file
    // would be found too.
    for (const auto& entry : std::filesystem::directory_iterator(ServiceLog::directory())) {
        auto text = nimbora::testing::fileContents(entry.path());
        EXPECT_EQ(text.find("devkey-1234567890123456"), std::string::npos) << entry.path();
        EXPECT_EQ(text.find("0123456789abcdef0123456789abcdef"), std::string::npos) << entry.path();
    }
}

TEST(AnalyticsTests, CallsFromOtherThreadsAreRecordedWithTheirQueue) {
    device::TestDevice device;
    auto queue = foundation::DispatchQueue::make("gen.test.scanner");
    std::atomic<bool> done{false};
    queue->async([&] {
        sdk::FirebaseAnalytics::logEvent("email_loaded", {{"loading_time", "1.5"}});
        // Set after the event is logged, so the entry is there once the wait ends.
        done = true;
    });
    ASSERT_TRUE(nimbora::testing::waitUntil([&] { return done.load(); }));
    // Off the main thread the recorded name is the queue's label; at(0) throws if nothing was
    // recorded.
    EXPECT_EQ(ServiceLog::shared().calls().at(0).thread, "gen.test.scanner");
}

TEST(AnalyticsTests, IdentifyAppliesSetSetOnceAndAddInOrder) {
    device::TestDevice device;
    auto amplitude = sdk::Amplitude::instance();
    amplitude->identify(sdk::Identify()
                            .setOnce("install_date", "2024-01-01")
                            .set("compression_count", 0)
                            .set("session_number", 1));
    // The second round shows the difference between the operations: setOnce leaves the date of the
    // first round, while set replaces session number 1 with 2.
    amplitude->identify(sdk::Identify()
                            .setOnce("install_date", "2024-06-01")
                            .set("compression_count", 0)
                            .set("session_number", 2));
    // Adding to a property that does not exist yet counts from zero, so two adds give 2. The add
    // to compression_count starts from the 0 set above and gives 1.
    amplitude->identify(sdk::Identify().add("email_unsubscribed_count", 1));
    amplitude->identify(sdk::Identify().add("email_unsubscribed_count", 1));
    amplitude->identify(sdk::Identify().add("compression_count", 1));
    amplitude->setUserId("user-1");

    auto properties = amplitude->userProperties();
    EXPECT_EQ(properties["install_date"], foundation::Value("2024-01-01"));
    EXPECT_EQ(properties["session_number"], foundation::Value(2));
    EXPECT_EQ(properties["email_unsubscribed_count"], foundation::Value(2));
    EXPECT_EQ(properties["compression_count"], foundation::Value(1));
    EXPECT_EQ(amplitude->userId(), "user-1");

    // The first identify call is recorded as a list in the order the operations were chained: the
    // date, the compression count, the session number. The size is asserted first because the
    // entries are then read by index.
    auto first = ServiceLog::shared().calls("amplitude").front().arguments["operations"];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]["operation"], "setOnce");
    EXPECT_EQ(first[0]["property"], "install_date");
    EXPECT_TRUE(first[1]["value"].is_number_integer());
}

TEST(AnalyticsTests, ANewDeviceStartsWithEmptyRecordsAndFreshClients) {
    {
        device::TestDevice first;
        sdk::Amplitude::instance()->setUserId("someone");
        sdk::Firebase::configure();
    }
    device::TestDevice second;
    EXPECT_TRUE(ServiceLog::shared().calls().empty());
    // The client is asked for again under the new device, and the user id set under the first must
    // be gone.
    EXPECT_EQ(sdk::Amplitude::instance()->userId(), std::nullopt);
    EXPECT_FALSE(sdk::Firebase::isConfigured());
}

}  // namespace
