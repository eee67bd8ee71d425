/*
 * Defines the receiving end of a stream as three virtual calls, with adapters between those calls
 * and single Event values. Observer::on splits an Event into the matching call, ClosureObserver
 * packs each call back into an Event for one handler, and AnyObserver is a copyable handle that
 * forwards to a shared observer. Nothing here locks or checks the order of events; both rest with
 * the sender.
 */
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "Platform/Rx/Event.hpp"

namespace rx {

// Receives a stream's events: next*, then at most one error or completion.
template <class T>
class Observer {
public:
    virtual ~Observer() = default;
    virtual void onNext(const T& element) = 0;
    virtual void onError(const std::exception_ptr& error) = 0;
    virtual void onCompleted() = 0;

    // Dereferences the element unchecked, so a next event must hold a value, as one built by
    // makeNext does.
    void on(const Event<T>& event) {
        switch (event.kind) {
            case Event<T>::Kind::next: onNext(*event.element); break;
            case Event<T>::Kind::error: onError(event.error); break;
            case Event<T>::Kind::completed: onCompleted(); break;
        }
    }
};

template <class T>
using ObserverPtr = std::shared_ptr<Observer<T>>;

namespace detail {
template <class T>
class ClosureObserver final : public Observer<T> {
public:
    explicit ClosureObserver(std::function<void(const Event<T>&)> handler) : handler_(std::move(handler)) {}
    // The Event is a temporary holding a copy of the element, so a handler must copy what it keeps
    // past the call.
    void onNext(const T& element) override { handler_(Event<T>::makeNext(element)); }
    void onError(const std::exception_ptr& error) override { handler_(Event<T>::makeError(error)); }
    void onCompleted() override { handler_(Event<T>::makeCompleted()); }

private:
    std::function<void(const Event<T>&)> handler_;
};
}  // namespace detail

// A handle to an observer, as streams hand it to `create` closures and as subjects expose themselves.
template <class T>
class AnyObserver {
public:
    // A default handle drops events silently, since each forwarding method tests the pointer
    // first.
    AnyObserver() = default;
    AnyObserver(ObserverPtr<T> observer) : observer_(std::move(observer)) {}
    // An observer made of one event handler.
    static AnyObserver fromHandler(std::function<void(const Event<T>&)> handler) {
        return AnyObserver(std::make_shared<detail::ClosureObserver<T>>(std::move(handler)));
    }

    void onNext(const T& element) const {
        if (observer_) observer_->onNext(element);
    }
    void onError(const std::exception_ptr& error) const {
        if (observer_) observer_->onError(error);
    }
    void onCompleted() const {
        if (observer_) observer_->onCompleted();
    }
    void on(const Event<T>& event) const {
        if (observer_) observer_->on(event);
    }
    void operator()(const Event<T>& event) const { on(event); }

    const ObserverPtr<T>& observer() const { return observer_; }
    explicit operator bool() const { return observer_ != nullptr; }

private:
    ObserverPtr<T> observer_;
};

}  // namespace rx
