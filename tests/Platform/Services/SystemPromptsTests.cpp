/*
 * Runs the tracking and notification permission calls against a scripted test device and checks
 * what the app hears back, on which queue, and what stays decided afterwards. A test installs its
 * device first, since the sdk calls take their answers from its settings, or from a prompt
 * presenter when the prompt asks. Callbacks write into recorders that the test polls with
 * waitUntil, because answers arrive later and may come off the main thread. One test checks the
 * alert descriptions alone, without a device.
 */
#include "Platform/Services/SystemPrompts.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/TrackingManager.hpp"
#include "Platform/Services/UserNotificationCenter.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using device::PromptKind;
using nimbora::testing::Delivered;
using nimbora::testing::deviceWith;
using nimbora::testing::Lines;
using nimbora::testing::waitUntil;
using sdk::TrackingAuthorizationStatus;
using sdk::TrackingManager;

// Gives the enum's number rather than a name, so in the expected lines notDetermined reads as 0
// and authorized as 3.
std::string statusText(TrackingAuthorizationStatus status) { return std::to_string(static_cast<int>(status)); }

TEST(SystemPromptsTests, TrackingIsAnsweredFromTheSettingsOnABackgroundQueueAndKeptOnceDecided) {
    // The queue is used up first and the default answers from then on: request one takes
    // "notDetermined", request two falls to "allow".
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"tracking": {"queue": ["notDetermined"], "default": "allow"}})")));
    auto lines = std::make_shared<Lines>();
    for (int i = 0; i < 3; ++i) {
        // The count is taken before the request so that the wait below ends on exactly one new
        // answer. Waiting inside the loop also keeps the requests from overlapping, since the
        // third must find the second already decided.
        auto before = lines->size();
        TrackingManager::requestTrackingAuthorization([lines](TrackingAuthorizationStatus status) {
            lines->add(statusText(status) + (foundation::isMainThread() ? " main" : " background"));
        });
        ASSERT_TRUE(waitUntil([&] { return lines->size() == before + 1; }));
    }
    // Not determined leaves it open; "allow" decides it; a decided status asks no more.
    EXPECT_EQ(lines->get(), (std::vector<std::string>{"0 background", "3 background", "3 background"}));
    // Three requests but two prompts: the third was answered from the stored status and never
    // reached the device.
    EXPECT_EQ(device.device().promptLog().size(), 2u);
    EXPECT_EQ(TrackingManager::trackingAuthorizationStatus(), TrackingAuthorizationStatus::authorized);
    EXPECT_NE(sdk::IdentifierManager::advertisingIdentifier().uuidString(), "00000000-0000-0000-0000-000000000000");
}

TEST(SystemPromptsTests, TheAdvertisingIdentifierIsZeroUnlessTrackingIsAuthorised) {
    device::TestDevice device(deviceWith({{"tracking", "deny"}}, [](device::DeviceSettings& s) {
        s.advertisingIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
    }));
    // Checked before any request as well: an undecided status hides the configured identifier just
    // as a denial does.
    EXPECT_EQ(sdk::IdentifierManager::advertisingIdentifier().uuidString(), "00000000-0000-0000-0000-000000000000");
    std::atomic<bool> answered{false};
    TrackingManager::requestTrackingAuthorization([&](auto) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }));
    EXPECT_EQ(TrackingManager::trackingAuthorizationStatus(), TrackingAuthorizationStatus::denied);
    EXPECT_EQ(sdk::IdentifierManager::advertisingIdentifier().uuidString(), "00000000-0000-0000-0000-000000000000");
}

TEST(SystemPromptsTests, AnAskingPromptIsShownAsAnAlertAndItsButtonAnswersIt) {
    // Every prompt asks; the bundle names the app.
    nimbora::testing::TemporaryBundle bundle(R"({"displayName": "Sample App"})");
    device::TestDevice device({.resourcesDirectory = bundle.path()});
    // Shared ownership lets the presenter's lambdas hold the recorders by copy, so they stay valid
    // for as long as the presenter does.
    auto shown = std::make_shared<std::vector<std::pair<uint64_t, sdk::PromptAlert>>>();
    auto hidden = std::make_shared<std::vector<uint64_t>>();
    device.device().setPromptPresenter(std::make_shared<sdk::AlertPromptPresenter>(
        [shown](uint64_t id, const sdk::PromptAlert& alert) { shown->emplace_back(id, alert); },
        [hidden](uint64_t id) { hidden->push_back(id); }));

    auto center = sdk::UserNotificationCenter::current();
    auto lines = std::make_shared<Lines>();
    center->requestAuthorization(sdk::NotificationAuthorizationOptions::alert, [lines](bool granted, auto error) {
        lines->add(std::string(granted ? "granted" : "refused") + (error ? " error" : "") + " on " +
                   foundation::currentQueueLabel());
    });
    // No wait is needed here: the request calls the presenter before it returns. The completion is
    // what comes later.
    ASSERT_EQ(shown->size(), 1u);
    // These are references into the vector's first element; another alert appended to it could
    // reallocate and leave them dangling.
    const auto& [identifier, alert] = shown->front();
    EXPECT_EQ(alert.title, "\"Sample App\" Would Like to Send You Notifications");
    ASSERT_EQ(alert.actions.size(), 2u);
    EXPECT_TRUE(lines->get().empty()) << "nothing is answered before the user taps";

    sdk::answerPrompt(identifier, alert.actions[1]);  // "Allow"
    ASSERT_TRUE(waitUntil([&] { return lines->size() == 1; }));
    EXPECT_EQ(lines->get()[0], "granted on sdk.notifications");
    EXPECT_EQ(*hidden, std::vector<uint64_t>{identifier});
    EXPECT_TRUE(device.device().pendingPrompts().empty());

    auto status = std::make_shared<Delivered<sdk::NotificationAuthorizationStatus>>();
    center->getNotificationSettings([status](sdk::NotificationSettings settings) { status->set(settings.authorizationStatus); });
    ASSERT_TRUE(waitUntil([&] { return status->arrived(); }));
    EXPECT_EQ(status->get(), sdk::NotificationAuthorizationStatus::authorized);
    device.device().setPromptPresenter(nullptr);
}

