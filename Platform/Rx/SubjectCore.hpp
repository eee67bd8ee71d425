#pragma once

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Rx/Disposable.hpp"
#include "Platform/Rx/Observer.hpp"
#include "Platform/Rx/Serializer.hpp"

namespace rx {

template <class T>
class Source;

namespace detail {

// The state shared by every subject and relay: the observers in subscription order, the replayed
// elements, the terminal event. Senders on any thread update it under one lock and deliver through the
// serializer, so every observer sees the events in the order the subject accepted them, and a new
// subscriber of a replaying subject gets its replay before anything accepted after it subscribed.
template <class T>
class SubjectCore final : public Source<T>, public std::enable_shared_from_this<SubjectCore<T>> {
public:
    enum class Kind { publish, behavior, replay };

    SubjectCore(Kind kind, size_t bufferSize) : kind_(kind), bufferSize_(bufferSize) {}
    static std::shared_ptr<SubjectCore> make(Kind kind, size_t bufferSize = 0) {
        return std::make_shared<SubjectCore>(kind, bufferSize);
    }

    // Each sending and subscribing call keeps the core alive until its delivery ended: an observer may
    // drop the last handle to the subject it is served by.
    void onNext(const T& element) {
        auto self = this->shared_from_this();
        auto lock = serializer_.lock();
        if (stopped_) return;
        if (bufferSize_ > 0) {
            buffer_.push_back(element);
            if (buffer_.size() > bufferSize_) buffer_.pop_front();
        }
        auto observers = observers_;
        if (observers->empty()) return;
        serializer_.submit(
            lock, [&] { deliver(*observers, element); },
            [&] { return std::function<void()>([observers, element] { deliver(*observers, element); }); });
    }

    void onStop(const std::exception_ptr& error) {
        auto self = this->shared_from_this();
        auto lock = serializer_.lock();
        if (stopped_) return;
        stopped_ = true;
        stopError_ = error;
        auto observers = std::move(observers_);
        observers_ = empty();
        serializer_.submit(
            lock, [&] { deliverStop(*observers, error); },
            [&] { return std::function<void()>([observers, error] { deliverStop(*observers, error); }); });
    }

    Disposable subscribe(const ObserverPtr<T>& observer) const override {
        return const_cast<SubjectCore*>(this)->add(observer);
    }

    // The current value of a behaviour subject or relay; a failed subject rethrows its error.
    T value() const {
        auto lock = serializer_.lock();
        if (stopError_) std::rethrow_exception(stopError_);
        return buffer_.back();
    }
    void setInitial(T value) { buffer_.push_back(std::move(value)); }
    bool hasObservers() const {
        auto lock = serializer_.lock();
        return !observers_->empty();
    }
    bool isStopped() const {
        auto lock = serializer_.lock();
        return stopped_;
    }

private:
    struct Entry final : DisposableBase {
        Entry(ObserverPtr<T> observer, std::weak_ptr<SubjectCore> owner)
            : observer(std::move(observer)), owner(std::move(owner)) {}
        void dispose() override {
            if (disposed.exchange(true)) return;
            if (auto core = owner.lock()) core->remove(this);
        }
        bool isDisposed() const override { return disposed.load(std::memory_order_acquire); }

        ObserverPtr<T> observer;
        std::weak_ptr<SubjectCore> owner;
        std::atomic<bool> disposed{false};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    static std::shared_ptr<const List> empty() {
        static const auto none = std::make_shared<const List>();
        return none;
    }

    // An observer that throws is reported and the others are still served. One try around the loop
    // (resumed after the thrower) keeps the fan-out free of per-observer cost.
    static void deliver(const List& observers, const T& element) {
        size_t next = 0;
        while (next < observers.size()) {
            try {
                for (; next < observers.size(); ++next)
                    if (!observers[next]->isDisposed()) observers[next]->observer->onNext(element);
            } catch (...) {
                reportObserverThrew();
                ++next;
            }
        }
    }
    static void deliverStop(Observer<T>& observer, const std::exception_ptr& error) {
        guarded([&] {
            if (error) {
                observer.onError(error);
            } else {
                observer.onCompleted();
            }
        });
    }
    static void deliverStop(const List& observers, const std::exception_ptr& error) {
        for (const auto& entry : observers)
            if (!entry->isDisposed()) deliverStop(*entry->observer, error);
    }
    static void replay(const Entry& entry, const std::vector<T>& elements, bool stopped,
                       const std::exception_ptr& error) {
        for (const auto& element : elements) {
            if (entry.isDisposed()) return;
            guarded([&] { entry.observer->onNext(element); });
        }
        if (stopped && !entry.isDisposed()) deliverStop(*entry.observer, error);
    }

    Disposable add(const ObserverPtr<T>& observer) {
        auto self = this->shared_from_this();
        auto entry = std::make_shared<Entry>(observer, self);
        auto lock = serializer_.lock();
        if (!stopped_) {
            auto grown = std::make_shared<List>(*observers_);
            grown->push_back(entry);
            observers_ = std::move(grown);
        }
        bool replays = kind_ == Kind::replay || (kind_ == Kind::behavior && !stopped_);
        if (!stopped_ && (!replays || buffer_.empty())) return Disposable::weak(entry);
        std::vector<T> elements;
        if (replays) elements.assign(buffer_.begin(), buffer_.end());
        bool stopped = stopped_;
        auto error = stopError_;
        serializer_.submit(
            lock, [&] { replay(*entry, elements, stopped, error); },
            [&] {
                return std::function<void()>([entry, elements = std::move(elements), stopped, error] {
                    replay(*entry, elements, stopped, error);
                });
            });
        return Disposable::weak(entry);
    }

    void remove(const Entry* entry) {
        auto lock = serializer_.lock();
        auto it = std::find_if(observers_->begin(), observers_->end(),
                               [entry](const auto& candidate) { return candidate.get() == entry; });
        if (it == observers_->end()) return;
        auto shrunk = std::make_shared<List>();
        shrunk->reserve(observers_->size() - 1);
        for (const auto& candidate : *observers_)
            if (candidate.get() != entry) shrunk->push_back(candidate);
        auto previous = std::move(observers_);
        observers_ = std::move(shrunk);
        lock.unlock();
    }

    Kind kind_;
    size_t bufferSize_;
    mutable detail::Serializer serializer_;
    std::shared_ptr<const List> observers_ = empty();
    std::deque<T> buffer_;
    bool stopped_ = false;
    std::exception_ptr stopError_;
};

}  // namespace detail
}  // namespace rx
