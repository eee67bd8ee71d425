#pragma once

#include "Platform/Rx/PublishSubject.hpp"

namespace rx {

// Holds a current value, handed to each new subscriber before later events. A handle. An element sent
// from inside one of its observers is delivered nested, before the later observers get the current
// one (order and example: detail::Subject in PublishSubject.hpp).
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
