/*
 * Turns the callback-style permission calls for photos, contacts and notifications into
 * observables of one Bool. Each request copies the installed set of system functions when it is
 * called, but reads the permission status only on subscription. A decided status is answered at
 * once; an undecided one brings up the system prompt, and its callback delivers the answer. The
 * status enums of the platform are mapped to the app's own at the edge, so the request logic
 * depends only on the replaceable functions. Notifications differ: they talk to the notification
 * centre directly and take only the event logger from that set.
 */
#include "Vevizor_Nimbora/Services/Permissions.hpp"

#include <mutex>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/UI/Application.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

namespace {

std::mutex systemMutex;
// Built on first use rather than at program start, so it does not depend on the initialisation
// order of other statics. It returns a reference to shared state, so callers must hold
// systemMutex, as current and setSystem do.
Permissions::System& installed() {
    static Permissions::System system = Permissions::deviceSystem();
    return system;
}
// Returns a copy, so the system functions run without the lock held and a later setSystem does not
// change a request already created.
Permissions::System current() {
    std::lock_guard lock(systemMutex);
    return installed();
}

// An empty logEvent turns logging off without affecting the answers.
void log(const Permissions::System& system, const std::string& name, const Permissions::Parameters& parameters = {}) {
    if (system.logEvent) system.logEvent(name, parameters);
}

const Permissions::Parameters notificationScreen{{"screen_name", foundation::Value("notification_access")}};

// The failure arrives through the stream, on subscription, rather than as an exception from the
// request call.
rx::Observable<bool> unavailable(const char* facility) {
    return rx::Observable<bool>::error(foundation::Error(std::string("No ") + facility + " access on this system"));
}

// One Bool per subscription; disposal does nothing, since the system's answer cannot be taken back.
rx::Observable<bool> oneAnswer(std::function<void(rx::AnyObserver<bool>)> ask) {
    // The closure runs anew for each subscription, so two subscribers ask twice. Only onNext is
    // sent from the asking code in this file, so a subscriber should act on the value and not wait
    // for completion.
    return rx::Observable<bool>::create([ask = std::move(ask)](rx::AnyObserver<bool> observer) {
        ask(observer);
        return rx::Disposables::create();
    });
}

rx::Observable<bool> photoAccess(bool logged) {
    auto system = current();
    // Both functions are required up front, even though a decided status would need only the
    // first; the callbacks below can then call them unchecked.
    if (!system.photoStatus || !system.requestPhotoAccess) return unavailable("photo library");
    return oneAnswer([system, logged](rx::AnyObserver<bool> observer) {
        // Capturing system by reference is fine here because this helper is used only before the
        // subscription closure returns. The prompt's answer comes later, so that callback captures
        // its own copy.
        auto event = [&system, logged](const char* name) {
            if (logged) log(system, name);
        };
        switch (system.photoStatus()) {
        case PhotoAuthorizationStatus::notDetermined:
            event("gallery_access_modal_view");
            system.requestPhotoAccess([system, logged, observer](PhotoAuthorizationStatus answer) {
                auto answered = [&system, logged](const char* name) {
                    if (logged) log(system, name);
                };
                switch (answer) {
                case PhotoAuthorizationStatus::denied:
                    answered("gallery_access_denied");
                    observer.onNext(false);
                    break;
                case PhotoAuthorizationStatus::authorized:
                    observer.onNext(true);
                    answered("gallery_access_granted");
                    break;
                case PhotoAuthorizationStatus::limited:
                    answered("gallery_partially_access_granted");
                    observer.onNext(true);
                    break;
                // Takes in restricted, and a status still undecided after the prompt: both answer
                // false with no event, so the subscriber is not left waiting.
                default: observer.onNext(false);
                }
            });
            // Ends the undecided case without a value; the callback above sends it.
            return;
        case PhotoAuthorizationStatus::denied:
            event("gallery_access_denied");
            return observer.onNext(false);
        case PhotoAuthorizationStatus::authorized:
            event("gallery_access_granted");
            return observer.onNext(true);
        case PhotoAuthorizationStatus::limited:
            event("gallery_partially_access_granted");
            return observer.onNext(true);
        case PhotoAuthorizationStatus::restricted:
            // Managed devices: no access, and callers must still hear so.
            return observer.onNext(false);
        }
    });
}

rx::Observable<bool> contactsAccess(bool logged) {
    auto system = current();
    if (!system.contactsStatus || !system.requestContactsAccess) return unavailable("contacts");
    return oneAnswer([system, logged](rx::AnyObserver<bool> observer) {
        switch (system.contactsStatus()) {
        case ContactsAuthorizationStatus::notDetermined:
            if (logged) log(system, "contacts_access_modal_view");
            system.requestContactsAccess([system, logged, observer](bool granted) {
                // The answer may come on a worker, so both the event and the value are moved to
                // the main queue. A status that is already decided is answered directly on the
                // subscriber's thread instead.
                foundation::DispatchQueue::main()->async([system, logged, observer, granted] {
                    if (logged) log(system, granted ? "contacts_access_granted" : "contacts_access_denied");
                    observer.onNext(granted);
                });
            });
            return;
        case ContactsAuthorizationStatus::authorized: return observer.onNext(true);
        // Denied, restricted and limited all land here, so limited contacts access reads as false,
        // unlike limited photo access. Decided contact statuses log no event, while decided photo
        // statuses mostly do.
        default: return observer.onNext(false);
        }
    });
}

}  // namespace

