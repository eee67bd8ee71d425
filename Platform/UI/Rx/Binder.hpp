#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Rx.hpp"

namespace ui::reactive {

// A binding target that applies each element to an object it holds weakly, on main (at once when
// the element arrives on main, otherwise posted there). Once the object is gone, elements are
// dropped; a binding never keeps its target alive. Errors are reported and dropped.
template <class T>
class Binder {
public:
    template <class Target>
    Binder(const std::shared_ptr<Target>& target, std::function<void(Target&, const T&)> apply) {
        std::weak_ptr<Target> weak = target;
        apply_ = [weak, apply = std::move(apply)](const T& value) {
            if (auto strong = weak.lock()) apply(*strong, value);
        };
    }

    void onNext(const T& value) const {
        if (foundation::isMainThread()) {
            apply_(value);
            return;
        }
        auto apply = apply_;
        foundation::DispatchQueue::main()->async([apply, value] { apply(value); });
    }
    void onError(const std::exception_ptr& error) const { rx::reportFault(rx::Fault::bindingError, error); }
    void onCompleted() const {}

private:
    std::function<void(const T&)> apply_;
};

}  // namespace ui::reactive
