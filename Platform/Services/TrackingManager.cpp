/*
 * Answers tracking permission and the advertising identifier from one stored state object. A
 * request prompts only while the status is undetermined; the answer is stored, observers are told,
 * and the caller hears it on a background queue. The switch in the device's settings goes through
 * the same storeStatus, so observers hear of a change from either side. The identifier depends on
 * the status being authorized.
 */
#include "Platform/Services/TrackingManager.hpp"

#include <map>
#include <mutex>

#include "Platform/Foundation/CheckedContinuation.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"

namespace sdk {

namespace {

constexpr const char* trackingService = "tracking";

ServiceState& trackingState() {
    static ServiceState stored(trackingService);
    return stored;
}

std::mutex observersMutex;
std::map<uint64_t, std::function<void(TrackingAuthorizationStatus)>> observers;
uint64_t nextObserver = 1;

// An unknown answer counts as undetermined; the request then stores nothing, so a later request
// prompts again.
TrackingAuthorizationStatus statusForAnswer(const std::string& answer) {
    if (answer == "allow") return TrackingAuthorizationStatus::authorized;
    if (answer == "deny") return TrackingAuthorizationStatus::denied;
    if (answer == "restricted") return TrackingAuthorizationStatus::restricted;
    return TrackingAuthorizationStatus::notDetermined;
}

// Observers are copied under the lock and called after it is released, so one may add or remove
// observers without a deadlock. One removed meanwhile can still get this call.
void notifyObservers(TrackingAuthorizationStatus status) {
    std::vector<std::function<void(TrackingAuthorizationStatus)>> current;
    {
        std::lock_guard lock(observersMutex);
        for (const auto& [token, observer] : observers) current.push_back(observer);
    }
    for (const auto& observer : current) observer(status);
}

// Only whole numbers from 0 to 3 become a status; a stored 7, a text or a missing member reads as
// undetermined.
TrackingAuthorizationStatus storedStatus() {
    auto stored = trackingState().read();
    auto found = stored.find("status");
    if (found == stored.end() || !found->is_number_integer()) return TrackingAuthorizationStatus::notDetermined;
    auto value = found->get<int>();
    return value >= 0 && value <= 3 ? static_cast<TrackingAuthorizationStatus>(value)
                                    : TrackingAuthorizationStatus::notDetermined;
}

// Reads before writing because the advertising identifier lives in the same object and would be
// lost otherwise. Observers are told last, so a status they read back is already the stored one.
void storeStatus(TrackingAuthorizationStatus status) {
    auto stored = trackingState().read();
    stored["status"] = static_cast<int>(status);
    trackingState().write(stored);
    notifyObservers(status);
}

// The Settings app's "Allow Tracking" switch, listed once the app has asked; the app reads it again
// whenever it asks.
void offerTrackingRow() {
    currentDevice().addSettingsRowOnce(device::switchRow(
        "Allow Tracking", 40, false,
        []() -> std::optional<bool> {
            // No value while the status is undetermined, which keeps that state apart from a
            // switch that is off.
            auto status = storedStatus();
            if (status == TrackingAuthorizationStatus::notDetermined) return std::nullopt;
            return status == TrackingAuthorizationStatus::authorized;
        },
        [](bool on) { storeStatus(on ? TrackingAuthorizationStatus::authorized : TrackingAuthorizationStatus::denied); }));
}

}  // namespace

// Even a plain read of the status offers the settings row, and a request does so too because it
// comes through here.
TrackingAuthorizationStatus TrackingManager::trackingAuthorizationStatus() {
    offerTrackingRow();
    return storedStatus();
}

// Completion runs on the background queue on both paths, so a caller that touches the UI has to
// move to main itself.
void TrackingManager::requestTrackingAuthorization(std::function<void(TrackingAuthorizationStatus)> completion) {
    ServiceLog::shared().record(trackingService, "requestTrackingAuthorization");
    auto queue = foundation::DispatchQueue::global(foundation::QualityOfService::background);
    auto current = trackingAuthorizationStatus();
    if (current != TrackingAuthorizationStatus::notDetermined) {
        queue->async([completion, current] {
            if (completion) completion(current);
        });
        return;
    }
    presentSystemPrompt(device::PromptKind::tracking, {}, queue, [completion](const device::PromptAnswer& answer) {
        auto status = statusForAnswer(answer.value);
        if (status != TrackingAuthorizationStatus::notDetermined) storeStatus(status);
        if (completion) completion(status);
    });
}

// Wraps the callback form: the task is suspended until that form reports a status.
foundation::Task<TrackingAuthorizationStatus> TrackingManager::requestTrackingAuthorization() {
    co_return co_await foundation::withCheckedContinuation<TrackingAuthorizationStatus>(
        [](foundation::CheckedContinuation<TrackingAuthorizationStatus> continuation) {
            requestTrackingAuthorization(
                [continuation](TrackingAuthorizationStatus status) { continuation.resume(status); });
        });
}

uint64_t TrackingManager::addObserver(std::function<void(TrackingAuthorizationStatus)> observer) {
    std::lock_guard lock(observersMutex);
    observers[nextObserver] = std::move(observer);
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer observer.
    return nextObserver++;
}

void TrackingManager::removeObserver(uint64_t token) {
    std::lock_guard lock(observersMutex);
    observers.erase(token);
}

// Once authorized, the device's configured identifier comes first, then the stored one, then a new
// one. Text that does not parse as a UUID falls through to the next source.
foundation::UUID IdentifierManager::advertisingIdentifier() {
    if (TrackingManager::trackingAuthorizationStatus() != TrackingAuthorizationStatus::authorized)
        return *foundation::UUID::fromString("00000000-0000-0000-0000-000000000000");
    if (auto configured = currentDevice().settings().advertisingIdentifier)
        if (auto uuid = foundation::UUID::fromString(*configured)) return *uuid;
    auto stored = trackingState().read();
    if (auto found = stored.find("advertisingIdentifier"); found != stored.end() && found->is_string())
        if (auto uuid = foundation::UUID::fromString(found->get<std::string>())) return *uuid;
    foundation::UUID made;
    stored["advertisingIdentifier"] = made.uuidString();
    // Stored before it is returned, so the next call finds the same identifier; stored still holds
    // the status, which is written back with it.
    trackingState().write(stored);
    return made;
}

}  // namespace sdk