namespace {

PhotoAuthorizationStatus photoStatusOf(photos::AuthorizationStatus status) {
    switch (status) {
    case photos::AuthorizationStatus::notDetermined: return PhotoAuthorizationStatus::notDetermined;
    case photos::AuthorizationStatus::restricted: return PhotoAuthorizationStatus::restricted;
    case photos::AuthorizationStatus::denied: return PhotoAuthorizationStatus::denied;
    case photos::AuthorizationStatus::authorized: return PhotoAuthorizationStatus::authorized;
    case photos::AuthorizationStatus::limited: return PhotoAuthorizationStatus::limited;
    }
    // Reached only by a value outside the listed ones, which the platform could return. Treating
    // it as undecided leads to a request rather than a silent refusal.
    return PhotoAuthorizationStatus::notDetermined;
}

ContactsAuthorizationStatus contactsStatusOf(contacts::AuthorizationStatus status) {
    switch (status) {
    case contacts::AuthorizationStatus::notDetermined: return ContactsAuthorizationStatus::notDetermined;
    case contacts::AuthorizationStatus::restricted: return ContactsAuthorizationStatus::restricted;
    case contacts::AuthorizationStatus::denied: return ContactsAuthorizationStatus::denied;
    case contacts::AuthorizationStatus::authorized: return ContactsAuthorizationStatus::authorized;
    case contacts::AuthorizationStatus::limited: return ContactsAuthorizationStatus::limited;
    }
    return ContactsAuthorizationStatus::notDetermined;
}

}  // namespace

Permissions::System Permissions::deviceSystem() {
    System system;
    system.photoStatus = [] {
        return photoStatusOf(photos::Library::shared()->authorizationStatus(photos::AccessLevel::readWrite));
    };
    // The same readWrite level is used for the status and the request; with different levels the
    // status read later could disagree with what the user was asked.
    system.requestPhotoAccess = [](std::function<void(PhotoAuthorizationStatus)> answer) {
        photos::Library::shared()->requestAuthorization(
            photos::AccessLevel::readWrite, [answer](photos::AuthorizationStatus status) { answer(photoStatusOf(status)); });
    };
    system.contactsStatus = [] {
        return contactsStatusOf(contacts::ContactStore::authorizationStatus(contacts::EntityType::contacts));
    };
    system.requestContactsAccess = [](std::function<void(bool)> answer) {
        // The error that comes with the answer is dropped; only the granted flag counts.
        contacts::ContactStore::make()->requestAccess(contacts::EntityType::contacts,
                                                      [answer](bool granted, auto) { answer(granted); });
    };
    system.logEvent = [](const std::string& name, const Parameters& parameters) { logAnalyticsEvent(name, parameters); };
    return system;
}

