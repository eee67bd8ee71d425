/*
 * Checks how the remote configuration client moves values from the device's document, or from a
 * URL, through fetch and activation to configValue(). The helpers start a fetch and hand back a
 * record to poll, or run an activation to its end and tell whether it changed anything. The device
 * and its document come first, then the fetch, then the activation; until that last step, fetched
 * values do not count. Failed and slow fetches, an activation that does not end and malformed
 * documents are variations of this path.
 */
#include "Platform/Services/RemoteConfig.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"
#include "tests/Support/LoopbackServer.hpp"

namespace {

using nimbora::testing::deviceWith;
using nimbora::testing::waitUntil;
using sdk::RemoteConfig;
using sdk::RemoteConfigFetchStatus;
using sdk::RemoteConfigSource;

// Holds what a fetch completion delivers. done is atomic and written last, so once the test sees
// it as true, the plain fields written before it can be read from the test's thread.
struct Fetched {
    std::atomic<bool> done{false};
    RemoteConfigFetchStatus status = RemoteConfigFetchStatus::noFetchYet;
    std::optional<foundation::Error> error;
    std::string queue;
};

// Does not wait for the completion; the caller polls done. The completion holds its own reference
// to the record, so the record lives until it has been filled, even if the test has let go of it.
std::shared_ptr<Fetched> fetch(const std::shared_ptr<RemoteConfig>& config, double expiration = 3600) {
    auto fetched = std::make_shared<Fetched>();
    config->fetch(expiration, [fetched](RemoteConfigFetchStatus status, std::optional<foundation::Error> error) {
        fetched->status = status;
        fetched->error = error;
        fetched->queue = foundation::currentQueueLabel();
        fetched->done = true;
    });
    return fetched;
}

// Waits for the completion before it returns, because the lambda writes to locals of this
// function. The result tells whether the active values changed, not whether the activation
// succeeded.
bool activate(const std::shared_ptr<RemoteConfig>& config) {
    std::atomic<bool> done{false};
    bool changed = false;
    config->activate([&](bool didChange, auto) {
        changed = didChange;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    return changed;
}

// The document is captured by value, since the configure function lives on after this call has
// returned.
device::TestDevice::Options remoteValues(nlohmann::json document, bool offline = false) {
    return deviceWith({}, [document, offline](device::DeviceSettings& s) {
        s.remoteConfig = document;
        if (offline) s.network = device::NetworkReachability::notReachable;
    });
}

TEST(RemoteConfigTests, AFailedFetchLeavesTheDefaultsInForce) {
    // Two ways to fail with the same effect: the first round meets the scripted quota error, the
    // second has no network at all.
    for (bool offline : {false, true}) {
        // The document holds "b" for the key as well, so reading "none" below shows that a failed
        // fetch does not let its values through.
        device::TestDevice device(remoteValues({{"values", {{"email_cleanup_2_4_7", "b"}}}, {"fetchError", "quota"}}, offline));
        auto config = RemoteConfig::remoteConfig();
        config->setDefaults(std::map<std::string, foundation::Value>{{"email_cleanup_2_4_7", "none"}, {"count", 3}});
        auto fetched = fetch(config);
        ASSERT_TRUE(waitUntil([&] { return fetched->done.load(); }));
        EXPECT_EQ(fetched->status, RemoteConfigFetchStatus::failure);
        ASSERT_TRUE(fetched->error);
        // Compares two bools: "quota" has to be in the text exactly when the device is online.
        // Offline, the request never gets as far as the scripted error.
        EXPECT_EQ(fetched->error->localizedDescription().find("quota") != std::string::npos, !offline);
        // Nothing was fetched, so there is nothing to put in force and the activation reports no
        // change.
        EXPECT_FALSE(activate(config));
        auto value = config->configValue("email_cleanup_2_4_7");
        EXPECT_EQ(value.stringValue(), "none");
        EXPECT_EQ(value.source(), RemoteConfigSource::defaultValue);
        EXPECT_EQ(config->configValue("count").numberValue(), 3);
        EXPECT_TRUE(config->allKeys(RemoteConfigSource::remote).empty());
        EXPECT_EQ(config->lastFetchStatus(), RemoteConfigFetchStatus::failure);
    }
}

TEST(RemoteConfigTests, FetchedValuesCountOnlyOnceActivatedAndStayActiveForTheNextLaunch) {
    device::TestDevice device(remoteValues({{"values", {{"flag", true}, {"count", 42}, {"name", "b"}, {"json", {{"a", 1}}}}}}));
    auto config = RemoteConfig::remoteConfig();
    config->setDefaults(std::map<std::string, foundation::Value>{{"name", "none"}});
    auto fetched = fetch(config);
    ASSERT_TRUE(waitUntil([&] { return fetched->done.load(); }));
    EXPECT_EQ(fetched->status, RemoteConfigFetchStatus::success);
    EXPECT_EQ(fetched->queue, "sdk.remote-config.fetch");
    EXPECT_EQ(config->configValue("name").stringValue(), "none") << "not active before activation";

    EXPECT_TRUE(activate(config));
    // Each row reads one value in all three forms. Text that is not a number reads as 0, as "true"
    // and "b" do, while both true and 42 read as a true flag. A key found neither remotely nor in
    // the defaults gives the static value: empty text, 0 and false.
    struct Case {
        const char* key;
        std::string text;
        double number;
        bool flag;
        RemoteConfigSource source;
    };
    const std::vector<Case> cases = {
        {"flag", "true", 0, true, RemoteConfigSource::remote},
        {"count", "42", 42, true, RemoteConfigSource::remote},
        {"name", "b", 0, false, RemoteConfigSource::remote},
        {"json", R"({"a":1})", 0, false, RemoteConfigSource::remote},
        {"absent", "", 0, false, RemoteConfigSource::staticValue},
    };
    for (const auto& c : cases) {
        auto value = config->configValue(c.key);
        EXPECT_EQ(value.stringValue(), c.text) << c.key;
        EXPECT_EQ(value.numberValue(), c.number) << c.key;
        EXPECT_EQ(value.boolValue(), c.flag) << c.key;
        EXPECT_EQ(value.source(), c.source) << c.key;
    }
    // The text form checked above is compact JSON; jsonValue() gives the same value parsed, so its
    // members can be read.
    EXPECT_EQ((*config->configValue("json").jsonValue())["a"], 1);
    // The document lists flag, count, name, json; the keys come back in alphabetical order.
    EXPECT_EQ(config->allKeys(RemoteConfigSource::remote), (std::vector<std::string>{"count", "flag", "json", "name"}));

    // Within the hour the fetched values are reused; activating the same values changes nothing.
    fetched = fetch(config);
    ASSERT_TRUE(waitUntil([&] { return fetched->done.load(); }));
    EXPECT_FALSE(activate(config));

    // The next launch (a new client on the same container) starts from what was active.
    auto relaunched = std::make_shared<RemoteConfig>();
    // This client has neither fetched nor been given defaults, so "b" can only come from what the
    // first one left stored.
    EXPECT_EQ(relaunched->configValue("name").stringValue(), "b");
}

TEST(RemoteConfigTests, AFetchCompletionMayWaitForTheActivationAndASlowFetchFollowsTheClock) {
    device::TestDevice device(deviceWith({}, [](device::DeviceSettings& s) {
        // The delay runs on the manual clock: after 1.9 seconds the completion must not have run,
        // and 0.1 more releases it.
        s.remoteConfig = {{"values", {{"k", "v"}}}, {"fetchDelay", 2.0}};
    }, true));
    auto config = RemoteConfig::remoteConfig();
    std::atomic<bool> activated{false};
    std::atomic<bool> fetched{false};
    // As the app's adapter does: activation inside the fetch completion, waited for on a semaphore.
    config->fetch(3600, [config, &activated, &fetched](auto, auto) {
        // The fetch completion blocks its queue on this semaphore, so the activation completion
        // has to run on a different one. If both shared one serial queue, signal() would never be
        // reached.
        auto semaphore = std::make_shared<foundation::DispatchSemaphore>(0);
        config->activate([semaphore, &activated](bool, auto) {
            activated = foundation::currentQueueLabel() == "sdk.remote-config.activation";
            semaphore->signal();
        });
        semaphore->wait();
        // Set after the wait, so a true value also means that the activation has ended and its
        // flag is written.
        fetched = true;
    });
    device.clock()->advance(1.9);
    EXPECT_FALSE(fetched.load());
    device.clock()->advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return fetched.load(); }));
    EXPECT_TRUE(activated.load());
    EXPECT_EQ(config->configValue("k").stringValue(), "v");
}

