/*
 * Turns the current device's network setting into two views of connectivity, a status for the
 * manager and a path for the monitor. Both register through the same pair of helpers, which keep
 * the device beside its token so that removal goes to the device that issued it. Starting stores
 * the listener first and then queues a report of the present state, so a change in between is not
 * lost, though it may be reported twice. The mutex guards the stored listener and handler and is
 * not held while the device or a client's callback is called.
 */
#include "Platform/Services/NetworkReachabilityManager.hpp"

#include <atomic>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/SystemPrompts.hpp"

namespace sdk {

namespace {

// Atomic because it is shared by the whole process without a lock. PathMonitor::make does not
// consult it.
std::atomic<bool> creationFails{false};

ReachabilityStatus statusOf(device::NetworkReachability network) {
    switch (network) {
        case device::NetworkReachability::wifi: return ReachabilityStatus::reachableEthernetOrWiFi;
        case device::NetworkReachability::cellular: return ReachabilityStatus::reachableCellular;
        case device::NetworkReachability::notReachable: return ReachabilityStatus::notReachable;
        case device::NetworkReachability::unknown: return ReachabilityStatus::unknown;
    }
    return ReachabilityStatus::unknown;
}

// Has no "unknown": that setting and notReachable both give unsatisfied without an interface,
// where statusOf keeps the two apart.
PathMonitor::Path pathOf(device::NetworkReachability network) {
    switch (network) {
        case device::NetworkReachability::wifi: return {PathMonitor::Status::satisfied, PathMonitor::InterfaceType::wifi};
        case device::NetworkReachability::cellular:
            return {PathMonitor::Status::satisfied, PathMonitor::InterfaceType::cellular};
        default: return {PathMonitor::Status::unsatisfied, std::nullopt};
    }
}

// Listens to the current device's network setting.
DeviceNetworkListener addNetworkListener(device::Device::ChangeHandler handler) {
    auto device = currentDevice().sharedAs<device::Device>();
    return {device, device->onChange("network", std::move(handler))};
}

// Takes the listener out under the lock and removes it from the device it was added to.
void removeNetworkListener(std::mutex& mutex, std::optional<DeviceNetworkListener>& slot) {
    // Swapping with an empty local clears the slot under the lock, so a second or concurrent call
    // finds nothing and a token is removed once.
    std::optional<DeviceNetworkListener> listener;
    {
        std::lock_guard lock(mutex);
        listener.swap(slot);
    }
    if (!listener) return;
    // The device is held weakly, so if it is already gone there is nothing left to remove.
    if (auto device = listener->device.lock()) device->removeChangeHandler(listener->token);
}

}  // namespace

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::make() {
    if (creationFails) return nullptr;
    return std::make_shared<NetworkReachabilityManager>();
}

void NetworkReachabilityManager::setCreationFails(bool fails) { creationFails = fails; }

// The registered handler does not refer to the manager, so it would outlive it if it were not
// removed here.
NetworkReachabilityManager::~NetworkReachabilityManager() { stopListening(); }

ReachabilityStatus NetworkReachabilityManager::status() const { return statusOf(currentDevice().settings().network); }

bool NetworkReachabilityManager::isReachable() const {
    auto current = status();
    return current == ReachabilityStatus::reachableEthernetOrWiFi || current == ReachabilityStatus::reachableCellular;
}

// A new call replaces the earlier listener. The status is worked out when the setting changes, not
// when the queue gets to it, so wifi then cellular is heard as two separate reports.
bool NetworkReachabilityManager::startListening(Listener listener, std::shared_ptr<foundation::DispatchQueue> queue) {
    stopListening();
    if (!queue) queue = foundation::DispatchQueue::main();
    auto added = addNetworkListener([queue, listener](const device::DeviceSettings& settings) {
        auto status = statusOf(settings.network);
        queue->async([listener, status] { listener(status); });
    });
    {
        std::lock_guard lock(mutex_);
        listener_ = added;
    }
    auto status = this->status();
    queue->async([listener, status] { listener(status); });
    return true;
}

void NetworkReachabilityManager::stopListening() { removeNetworkListener(mutex_, listener_); }

std::shared_ptr<PathMonitor> PathMonitor::make() { return std::make_shared<PathMonitor>(); }

PathMonitor::~PathMonitor() { cancel(); }

void PathMonitor::setPathUpdateHandler(std::function<void(const Path&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void PathMonitor::start(std::shared_ptr<foundation::DispatchQueue> queue) {
    // Starting again while started changes nothing, and the first queue stays in use.
    if (isStarted()) return;
    // Weak, so that the device's handler does not keep the monitor alive and its destructor can
    // still cancel.
    std::weak_ptr<PathMonitor> weak = shared_from_this();
    auto report = [weak, queue](const Path& path) {
        queue->async([weak, path] {
            auto self = weak.lock();
            if (!self) return;
            std::function<void(const Path&)> handler;
            {
                std::lock_guard lock(self->mutex_);
                // Drops reports that were queued before cancel() and run after it.
                if (!self->listener_) return;
                // Copied under the lock and called outside it, so the handler may itself call
                // cancel() or setPathUpdateHandler() without deadlock.
                handler = self->handler_;
            }
            if (handler) handler(path);
        });
    };
    auto added = addNetworkListener([report](const device::DeviceSettings& settings) { report(pathOf(settings.network)); });
    {
        std::lock_guard lock(mutex_);
        listener_ = added;
    }
    // Must follow the storing of listener_: the queued block gives up when it finds none, and the
    // first report would be lost.
    report(currentPath());
}

void PathMonitor::cancel() { removeNetworkListener(mutex_, listener_); }

PathMonitor::Path PathMonitor::currentPath() const { return pathOf(currentDevice().settings().network); }

bool PathMonitor::isStarted() const {
    std::lock_guard lock(mutex_);
    return listener_.has_value();
}

}  // namespace sdk
