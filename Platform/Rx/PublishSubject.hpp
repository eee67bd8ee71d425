#pragma once

#include "Platform/Rx/Observable.hpp"
#include "Platform/Rx/SubjectCore.hpp"

namespace rx {

namespace detail {
// What every subject and relay handle shares: a core, exposed as an Observable and as an observer.
template <class T>
class SubjectHandle : public Observable<T> {
public:
    bool hasObservers() const { return core_->hasObservers(); }

protected:
    explicit SubjectHandle(std::shared_ptr<SubjectCore<T>> core) : Observable<T>(core), core_(std::move(core)) {}
    std::shared_ptr<SubjectCore<T>> core_;
};

template <class T>
class SubjectObserver final : public Observer<T> {
public:
    explicit SubjectObserver(std::shared_ptr<SubjectCore<T>> core) : core_(std::move(core)) {}
    void onNext(const T& element) override { core_->onNext(element); }
    void onError(const std::exception_ptr& error) override { core_->onStop(error); }
    void onCompleted() override { core_->onStop(nullptr); }

private:
    std::shared_ptr<SubjectCore<T>> core_;
};

// A subject: an Observable that can also be sent events, from any thread.
//
// Delivery order of nested emissions. A subject serves its observers synchronously, in subscription
// order, on the sending thread. An element sent from inside one of its own observers is delivered at
// once, nested: it reaches every observer before the outer element reaches the observers after the one
// that sent it. With observers A then B of a BehaviorSubject, where A sends 2 on seeing 1, the calls are
// A(1) A(2) B(2) B(1): B sees 2 before 1 and is left on the older 1 while value() is 2. Feed a subject
// from its own observer only where that order is harmless; otherwise send the final value once, or hop
// first (observeOn(MainScheduler::asyncInstance())). Sends from other threads meanwhile are queued and
// delivered after, in order, by the thread already delivering.
template <class T>
class Subject : public SubjectHandle<T> {
public:
    void onNext(const T& element) const { this->core_->onNext(element); }
    void onError(const std::exception_ptr& error) const { this->core_->onStop(error); }
    template <class E>
    void onError(E error) const {
        onError(std::make_exception_ptr(std::move(error)));
    }
    void onCompleted() const { this->core_->onStop(nullptr); }
    void on(const Event<T>& event) const {
        if (event.isNext()) return onNext(*event.element);
        this->core_->onStop(event.error);
    }
    AnyObserver<T> asObserver() const { return AnyObserver<T>(std::make_shared<SubjectObserver<T>>(this->core_)); }

protected:
    using SubjectHandle<T>::SubjectHandle;
};
}  // namespace detail

// Delivers to the current subscribers only; a subscriber after the end gets the terminal event.
// A handle: copies are the same subject.
template <class T>
class PublishSubject final : public detail::Subject<T> {
public:
    PublishSubject() : detail::Subject<T>(detail::SubjectCore<T>::make(detail::SubjectCore<T>::Kind::publish)) {}
};

}  // namespace rx
