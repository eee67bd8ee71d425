/*
 * Keeps an app's notification permission in stored service state and passes notifications and taps
 * to a delegate. A permission request either answers from the stored status or shows the system
 * prompt and stores the answer; these replies go out on the centre's own serial queue.
 * Notifications and taps go through the main queue instead, where the delegate is looked up just
 * before it is called. What was requested, presented and responded to is written to the shared
 * service log.
 */
#include "Platform/Services/UserNotificationCenter.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/JSONMember.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Services/SystemPrompts.hpp"

namespace sdk {

namespace {

constexpr const char* notificationsService = "notifications";

// The function-local static is built on the first call, and C++ makes that initialisation safe
// when several threads arrive together.
ServiceState& notificationsState() {
    static ServiceState stored(notificationsService);
    return stored;
}

// These strings are the stored form of the status, and status() finds its value by comparing
// against them. Changing one would make a status already stored under the old text read as
// notDetermined.
const char* statusName(NotificationAuthorizationStatus status) {
    switch (status) {
        case NotificationAuthorizationStatus::notDetermined: return "notDetermined";
        case NotificationAuthorizationStatus::denied: return "denied";
        case NotificationAuthorizationStatus::authorized: return "authorized";
        case NotificationAuthorizationStatus::provisional: return "provisional";
        case NotificationAuthorizationStatus::ephemeral: return "ephemeral";
    }
    return "notDetermined";
}

foundation::JSON requestJSON(const NotificationRequest& request) {
    return {{"identifier", request.identifier}, {"title", request.title}, {"body", request.body},
            {"userInfo", toJSON(request.userInfo)}};
}

}  // namespace

std::shared_ptr<UserNotificationCenter> UserNotificationCenter::current() {
    static foundation::PerEnvironment<UserNotificationCenter> instances;
    return instances.get([] { return std::make_shared<UserNotificationCenter>(); });
}

UserNotificationCenter::UserNotificationCenter()
    : queue_(foundation::DispatchQueue::make("sdk.notifications", foundation::DispatchQueue::Attributes::serial,
                                             foundation::QualityOfService::background)) {}

// A missing entry and an unrecognised name both end as notDetermined, which is why that value is
// not in the list searched: stored "denied" matches the first candidate, while "other" matches
// none and falls through.
NotificationAuthorizationStatus UserNotificationCenter::status() const {
    auto stored = notificationsState().read();
    auto name = foundation::json::memberOr(stored, "status", std::string("notDetermined"));
    for (auto status : {NotificationAuthorizationStatus::denied, NotificationAuthorizationStatus::authorized,
                        NotificationAuthorizationStatus::provisional, NotificationAuthorizationStatus::ephemeral})
        if (name == statusName(status)) return status;
    return NotificationAuthorizationStatus::notDetermined;
}

void UserNotificationCenter::setAuthorizationStatus(NotificationAuthorizationStatus status) {
    // The state is read first and only its "status" entry replaced, so other entries in it survive
    // the write.
    auto stored = notificationsState().read();
    stored["status"] = statusName(status);
    notificationsState().write(stored);
}

void UserNotificationCenter::getNotificationSettings(std::function<void(NotificationSettings)> completion) {
    // The status is read on the caller's thread before queueing, so the completion reports it as
    // of the call even if it changes meanwhile.
    auto settings = NotificationSettings{status()};
    queue_->async([completion, settings] {
        if (completion) completion(settings);
    });
}

void UserNotificationCenter::requestAuthorization(uint32_t options,
                                                  std::function<void(bool, std::optional<foundation::Error>)> completion) {
    ServiceLog::shared().record(notificationsService, "requestAuthorization", {{"options", options}});
    auto current = status();
    // Once a status is stored the prompt is not shown again; the completion still arrives through
    // the queue rather than inside this call.
    if (current != NotificationAuthorizationStatus::notDetermined) {
        bool granted = current == NotificationAuthorizationStatus::authorized;
        queue_->async([completion, granted] {
            if (completion) completion(granted, std::nullopt);
        });
        return;
    }
    // The answer may come long after this call returns, so the handler's strong reference keeps
    // the centre alive to store it.
    auto self = shared_from_this();
    presentSystemPrompt(device::PromptKind::notifications, {{"options", options}}, queue_,
                        [self, completion](const device::PromptAnswer& answer) {
                            // "fail" returns before anything is stored, so an undecided status
                            // stays undecided and the next request prompts again.
                            if (answer.value == "fail") {
                                if (completion)
                                    completion(false, foundation::Error("sdk.UserNotificationCenter", 1,
                                                                        "Notifications are not allowed for this application"));
                                return;
                            }
                            // Of the remaining answers only "allow" grants; the rest are stored as
                            // denied. Storing comes before the completion, so settings read from
                            // inside it already show the new status.
                            bool granted = answer.value == "allow";
                            self->setAuthorizationStatus(granted ? NotificationAuthorizationStatus::authorized
                                                                 : NotificationAuthorizationStatus::denied);
                            if (completion) completion(granted, std::nullopt);
                        });
}

void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const {
    // The mutex guards delegate_ against a setDelegate on another thread. The returned strong
    // pointer keeps the delegate alive while the caller uses it.
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

// The block holds its own copy of the request and a strong reference to the centre, as the caller
// may drop both before main gets to it.
void UserNotificationCenter::deliver(const NotificationRequest& request) {
    auto self = shared_from_this();
    foundation::DispatchQueue::main()->async([self, request] {
        auto delegate = self->delegate();
        // With no delegate to ask, the notification is still logged, with presentation options 0.
        if (!delegate) {
            ServiceLog::shared().record(notificationsService, "willPresent",
                                        {{"request", requestJSON(request)}, {"options", 0}});
            return;
        }
        // The log entry is written when the delegate calls this completion, with the mask it
        // passes: banner and sound give 16 | 2 = 18.
        delegate->willPresent(*self, Notification{request, foundation::Date()}, [request](uint32_t options) {
            ServiceLog::shared().record(notificationsService, "willPresent",
                                        {{"request", requestJSON(request)}, {"options", options}});
        });
    });
}

void UserNotificationCenter::tap(const NotificationRequest& request, std::string actionIdentifier) {
    auto self = shared_from_this();
    foundation::DispatchQueue::main()->async([self, request, actionIdentifier] {
        auto delegate = self->delegate();
        // Unlike deliver, a tap without a delegate leaves no log entry.
        if (!delegate) return;
        NotificationResponse response{Notification{request, foundation::Date()}, actionIdentifier};
        delegate->didReceive(*self, response, [request] {
            ServiceLog::shared().record(notificationsService, "didReceive",
                                        {{"request", requestJSON(request)}});
        });
    });
}

}  // namespace sdk