// Goes through the whole list of kinds, so a kind added there without a proper alert fails here.
// The records are built by hand, with just a kind and a context.
TEST(SystemPromptsTests, EveryAlertButtonGivesAnAnswerItsKindTakes) {
    for (auto kind : device::allPromptKinds()) {
        device::PromptRecord record;
        record.kind = kind;
        record.context = {{"message", "why"}};
        auto alert = sdk::promptAlert(record);
        EXPECT_FALSE(alert.title.empty()) << device::name(kind);
        EXPECT_EQ(alert.message, "why");
        ASSERT_GE(alert.actions.size(), 2u) << device::name(kind);
        int cancels = 0;
        for (const auto& action : alert.actions) {
            // The round trip through JSON checks the button's value against its own kind; a throw
            // would mean the button offers an answer the prompt can't take.
            EXPECT_NO_THROW(device::PromptAnswer::fromJSON(action.answer.toJSON(), kind))
                << device::name(kind) << ": " << action.answer.value;
            EXPECT_FALSE(action.answer.isAsk());
            // The flag adds 0 or 1, so the total checks that there is one way to cancel, neither
            // none nor two.
            cancels += action.isCancel;
        }
        EXPECT_EQ(cancels, 1) << device::name(kind);
    }
}

TEST(SystemPromptsTests, NotificationsAnswerFromSettingsWithFailuresAsErrors) {
    struct Case {
        const char* answer;
        bool granted;
        bool error;
        sdk::NotificationAuthorizationStatus status;
    };
    // A refusal and a failure both report granted as false. The error tells them apart, and so
    // does the status: "deny" decides it, while "fail" leaves it notDetermined.
    const std::vector<Case> cases = {
        {"allow", true, false, sdk::NotificationAuthorizationStatus::authorized},
        {"deny", false, false, sdk::NotificationAuthorizationStatus::denied},
        {"fail", false, true, sdk::NotificationAuthorizationStatus::notDetermined},
    };
    for (const auto& c : cases) {
        // A new device for each case starts undecided, so the "allow" of the first cannot carry
        // over into "deny".
        device::TestDevice device(deviceWith({{"notifications", c.answer}}));
        auto center = sdk::UserNotificationCenter::current();
        auto outcome = std::make_shared<Delivered<std::pair<bool, bool>>>();
        center->requestAuthorization(7, [outcome](bool granted, auto error) { outcome->set({granted, error.has_value()}); });
        ASSERT_TRUE(waitUntil([&] { return outcome->arrived(); })) << c.answer;
        EXPECT_EQ(outcome->get()->first, c.granted) << c.answer;
        EXPECT_EQ(outcome->get()->second, c.error) << c.answer;
        auto status = std::make_shared<Delivered<sdk::NotificationAuthorizationStatus>>();
        center->getNotificationSettings([status](auto settings) { status->set(settings.authorizationStatus); });
        ASSERT_TRUE(waitUntil([&] { return status->arrived(); }));
        EXPECT_EQ(status->get(), c.status) << c.answer;
    }
}

// Notes which callback ran and for which request, and adds " main" only on the main thread, so a
// delivery on another queue shows up as a different string. Both callbacks run their completion at
// once.
struct RecordingNotificationDelegate : sdk::UserNotificationCenterDelegate {
    Lines lines;
    void willPresent(sdk::UserNotificationCenter&, const sdk::Notification& notification,
                     std::function<void(uint32_t)> completion) override {
        lines.add("willPresent " + notification.request.identifier + (foundation::isMainThread() ? " main" : ""));
        // The options handed back here are what the test later finds in the service log.
        completion(sdk::NotificationPresentationOptions::alert);
    }
    void didReceive(sdk::UserNotificationCenter&, const sdk::NotificationResponse& response,
                    std::function<void()> completion) override {
        lines.add("didReceive " + response.notification.request.identifier + (foundation::isMainThread() ? " main" : ""));
        completion();
    }
};

TEST(SystemPromptsTests, DeliveredAndTappedNotificationsReachTheDelegateOnMain) {
    device::TestDevice device(deviceWith({}));
    auto center = sdk::UserNotificationCenter::current();
    auto delegate = std::make_shared<RecordingNotificationDelegate>();
    center->setDelegate(delegate);
    center->deliver({"reminder-1", "Clean up", "", {}});
    center->tap({"reminder-1", "Clean up", "", {}});
    ASSERT_TRUE(waitUntil([&] { return delegate->lines.size() == 2; }));
    EXPECT_EQ(delegate->lines.get(), (std::vector<std::string>{"willPresent reminder-1 main", "didReceive reminder-1 main"}));
    EXPECT_EQ(sdk::ServiceLog::shared().calls("notifications").at(0).arguments["options"],
              sdk::NotificationPresentationOptions::alert);
}

}  // namespace
