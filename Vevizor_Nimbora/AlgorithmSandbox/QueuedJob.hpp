#pragma once

#include <memory>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Rx.hpp"

namespace vevizor {

// A cold stream that runs `job` of `owner` on `queue` once per subscription, then emits once and
// completes (also when the owner is gone by then).
template <class Owner>
rx::Observable<rx::Unit> queuedJob(std::shared_ptr<foundation::DispatchQueue> queue, std::weak_ptr<Owner> owner,
                                   void (Owner::*job)()) {
    return rx::Observable<rx::Unit>::create([queue, owner, job](rx::AnyObserver<rx::Unit> observer) {
        queue->async([owner, job, observer] {
            if (auto self = owner.lock()) (self.get()->*job)();
            observer.onNext(rx::Unit{});
            observer.onCompleted();
        });
        return rx::Disposable();
    });
}

}  // namespace vevizor