TEST(RemoteConfigTests, AnActivationCanBeMadeNeverToEnd) {
    device::TestDevice device(remoteValues({{"values", {{"k", "v"}}}, {"activationNeverEnds", true}}));
    auto config = RemoteConfig::remoteConfig();
    auto fetched = fetch(config);
    ASSERT_TRUE(waitUntil([&] { return fetched->done.load(); }));
    bool ended = false;
    // Called directly and not through the activate() helper, which would wait for a completion
    // that does not come here.
    config->activate([&](bool, auto) { ended = true; });
    // Gives pending work on the main loop its turn. Without this, the check of ended would also
    // pass for a completion that was merely queued there.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(ended);
    // No defaults were set, so a key that was fetched but not activated falls through to the
    // static value.
    EXPECT_EQ(config->configValue("k").source(), RemoteConfigSource::staticValue);
}

// The device's remote configuration is outside input: a member of the wrong kind reads as absent (a
// fetch at once, values kept, activation ending), and a document that is not an object holds nothing.
TEST(RemoteConfigTests, MembersOfTheWrongKindReadAsAbsent) {
    // The first three documents keep a usable values object, so k must still read "v". The last
    // three have none, and k then reads as empty text.
    const std::vector<std::pair<const char*, nlohmann::json>> cases{
        {"fetchDelay as text", {{"values", {{"k", "v"}}}, {"fetchDelay", "soon"}}},
        {"fetchDelay as an object", {{"values", {{"k", "v"}}}, {"fetchDelay", {{"seconds", 2}}}}},
        {"activationNeverEnds as text", {{"values", {{"k", "v"}}}, {"activationNeverEnds", "yes"}}},
        {"values as a list", {{"values", {1, 2}}}},
        {"the document a string", "values"},
        {"the document a list", {1, 2, 3}},
    };
    for (const auto& [name, document] : cases) {
        // Adds the case's name to a failure message, which would otherwise not tell which document
        // of the loop was at fault.
        SCOPED_TRACE(name);
        device::TestDevice device(remoteValues(document));
        auto config = RemoteConfig::remoteConfig();
        std::shared_ptr<Fetched> fetched;
        ASSERT_NO_THROW(fetched = fetch(config));
        ASSERT_TRUE(waitUntil([&] { return fetched->done.load(); }));
        // A malformed document still counts as a successful fetch; it differs only in which values
        // it brings.
        EXPECT_EQ(fetched->status, RemoteConfigFetchStatus::success);
        ASSERT_NO_THROW(activate(config));
        // The order of the checks matters: at() throws on a missing key or a value that is not an
        // object, so it is reached only after both are ruled out.
        const bool hasValues = document.is_object() && document.contains("values") && document.at("values").is_object();
        EXPECT_EQ(config->configValue("k").stringValue(), hasValues ? "v" : "");
    }
}

TEST(RemoteConfigTests, ValuesCanComeFromALoopbackURL) {
    nimbora::testing::LoopbackServer server;
    // The body is the bare map of values, without the "values" wrapper used in the device's
    // document.
    server.answer("GET", "/config", nimbora::testing::LoopbackServer::Answer::json(200, R"({"onboarding":"c"})"));
    server.start();
    // The document carries only the address and no values, so "c" below can only have come from
    // the server.
    device::TestDevice device(remoteValues({{"url", server.url("/config")}}));
    auto config = RemoteConfig::remoteConfig();
    auto fetched = fetch(config);
    ASSERT_TRUE(waitUntil([&] { return fetched->done.load(); }));
    ASSERT_EQ(fetched->status, RemoteConfigFetchStatus::success);
    activate(config);
    EXPECT_EQ(config->configValue("onboarding").stringValue(), "c");
}

}  // namespace
