#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Rx.hpp"

namespace ui::reactive::detail {

// A stream fed by a target that `attach` installs on the object and `detach` removes; it completes
// when the object is destroyed. The object is held weakly throughout.
template <class Object, class T>
rx::Observable<T> attached(const std::shared_ptr<Object>& object, std::function<int(Object&, rx::AnyObserver<T>)> attach,
                           std::function<void(Object&, int)> detach) {
    std::weak_ptr<Object> weak = object;
    return rx::Observable<T>::create([weak, attach, detach](rx::AnyObserver<T> observer) {
        foundation::assertOnMain("subscribing to a UI stream");
        auto strong = weak.lock();
        if (!strong) {
            observer.onCompleted();
            return rx::Disposables::create();
        }
        int token = attach(*strong, observer);
        auto ending = rx::deallocated(*strong).subscribe([observer](const rx::Unit&) { observer.onCompleted(); });
        return rx::Disposables::create([weak, detach, token, ending]() mutable {
            if (auto s = weak.lock()) detach(*s, token);
            ending.dispose();
        });
    });
}

}  // namespace ui::reactive::detail
