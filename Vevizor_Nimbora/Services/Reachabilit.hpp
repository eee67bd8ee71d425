#pragma once

#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"

namespace sdk {
class NetworkReachabilityManager;
}

namespace vevizor {

// Whether the device can reach the network, as a stream that starts with the current answer.
class Reachabilit final : public foundation::Object {
public:
    // Made on first use (per device) and kept; it listens from then on, on the main queue.
    static std::shared_ptr<Reachabilit> shared();
    static std::shared_ptr<Reachabilit> make();
    ~Reachabilit() override;

    // With a monitor: whether it is reachable now, then every status it reports (true for Wi-Fi,
    // Ethernet or cellular). Without one: the subject alone, which then never emits.
    rx::Observable<bool> didBecomeReachable() const;

    const std::shared_ptr<sdk::NetworkReachabilityManager>& reachability() const { return reachability_; }

private:
    Reachabilit() = default;
    std::shared_ptr<sdk::NetworkReachabilityManager> reachability_;
    rx::PublishSubject<bool> didBecomeReachable_;
};

}  // namespace vevizor
