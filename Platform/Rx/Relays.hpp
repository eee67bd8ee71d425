#pragma once

#include "Platform/Rx/Driver.hpp"
#include "Platform/Rx/PublishSubject.hpp"

namespace rx {

namespace detail {
// A relay: a subject that only takes elements; it never fails or completes.
template <class T>
class Relay : public SubjectHandle<T> {
public:
    void accept(const T& element) const { this->core_->onNext(element); }
    Driver<T> asDriver() const { return Driver<T>::fromObservable(*this); }

protected:
    using SubjectHandle<T>::SubjectHandle;
};
}  // namespace detail

// A handle: copies are the same relay.
template <class T>
class PublishRelay final : public detail::Relay<T> {
public:
    PublishRelay() : detail::Relay<T>(detail::SubjectCore<T>::make(detail::SubjectCore<T>::Kind::publish)) {}
};

// Holds a current value; `accept` of an equal value emits again. A value accepted from inside one of
// its observers is delivered nested, before the later observers get the current one: with observers A
// then B where A accepts 2 on seeing 1, B sees 2 then 1 (see detail::Subject in PublishSubject.hpp).
template <class T>
class BehaviorRelay final : public detail::Relay<T> {
public:
    explicit BehaviorRelay(T initial)
        : detail::Relay<T>(detail::SubjectCore<T>::make(detail::SubjectCore<T>::Kind::behavior, 1)) {
        this->core_->setInitial(std::move(initial));
    }
    T value() const { return this->core_->value(); }
};

template <class T>
class ReplayRelay final : public detail::Relay<T> {
public:
    explicit ReplayRelay(size_t bufferSize)
        : detail::Relay<T>(detail::SubjectCore<T>::make(detail::SubjectCore<T>::Kind::replay, bufferSize)) {}
    static ReplayRelay create(size_t bufferSize) { return ReplayRelay(bufferSize); }
};

}  // namespace rx
