#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace device {
class Device;
}
namespace foundation {
class DispatchQueue;
}

namespace sdk {

// A change listener on the device it was added to: removed from that device, not from whichever
// device is current by then (listener tokens are per device).
struct DeviceNetworkListener {
    std::weak_ptr<device::Device> device;
    uint64_t token = 0;
};

enum class ReachabilityStatus { unknown, notReachable, reachableEthernetOrWiFi, reachableCellular };

// General internet reachability, from the device's "network" setting. A listener hears the status
// once it starts and again at every change of the setting, on its queue (main by default).
class NetworkReachabilityManager : public std::enable_shared_from_this<NetworkReachabilityManager> {
public:
    using Listener = std::function<void(ReachabilityStatus)>;

    // None when the monitor cannot be made (see setCreationFails).
    static std::shared_ptr<NetworkReachabilityManager> make();
    // Test hook: makes make() fail, as the system's can.
    static void setCreationFails(bool fails);
    ~NetworkReachabilityManager();

    ReachabilityStatus status() const;
    bool isReachable() const;
    bool startListening(Listener listener, std::shared_ptr<foundation::DispatchQueue> queue = nullptr);
    void stopListening();

    NetworkReachabilityManager() = default;

private:
    mutable std::mutex mutex_;
    std::optional<DeviceNetworkListener> listener_;
};

// A network path monitor: once started on a queue it reports the path there, first at once and then
// at every change; cancelled, it reports no more.
class PathMonitor : public std::enable_shared_from_this<PathMonitor> {
public:
    enum class Status { satisfied, unsatisfied, requiresConnection };
    enum class InterfaceType { wifi, cellular, wiredEthernet, other };
    struct Path {
        Status status = Status::unsatisfied;
        std::optional<InterfaceType> interface;
        bool usesInterfaceType(InterfaceType type) const { return interface == type; }
    };

    static std::shared_ptr<PathMonitor> make();
    ~PathMonitor();
    void setPathUpdateHandler(std::function<void(const Path&)> handler);
    void start(std::shared_ptr<foundation::DispatchQueue> queue);
    void cancel();
    Path currentPath() const;
    bool isStarted() const;

    PathMonitor() = default;

private:
    mutable std::mutex mutex_;
    std::function<void(const Path&)> handler_;
    std::optional<DeviceNetworkListener> listener_;
};

}  // namespace sdk
