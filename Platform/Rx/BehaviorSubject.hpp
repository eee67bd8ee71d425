#pragma once

#include "Platform/Rx/PublishSubject.hpp"

namespace rx {

// Holds a current value, handed to each new subscriber before later events. A handle.
template <class T>
class BehaviorSubject final : public detail::Subject<T> {
public:
    explicit BehaviorSubject(T initial)
        : detail::Subject<T>(detail::SubjectCore<T>::make(detail::SubjectCore<T>::Kind::behavior, 1)) {
        this->core_->setInitial(std::move(initial));
    }
    // The latest element; after an error, throws it.
    T value() const { return this->core_->value(); }
};

}  // namespace rx