void Permissions::setSystem(System system) {
    std::lock_guard lock(systemMutex);
    // On a first call, installed() builds the device's set and this line then replaces it.
    // Requests created earlier keep their copy.
    installed() = std::move(system);
}

rx::Observable<bool> Permissions::notificationStatus() {
    auto system = current();
    return oneAnswer([system](rx::AnyObserver<bool> observer) {
        auto center = sdk::UserNotificationCenter::current();
        // The centre is captured as well, because the undecided case asks it again from inside
        // this callback.
        center->getNotificationSettings([system, center, observer](sdk::NotificationSettings settings) {
            using Status = sdk::NotificationAuthorizationStatus;
            switch (settings.authorizationStatus) {
            case Status::notDetermined: {
                log(system, "notification_access_view", notificationScreen);
                namespace Options = sdk::NotificationAuthorizationOptions;
                center->requestAuthorization(
                    Options::alert | Options::badge | Options::sound,
                    [system, observer](bool granted, std::optional<foundation::Error> error) {
                        // The answer counts even when the system also reported an error.
                        if (error) foundation::debugPrint("Notification authorization: " + error->localizedDescription());
                        log(system, granted ? "notification_access_allow" : "notification_access_discard",
                            notificationScreen);
                        // Set only when the user has just answered the prompt. It goes straight to
                        // Amplitude, not through the replaceable logEvent.
                        sdk::Identify identify;
                        identify.set("push_status", foundation::Value(granted ? "access" : "denied"));
                        sdk::Amplitude::instance()->identify(identify);
                        observer.onNext(granted);
                        // Queued after the value is sent, since registration works on the
                        // application object. For a refusal the queued call returns without doing
                        // anything.
                        foundation::DispatchQueue::main()->async(
                            [granted] { Permissions::registerForRemoteNotificationsIfNeeded(granted); });
                    });
                return;
            }
            case Status::authorized: return observer.onNext(true);
            // Any status other than authorized or undecided counts as not allowed, with no prompt
            // and no event.
            default: return observer.onNext(false);
            }
        });
    });
}

void Permissions::registerForRemoteNotificationsIfNeeded(bool granted) {
    auto& application = ui::Application::shared();
    // Callable repeatedly: an app already registered is left alone.
    if (!granted || application.isRegisteredForRemoteNotifications()) return;
    // The token that results reaches the backend through the app delegate.
    application.registerForRemoteNotifications();
}

rx::Observable<bool> Permissions::requestContactsAccess() { return contactsAccess(true); }
rx::Observable<bool> Permissions::requestContactsAccessSilently() { return contactsAccess(false); }
rx::Observable<bool> Permissions::requestPhotoLibraryAccess() { return photoAccess(true); }
rx::Observable<bool> Permissions::requestPhotoLibraryAccessSilently() { return photoAccess(false); }

void NotificationPresentation::willPresent(sdk::UserNotificationCenter&, const sdk::Notification&,
                                           std::function<void(uint32_t)> completion) {
    // Shows the alert alone, with no sound or badge, while the app is open.
    completion(sdk::NotificationPresentationOptions::alert);
}

void NotificationPresentation::didReceive(sdk::UserNotificationCenter&, const sdk::NotificationResponse& response,
                                          std::function<void()> completion) {
    auto system = current();
    log(system, "push_opened", {{"name", foundation::Value(response.notification.request.identifier)}});
    // Tells the system that handling is finished, so it comes after the event is logged.
    completion();
}

}  // namespace vevizor
