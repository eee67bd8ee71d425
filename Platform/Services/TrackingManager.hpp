#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Foundation/Task.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace sdk {

enum class TrackingAuthorizationStatus : int { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// The cross-app tracking permission. The answer comes from the device's "tracking" prompt; once it is
// decided the system keeps it (in the app's container) and asks no more. "notDetermined" answers leave
// it undecided, so a later request asks again.
class TrackingManager {
public:
    static TrackingAuthorizationStatus trackingAuthorizationStatus();
    // `completion` runs on a background queue.
    static void requestTrackingAuthorization(std::function<void(TrackingAuthorizationStatus)> completion);
    static foundation::Task<TrackingAuthorizationStatus> requestTrackingAuthorization();

    // Told of every decided status (on the answering thread), for services that wait for it.
    static uint64_t addObserver(std::function<void(TrackingAuthorizationStatus)> observer);
    static void removeObserver(uint64_t token);
};

// The advertising identifier: the zero UUID unless tracking is authorised; then the device's configured
// identifier, or one made once for this installation.
class IdentifierManager {
public:
    static foundation::UUID advertisingIdentifier();
};

}  // namespace sdk
