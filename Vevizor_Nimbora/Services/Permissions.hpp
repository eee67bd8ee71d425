#pragma once

#include <functional>
#include <map>
#include <string>

#include "Platform/Foundation/Value.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Services/UserNotificationCenter.hpp"

namespace vevizor {

enum class PhotoAuthorizationStatus { notDetermined, restricted, denied, authorized, limited };
enum class ContactsAuthorizationStatus { notDetermined, restricted, denied, authorized, limited };

// The three system permissions the app needs, each as one Bool: asked first when the user has not
// decided yet. The logged variants report the prompt and its outcome to analytics.
struct Permissions {
    using Parameters = std::map<std::string, foundation::Value>;

    // The system facilities asked and where events go. Photos answer on the library's queue, contacts
    // on a worker; a facility left empty makes its requests fail with an error.
    struct System {
        std::function<PhotoAuthorizationStatus()> photoStatus;
        std::function<void(std::function<void(PhotoAuthorizationStatus)>)> requestPhotoAccess;
        std::function<ContactsAuthorizationStatus()> contactsStatus;
        std::function<void(std::function<void(bool granted)>)> requestContactsAccess;
        std::function<void(const std::string& name, const Parameters& parameters)> logEvent;
    };
    static void setSystem(System system);
    // The device's own facilities: its photo library, its address book and the app's analytics
    // fan-out. In force until setSystem replaces it.
    static System deviceSystem();

    // Notifications: asked when undecided (then logged, with "push_status"); allowed is true. The value
    // comes on the centre's queue; the remote registration follows on main.
    static rx::Observable<bool> notificationStatus();
    static void registerForRemoteNotificationsIfNeeded(bool granted);

    static rx::Observable<bool> requestContactsAccess();
    static rx::Observable<bool> requestContactsAccessSilently();

    // Full or limited access is true; restricted and denied are false.
    static rx::Observable<bool> requestPhotoLibraryAccess();
    static rx::Observable<bool> requestPhotoLibraryAccessSilently();
    // What a screen checks as it appears: the silent request's decisions (a user who has not decided
    // is asked first).
    static rx::Observable<bool> checkPhotoLibraryAccess() { return requestPhotoLibraryAccessSilently(); }
};

// How notifications look while the app is open, and the record of one being opened.
class NotificationPresentation final : public sdk::UserNotificationCenterDelegate {
public:
    void willPresent(sdk::UserNotificationCenter& center, const sdk::Notification& notification,
                     std::function<void(uint32_t presentationOptions)> completion) override;
    void didReceive(sdk::UserNotificationCenter& center, const sdk::NotificationResponse& response,
                    std::function<void()> completion) override;
};

}  // namespace vevizor
