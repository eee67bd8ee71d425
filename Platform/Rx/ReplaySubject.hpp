#pragma once

#include "Platform/Rx/PublishSubject.hpp"

namespace rx {

// Hands each new subscriber the last `bufferSize` elements, and the terminal event if there was one,
// before later events. A handle.
template <class T>
class ReplaySubject final : public detail::Subject<T> {
public:
    explicit ReplaySubject(size_t bufferSize)
        : detail::Subject<T>(detail::SubjectCore<T>::make(detail::SubjectCore<T>::Kind::replay, bufferSize)) {}
    static ReplaySubject create(size_t bufferSize) { return ReplaySubject(bufferSize); }
};

}  // namespace rx
