/*
 * Checks how permission requests turn a system status and a prompt's answer into one boolean, and
 * which analytics events they log on the way. The fixture installs scripted closures as the system
 * behind `Permissions`; a test sets the status and answer fields, subscribes through `answer`, and
 * then collects the events with `takeEvents`. Other tests swap in an empty system or the device's
 * own one, and the notification tests go through the device's notification centre. `TearDown` puts
 * the device system back after each test.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Application.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"

namespace vevizor {
namespace {

// The photo and contacts facilities as scripted systems; events into a list.
class PermissionsTests : public ::testing::Test {
protected:
    device::TestDevice device;
    // Guards `events` and `parameters`, since answers arrive on a background queue and logging may
    // happen there too.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<Permissions::Parameters> parameters;
    PhotoAuthorizationStatus photoStatus = PhotoAuthorizationStatus::notDetermined;
    // What the scripted prompt will reply, as opposed to `photoStatus`, which is what the system
    // reports before and after it.
    PhotoAuthorizationStatus photoAnswer = PhotoAuthorizationStatus::authorized;
    ContactsAuthorizationStatus contactsStatus = ContactsAuthorizationStatus::notDetermined;
    bool contactsAnswer = true;
    int prompts = 0;

    void SetUp() override {
        // The closures stand in a fixed order: photo status, photo request, contacts status,
        // contacts request, event log. They capture `this`, so they must not stay installed once
        // the fixture is gone.
        Permissions::setSystem({
            [this] { return photoStatus; },
            [this](std::function<void(PhotoAuthorizationStatus)> answer) {
                ++prompts;
                // The status changes before the answer goes out, so a later request finds the
                // question decided, as it would on a device.
                photoStatus = photoAnswer;
                // Answering from a global queue makes the code under test cope with a reply off
                // the main thread. The value is copied now, so a later change to `photoAnswer`
                // can't alter a reply already on its way.
                foundation::DispatchQueue::global()->async([answer, value = photoAnswer] { answer(value); });
            },
            [this] { return contactsStatus; },
            [this](std::function<void(bool)> answer) {
                ++prompts;
                contactsStatus = contactsAnswer ? ContactsAuthorizationStatus::authorized : ContactsAuthorizationStatus::denied;
                foundation::DispatchQueue::global()->async([answer, value = contactsAnswer] { answer(value); });
            },
            [this](const std::string& name, const Permissions::Parameters& values) {
                std::lock_guard lock(mutex);
                events.push_back(name);
                parameters.push_back(values);
            },
        });
    }
    void TearDown() override { Permissions::setSystem(Permissions::deviceSystem()); }

    // The one value a permission stream gives, if any, waiting for the system's answer.
    std::optional<bool> answer(const rx::Observable<bool>& stream) {
        // Held by shared pointer because the callbacks share it with this function and may run on
        // another thread. It stays empty when the stream fails or ends without a value, which
        // keeps "no answer" apart from `false`.
        auto value = std::make_shared<std::optional<bool>>();
        auto mutex = std::make_shared<std::mutex>();
        auto ended = std::make_shared<bool>(false);
        rx::DisposeBag bag;
        stream.subscribe(
                  [value, mutex](bool granted) {
                      std::lock_guard lock(*mutex);
                      *value = granted;
                  },
                  [ended](std::exception_ptr) { *ended = true; })
            .disposed(bag);
        // The reply takes a detour through a background queue, so the value can't be read straight
        // after subscribing.
        foundation::RunLoop::main().runUntilSettled();
        std::lock_guard lock(*mutex);
        return *value;
    }
    std::vector<std::string> takeEvents() {
        std::lock_guard lock(mutex);
        // Emptying the list while reading it means each check sees only the events since the
        // previous one. `parameters` is left as it is.
        return std::exchange(events, {});
    }
};

// Each row runs twice, through the logging request and the silent one: value and prompt count must
// match, and only the first may log.
TEST_F(PermissionsTests, PhotoLibraryStatusTimesAnswer) {
    using S = PhotoAuthorizationStatus;
    struct Row {
        S status;
        S answer;
        bool value;
        std::vector<std::string> logged;
    };
    // For statuses already decided, the `answer` column mostly contradicts the expected value, so
    // a needless prompt would show up: with `authorized` and a scripted `denied` the result must
    // still be true. A prompt answered with `restricted` logs the modal view but no outcome.
    const std::vector<Row> rows{
        {S::notDetermined, S::authorized, true, {"gallery_access_modal_view", "gallery_access_granted"}},
        {S::notDetermined, S::limited, true, {"gallery_access_modal_view", "gallery_partially_access_granted"}},
        {S::notDetermined, S::denied, false, {"gallery_access_modal_view", "gallery_access_denied"}},
        {S::notDetermined, S::restricted, false, {"gallery_access_modal_view"}},
        {S::authorized, S::denied, true, {"gallery_access_granted"}},
        {S::limited, S::denied, true, {"gallery_partially_access_granted"}},
        {S::denied, S::authorized, false, {"gallery_access_denied"}},
        // Restricted by device management: no access, and the caller still hears so.
        {S::restricted, S::authorized, false, {}},
    };
    for (const auto& row : rows) {
        // Packs both enum values into one number for the failure message: status 1 with answer 2
        // reads as 12.
        SCOPED_TRACE(static_cast<int>(row.status) * 10 + static_cast<int>(row.answer));
        for (bool logged : {true, false}) {
            // Set again on every pass, because the scripted request overwrites `photoStatus` with
            // its answer; otherwise the silent pass would start from a decided status.
            photoStatus = row.status;
            photoAnswer = row.answer;
            prompts = 0;
            auto value = answer(logged ? Permissions::requestPhotoLibraryAccess() : Permissions::requestPhotoLibraryAccessSilently());
            EXPECT_EQ(value, row.value);
            EXPECT_EQ(prompts, row.status == S::notDetermined ? 1 : 0);
            EXPECT_EQ(takeEvents(), logged ? row.logged : std::vector<std::string>{});
        }
    }
}

// The first request moves the scripted status to `limited`, so the second is answered from the
// status: one prompt in all, and the modal view event appears once while the access event appears
// twice.
TEST_F(PermissionsTests, LimitedAccessIsNotAskedAgain) {
    photoAnswer = PhotoAuthorizationStatus::limited;
    EXPECT_EQ(answer(Permissions::requestPhotoLibraryAccess()), true);
    EXPECT_EQ(answer(Permissions::requestPhotoLibraryAccess()), true);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"gallery_access_modal_view", "gallery_partially_access_granted",
                                                      "gallery_partially_access_granted"}));
}

TEST_F(PermissionsTests, ContactsStatusTimesAnswer) {
    using S = ContactsAuthorizationStatus;
    struct Row {
        S status;
        bool answer;
        bool value;
        std::vector<std::string> logged;
    };
    // Unlike photos, a decided contacts status logs nothing, and `limited` counts as no access.
    // The scripted answers of the decided rows are the opposite of the expected values, so asking
    // again would fail the row.
    const std::vector<Row> rows{
        {S::notDetermined, true, true, {"contacts_access_modal_view", "contacts_access_granted"}},
        {S::notDetermined, false, false, {"contacts_access_modal_view", "contacts_access_denied"}},
        {S::authorized, false, true, {}},
        {S::denied, true, false, {}},
        {S::restricted, true, false, {}},
        {S::limited, true, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.status) * 10 + row.answer);
        for (bool logged : {true, false}) {
            contactsStatus = row.status;
            contactsAnswer = row.answer;
            auto value = answer(logged ? Permissions::requestContactsAccess() : Permissions::requestContactsAccessSilently());
            EXPECT_EQ(value, row.value);
            EXPECT_EQ(takeEvents(), logged ? row.logged : std::vector<std::string>{});
        }
    }
}

TEST_F(PermissionsTests, WithoutTheFacilityTheRequestFails) {
    // An empty system has no closures to call. The streams must then give no value at all, which
    // `answer` reports as `nullopt` and not as a refusal.
    Permissions::setSystem({});
    EXPECT_EQ(answer(Permissions::requestPhotoLibraryAccess()), std::nullopt);
    EXPECT_EQ(answer(Permissions::requestContactsAccessSilently()), std::nullopt);
}

// The device's own photo library and address book, asked through its prompts; events reach analytics.
TEST_F(PermissionsTests, TheDeviceSystemAsksTheDeviceOnceAndLogsToAnalytics) {
    // A second device beside the fixture's own, scripted to give limited photo access and to deny
    // contacts.
    device::TestDevice scripted({.configure = [](device::DeviceSettings& settings) {
        settings.prompts.setDefault(device::PromptKind::photoAuthorization, device::PromptAnswer("limited"));
        settings.prompts.setDefault(device::PromptKind::contacts, device::PromptAnswer("deny"));
    }});
    // Replaces the closures from `SetUp`, so status, prompts and events now go through the device
    // and its services.
    Permissions::setSystem(Permissions::deviceSystem());
    EXPECT_EQ(answer(Permissions::requestPhotoLibraryAccess()), true);
    EXPECT_EQ(answer(Permissions::requestPhotoLibraryAccess()), true);
    EXPECT_EQ(answer(Permissions::requestContactsAccess()), false);
    EXPECT_EQ(answer(Permissions::requestContactsAccess()), false);

    std::vector<std::string> kinds;
    for (const auto& prompt : scripted.device().promptLog()) kinds.emplace_back(device::name(prompt.kind));
    // Four requests but two prompts: the second request of each kind is answered from the stored
    // decision.
    EXPECT_EQ(kinds, (std::vector<std::string>{"photoAuthorization", "contacts"}));
    EXPECT_EQ(photos::Library::shared()->authorizationStatus(), photos::AuthorizationStatus::limited);
    std::vector<std::string> logged;
    for (const auto& call : sdk::ServiceLog::shared().calls("firebaseAnalytics"))
        logged.push_back(call.arguments["name"].get<std::string>());
    // The repeated photo request logs its access event again, while the repeated contacts request
    // adds nothing.
    EXPECT_EQ(logged, (std::vector<std::string>{"gallery_access_modal_view", "gallery_partially_access_granted",
                                                "gallery_partially_access_granted", "contacts_access_modal_view",
                                                "contacts_access_denied"}));
    // The fixture's log closure is no longer installed, so its list has to stay empty.
    EXPECT_TRUE(takeEvents().empty());
}

// What the app delegate hears of the push registration.
struct PushTokenRecorder final : ui::ApplicationDelegate {
    // One entry per callback, so registering twice would show as two entries even with the same
    // token.
    std::vector<std::vector<uint8_t>> tokens;
    void didRegisterForRemoteNotifications(ui::Application&, const foundation::Data& deviceToken) override {
        tokens.push_back(deviceToken.bytes());
    }
};

// The notification prompt through the device's notification centre; an allowed prompt registers for
// remote notifications, whose token reaches the app delegate.
TEST_F(PermissionsTests, NotificationStatusTimesAnswer) {
    struct Row {
        std::string answer;  // the device's answer to the prompt
        // A status put into the notification centre before the request; without one the question
        // is open and the prompt decides.
        std::optional<sdk::NotificationAuthorizationStatus> preset;
        bool value;
        std::vector<std::string> logged;
        // The expected `push_status` user property; an empty string means that the property must
        // not be set at all.
        std::string pushStatus;
    };
    using N = sdk::NotificationAuthorizationStatus;
    // The preset rows script "allow", yet expect false, no events and no property: provisional and
    // ephemeral statuses neither count as access nor lead to a prompt.
    const std::vector<Row> rows{
        {"allow", std::nullopt, true, {"notification_access_view", "notification_access_allow"}, "access"},
        {"deny", std::nullopt, false, {"notification_access_view", "notification_access_discard"}, "denied"},
        // The system's error still gives the answer: it is logged, not passed on.
        {"fail", std::nullopt, false, {"notification_access_view", "notification_access_discard"}, "denied"},
        {"allow", N::provisional, false, {}, ""},
        {"allow", N::ephemeral, false, {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        // Every row gets its own device, so a decision made in one row doesn't answer the next.
        device::TestDevice rowDevice({.configure = [&](device::DeviceSettings& settings) {
            settings.prompts.setDefault(device::PromptKind::notifications, device::PromptAnswer(row.answer));
            // Hex text for the two bytes 0x0a and 0xff, which the delegate is expected to receive
            // below.
            settings.pushToken = "0aff";
        }});
        if (row.preset) sdk::UserNotificationCenter::current()->setAuthorizationStatus(*row.preset);
        auto& application = ui::Application::shared();
        application.reset();
        auto recorder = std::make_shared<PushTokenRecorder>();
        application.setDelegate(recorder);
        EXPECT_EQ(answer(Permissions::notificationStatus()), row.value);
        EXPECT_EQ(takeEvents(), row.logged);
        auto properties = sdk::Amplitude::instance()->userProperties();
        if (row.pushStatus.empty()) {
            EXPECT_EQ(properties.count("push_status"), 0u);
        } else {
            EXPECT_EQ(properties.at("push_status"), foundation::Value(row.pushStatus));
        }
        const bool registers = row.value && !row.preset;
        // The token reaches the delegate through the run loop, so any registration still under way
        // is let through before the tokens are compared.
        foundation::RunLoop::main().runUntilSettled();
        const std::vector<std::vector<uint8_t>> tokens =
            registers ? std::vector<std::vector<uint8_t>>{{0x0a, 0xff}} : std::vector<std::vector<uint8_t>>{};
        EXPECT_EQ(recorder->tokens, tokens);
        // Decided once: later subscriptions read the stored answer and log nothing.
        if (row.answer == "fail") continue;  // the system's error leaves the question open
        EXPECT_EQ(answer(Permissions::notificationStatus()), row.value);
        EXPECT_TRUE(takeEvents().empty());
        EXPECT_EQ(recorder->tokens.size(), registers ? 1u : 0u) << "registered once";
        application.reset();
    }
}

// Both callbacks are checked without running the run loop, so they have to be called before the
// methods return. Only the opened notification logs an event; presenting one does not.
TEST_F(PermissionsTests, OpenNotificationsAreLoggedAndShownAsAlerts) {
    NotificationPresentation presentation;
    auto center = sdk::UserNotificationCenter::current();
    uint32_t shown = 0;
    presentation.willPresent(*center, sdk::Notification{{"reminder-1"}}, [&](uint32_t options) { shown = options; });
    EXPECT_EQ(shown, sdk::NotificationPresentationOptions::alert);
    bool completed = false;
    presentation.didReceive(*center, sdk::NotificationResponse{sdk::Notification{{"reminder-1"}}}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"push_opened"});
    // The last entry belongs to `push_opened`, and its "name" parameter carries the notification's
    // identifier.
    EXPECT_EQ(parameters.back().at("name"), foundation::Value("reminder-1"));
}

}  // namespace
}  // namespace vevizor
