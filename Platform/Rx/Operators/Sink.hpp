#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "Platform/Rx/Disposable.hpp"
#include "Platform/Rx/Observer.hpp"
#include "Platform/Rx/Serializer.hpp"

// Building blocks of the operators. Ownership rule that keeps subscriptions free of cycles: a sink owns
// its downstream observer and its resources (upstream subscriptions, timers); the Disposable it hands
// downstream is those resources, never the sink, so nothing a subscriber keeps holds its own closures.
namespace rx {
template <class T>
class Observable;
}

namespace rx::detail {

// An observer made of three callables (next, error, completed).
template <class V, class N, class E, class C>
class InlineObserver final : public Observer<V> {
public:
    InlineObserver(N next, E error, C completed)
        : next_(std::move(next)), error_(std::move(error)), completed_(std::move(completed)) {}
    void onNext(const V& element) override { next_(element); }
    void onError(const std::exception_ptr& error) override { error_(error); }
    void onCompleted() override { completed_(); }

private:
    N next_;
    E error_;
    C completed_;
};

template <class V, class N, class E, class C>
ObserverPtr<V> makeObserver(N next, E error, C completed) {
    return std::make_shared<InlineObserver<V, N, E, C>>(std::move(next), std::move(error), std::move(completed));
}

// A sink of a single upstream that needs no lock (map, filter...): it passes the end on and drops
// whatever a misbehaving upstream sends after it, or after the sink itself failed.
template <class T, class U>
class PassSink : public Observer<T> {
public:
    explicit PassSink(ObserverPtr<U> downstream) : downstream_(std::move(downstream)) {}
    void onError(const std::exception_ptr& error) override {
        if (!stopped_) downstream_->onError(error);
        stopped_ = true;
    }
    void onCompleted() override {
        if (!stopped_) downstream_->onCompleted();
        stopped_ = true;
    }

protected:
    // Fails with the exception being handled (a closure threw).
    void failWithCurrent() {
        stopped_ = true;
        downstream_->onError(std::current_exception());
    }

    ObserverPtr<U> downstream_;
    bool stopped_ = false;
};

// A sink whose events may come from several sources or threads (several upstreams, timers, schedulers).
// Its state is guarded by the serializer's lock; deliveries are serialised and happen in the order in
// which the state changed. After a terminal event it drops everything and disposes its resources.
template <class U>
class SerialSink {
public:
    explicit SerialSink(ObserverPtr<U> downstream)
        : downstream_(std::move(downstream)), resources_(std::make_shared<CompositeDisposable>()) {}

    Disposable resources() const { return Disposable(resources_); }

protected:
    // Subscribes to `source`, kept among the resources: elements and the completion go to the given
    // members of `self`; an error goes to `error`, or else ends the sink.
    template <class V, class Self>
    void subscribeTo(const std::shared_ptr<Self>& self, const Observable<V>& source, void (Self::*next)(const V&),
                     void (Self::*completed)(), void (Self::*error)(const std::exception_ptr&) = nullptr) {
        auto upstream = std::make_shared<SingleAssignmentDisposable>();
        resources_->insert(Disposable(upstream));
        SerialSink* base = self.get();
        upstream->setDisposable(source.subscribe(makeObserver<V>(
            [self, next](const V& element) { (self.get()->*next)(element); },
            [self, base, error](const std::exception_ptr& e) {
                if (error) return (self.get()->*error)(e);
                base->forwardError(e);
            },
            [self, completed] { (self.get()->*completed)(); })));
    }

    using Lock = std::unique_lock<std::mutex>;
    Lock lock() { return serializer_.lock(); }

    // Each forward takes the held lock and releases it.
    void forwardNext(Lock& lock, const U& element) {
        if (stopped_) return lock.unlock();
        serializer_.submit(
            lock, [&] { downstream_->onNext(element); },
            [&] { return std::function<void()>([this, element] { downstream_->onNext(element); }); });
    }
    void forwardNext(Lock& lock, U&& element) {
        if (stopped_) return lock.unlock();
        serializer_.submit(
            lock, [&] { downstream_->onNext(element); },
            [&] {
                return std::function<void()>(
                    [this, element = std::move(element)] { downstream_->onNext(element); });
            });
    }
    // Delivers `select(inputs...)`. The inputs are copied under the lock and the selector runs outside it,
    // in delivery order: it may feed the sink's own inputs (that result is delivered nested, first).
    // What the selector throws fails the stream.
    template <class Inputs, class Select>
    void forwardSelected(Lock& lock, Inputs inputs, const Select& select) {
        if (stopped_) return lock.unlock();
        serializer_.submit(
            lock, [&] { deliverSelected(inputs, select); },
            [&] {
                return std::function<void()>(
                    [this, inputs = std::move(inputs), &select] { deliverSelected(inputs, select); });
            });
    }
    void forwardError(Lock& lock, const std::exception_ptr& error) {
        if (stopped_) return lock.unlock();
        stopped_ = true;
        serializer_.submit(
            lock, [&] { terminate(Event<U>::makeError(error)); },
            [&] { return std::function<void()>([this, error] { terminate(Event<U>::makeError(error)); }); });
    }
    void forwardCompleted(Lock& lock) {
        if (stopped_) return lock.unlock();
        stopped_ = true;
        serializer_.submit(
            lock, [&] { terminate(Event<U>::makeCompleted()); },
            [&] { return std::function<void()>([this] { terminate(Event<U>::makeCompleted()); }); });
    }
    void forwardError(const std::exception_ptr& error) {
        auto held = lock();
        forwardError(held, error);
    }
    void forwardCompleted() {
        auto held = lock();
        forwardCompleted(held);
    }

    detail::Serializer serializer_;
    bool stopped_ = false;
    ObserverPtr<U> downstream_;
    std::shared_ptr<CompositeDisposable> resources_;

private:
    template <class Inputs, class Select>
    void deliverSelected(const Inputs& inputs, const Select& select) {
        std::optional<U> result;
        try {
            result.emplace(std::apply(select, inputs));
        } catch (...) {
            return forwardError(std::current_exception());
        }
        // The selector may have ended the stream through one of its inputs.
        if (!terminated_) downstream_->onNext(*result);
    }
    void terminate(const Event<U>& event) {
        terminated_ = true;
        downstream_->on(event);
        resources_->dispose();
    }

    bool terminated_ = false;  // delivery state: touched only by the delivering thread
};

}  // namespace rx::detail
