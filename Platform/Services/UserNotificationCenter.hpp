#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace foundation {
class DispatchQueue;
}

namespace sdk {

enum class NotificationAuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

struct NotificationSettings {
    NotificationAuthorizationStatus authorizationStatus = NotificationAuthorizationStatus::notDetermined;
};

namespace NotificationAuthorizationOptions {
constexpr uint32_t badge = 1, sound = 2, alert = 4;
}
namespace NotificationPresentationOptions {
constexpr uint32_t badge = 1, sound = 2, alert = 4, list = 8, banner = 16;
}

struct NotificationRequest {
    std::string identifier;
    std::string title;
    std::string body;
    Parameters userInfo;
};

struct Notification {
    NotificationRequest request;
    foundation::Date date{0.0};
};

struct NotificationResponse {
    Notification notification;
    std::string actionIdentifier = "default";
};

class UserNotificationCenter;

// Both callbacks run on main.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void willPresent(UserNotificationCenter& center, const Notification& notification,
                             std::function<void(uint32_t presentationOptions)> completion) = 0;
    virtual void didReceive(UserNotificationCenter& center, const NotificationResponse& response,
                            std::function<void()> completion) = 0;
};

// The notification centre. Permission comes from the device's "notifications" prompt ("allow", "deny",
// "fail": an error with granted false) and is kept in the app's container; answers and settings run on
// the centre's background queue. The device side delivers notifications and taps (deliver, tap).
class UserNotificationCenter : public std::enable_shared_from_this<UserNotificationCenter> {
public:
    // One per device.
    static std::shared_ptr<UserNotificationCenter> current();
    UserNotificationCenter();

    void getNotificationSettings(std::function<void(NotificationSettings)> completion);
    void requestAuthorization(uint32_t options, std::function<void(bool, std::optional<foundation::Error>)> completion);
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;

    // The system side. A notification arriving while the app is open goes to willPresent; the options
    // the delegate answers are recorded. A tap goes to didReceive.
    void deliver(const NotificationRequest& request);
    void tap(const NotificationRequest& request, std::string actionIdentifier = "default");
    // Settings that no prompt answer gives (provisional, ephemeral).
    void setAuthorizationStatus(NotificationAuthorizationStatus status);

    const std::shared_ptr<foundation::DispatchQueue>& queue() const { return queue_; }

private:
    NotificationAuthorizationStatus status() const;
    mutable std::mutex mutex_;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    std::shared_ptr<foundation::DispatchQueue> queue_;
};

}  // namespace sdk
