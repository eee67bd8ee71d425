/*
 * Feeds network status changes, reduced to one Bool, into a subject on the main queue. The shared
 * instance owns the monitor: listening starts when it is made and stops when it is destroyed.
 */
#include "Vevizor_Nimbora/Services/Reachabilit.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Services/NetworkReachabilityManager.hpp"

namespace vevizor {

namespace {
bool isReachable(sdk::ReachabilityStatus status) {
    return status == sdk::ReachabilityStatus::reachableEthernetOrWiFi || status == sdk::ReachabilityStatus::reachableCellular;
}
}  // namespace

std::shared_ptr<Reachabilit> Reachabilit::shared() {
    static foundation::PerEnvironment<Reachabilit> instance;
    return instance.get([] { return make(); });
}

std::shared_ptr<Reachabilit> Reachabilit::make() {
    std::shared_ptr<Reachabilit> made(new Reachabilit());
    made->reachability_ = sdk::NetworkReachabilityManager::make();
    if (made->reachability_) {
        // The object owns the monitor and the monitor keeps this listener, so a strong pointer
        // would form a cycle and the destructor would never run.
        std::weak_ptr<Reachabilit> weak = made;
        made->reachability_->startListening(
            [weak](sdk::ReachabilityStatus status) {
                if (auto self = weak.lock()) self->didBecomeReachable_.onNext(isReachable(status));
            },
            foundation::DispatchQueue::main());
    }
    return made;
}

Reachabilit::~Reachabilit() {
    if (reachability_) reachability_->stopListening();
}

rx::Observable<bool> Reachabilit::didBecomeReachable() const {
    if (!reachability_) return didBecomeReachable_;
    auto monitor = reachability_;
    auto subject = didBecomeReachable_;
    // Deferred so the status is read at each subscription: someone subscribing while on cellular
    // gets true first, then later changes.
    return rx::Observable<bool>::deferred([monitor, subject] { return subject.startWith(isReachable(monitor->status())); });
}

}  // namespace vevizor
