/*
 * Operators that drop elements or end a stream early, by comparison, by position or on a signal
 * from another stream. Each subscription gets a new sink, so counts, buffers and remembered
 * elements are not shared between subscribers. The counting, `takeUntil` and `first` sinks
 * subscribe through `subscribeTo` with member functions as callbacks and return `resources()` as
 * the handle. They change their own state under the sink's lock and hand that lock to
 * `forwardNext`, which gives it up. The nil and empty filters are built from `filter` and `map`.
 */
#pragma once

#include <deque>

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

// distinctUntilChanged: `same(previous, element)` decides; the first element always passes.
template <class T>
class DistinctSink final : public PassSink<T, T> {
public:
    using Same = std::function<bool(const T&, const T&)>;
    DistinctSink(ObserverPtr<T> downstream, std::shared_ptr<const Same> same)
        : PassSink<T, T>(std::move(downstream)), same_(std::move(same)) {}
    void onNext(const T& element) override {
        if (this->stopped_) return;
        try {
            // Compares with the last element that passed, not the last received. If values within
            // 1 count as the same, then 1, 2, 3 yields 1 and 3: 2 is dropped and 3 is compared
            // with 1. A throwing comparer ends the stream with its exception.
            if (previous_ && (*same_)(*previous_, element)) return;
        } catch (...) {
            return this->failWithCurrent();
        }
        // Stored before forwarding, so an element that arrives while the observer is still running
        // is compared with this one.
        previous_ = element;
        this->downstream_->onNext(element);
    }

private:
    std::shared_ptr<const Same> same_;
    std::optional<T> previous_;
};

// take, skip and takeLast: counting on a single upstream, ending it early where needed.
template <class T>
class CountSink final : public SerialSink<T>, public std::enable_shared_from_this<CountSink<T>> {
public:
    enum class Mode { take, skip, takeLast };
    CountSink(ObserverPtr<T> downstream, Mode mode, size_t count)
        : SerialSink<T>(std::move(downstream)), mode_(mode), count_(count) {}

    Disposable run(const Observable<T>& source) {
        this->subscribeTo(this->shared_from_this(), source, &CountSink::next, &CountSink::completed);
        return this->resources();
    }

private:
    void next(const T& element) {
        auto lock = this->lock();
        switch (mode_) {
            case Mode::take:
                // Elements can still arrive while the last one is being delivered; the count is
                // already full then, so they are dropped.
                if (seen_ >= count_) return;
            {
                // Counted under the lock before forwarding. With a count of 3, the third element
                // makes `last` true, so it is forwarded and completion follows at once, without
                // waiting for the source to end.
                bool last = ++seen_ == count_;
                this->forwardNext(lock, element);
                if (last) this->forwardCompleted();
                return;
            }
            case Mode::skip:
                if (seen_ < count_) {
                    ++seen_;
                    return;
                }
                return this->forwardNext(lock, element);
            case Mode::takeLast:
                if (count_ == 0) return;
                last_.push_back(element);
                // Keeps a sliding window: with a count of 2, the elements 1, 2, 3 leave 2 and 3.
                // Nothing is emitted until the source completes.
                if (last_.size() > count_) last_.pop_front();
                return;
        }
    }
    void completed() {
        auto lock = this->lock();
        if (mode_ == Mode::takeLast) {
            // The buffer is moved out under the lock, as the lock is released during each
            // delivery.
            auto last = std::move(last_);
            for (auto& element : last) {
                this->forwardNext(lock, std::move(element));
                // `forwardNext` returns with the lock released, so it is taken again for the next
                // element or for the final completion. An empty buffer skips the loop with the
                // lock still held, so both paths reach `forwardCompleted` the same way.
                lock.lock();
            }
        }
        this->forwardCompleted(lock);
    }

    Mode mode_;
    size_t count_;
    size_t seen_ = 0;
    std::deque<T> last_;
};

// Mirrors the source until the other stream emits its first element, whose value is ignored.
template <class T, class U>
class TakeUntilSink final : public SerialSink<T>, public std::enable_shared_from_this<TakeUntilSink<T, U>> {
public:
    using SerialSink<T>::SerialSink;

    Disposable run(const Observable<T>& source, const Observable<U>& other) {
        auto self = this->shared_from_this();
        // The other stream is subscribed first, so a signal it gives synchronously ends the result
        // before the source can emit.
        this->subscribeTo(self, other, &TakeUntilSink::otherNext, &TakeUntilSink::otherCompleted);
        this->subscribeTo(self, source, &TakeUntilSink::next, &TakeUntilSink::completed);
        return this->resources();
    }

private:
    void otherNext(const U&) { this->forwardCompleted(); }
    // Empty on purpose: the other stream ending without an element is no signal, and the source
    // goes on.
    void otherCompleted() {}
    void next(const T& element) {
        auto lock = this->lock();
        this->forwardNext(lock, element);
    }
    void completed() { this->forwardCompleted(); }
};

// Turns a stream into one optional value followed by completion: the first element, or `nullopt`
// if the source completes without one.
template <class T>
class FirstSink final : public SerialSink<std::optional<T>>, public std::enable_shared_from_this<FirstSink<T>> {
public:
    using SerialSink<std::optional<T>>::SerialSink;

    Disposable run(const Observable<T>& source) {
        this->subscribeTo(this->shared_from_this(), source, &FirstSink::next, &FirstSink::completed);
        return this->resources();
    }

private:
    void next(const T& element) { finish(element); }
    void completed() { finish(std::nullopt); }
    void finish(std::optional<T> value) {
        auto lock = this->lock();
        this->forwardNext(lock, std::move(value));
        // Takes no lock argument because `forwardNext` has already released the one held here.
        this->forwardCompleted();
    }
};

}  // namespace detail

namespace detail {
template <class T>
Observable<T> distinctWith(const Observable<T>& source, std::shared_ptr<const typename DistinctSink<T>::Same> same) {
    return Observable<T>::fromSubscribe([source, same](const ObserverPtr<T>& observer) {
        return source.subscribe(ObserverPtr<T>(std::make_shared<DistinctSink<T>>(observer, same)));
    });
}
}  // namespace detail

template <class T>
Observable<T> Observable<T>::distinctUntilChanged() const {
    return detail::distinctWith(
        *this, std::make_shared<const typename detail::DistinctSink<T>::Same>(std::equal_to<T>()));
}

template <class T>
template <class F>
Observable<T> Observable<T>::distinctUntilChanged(F keyOrComparer) const {
    using Same = typename detail::DistinctSink<T>::Same;
    // A callable that accepts two elements and gives a bool is a comparer; anything else is taken
    // as a key function. The key is computed for both elements at every comparison, so with string
    // length as key, "ab", "cd", "efg" yields "ab" and "efg".
    if constexpr (std::is_invocable_r_v<bool, F, const T&, const T&>) {
        return detail::distinctWith(*this, std::make_shared<const Same>(std::move(keyOrComparer)));
    } else {
        return detail::distinctWith(*this, std::make_shared<const Same>([key = std::move(keyOrComparer)](
                                               const T& a, const T& b) { return key(a) == key(b); }));
    }
}

template <class T>
Observable<T> Observable<T>::take(size_t count) const {
    // Completes without subscribing to the source. The sink can't cover this case: it completes on
    // reaching the count, and with 0 it would drop every element and wait for the source to end.
    if (count == 0) return empty();
    return fromSubscribe([source = *this, count](const ObserverPtr<T>& observer) {
        using Sink = detail::CountSink<T>;
        return std::make_shared<Sink>(observer, Sink::Mode::take, count)->run(source);
    });
}

template <class T>
Observable<T> Observable<T>::skip(size_t count) const {
    return fromSubscribe([source = *this, count](const ObserverPtr<T>& observer) {
        using Sink = detail::CountSink<T>;
        return std::make_shared<Sink>(observer, Sink::Mode::skip, count)->run(source);
    });
}

template <class T>
Observable<T> Observable<T>::takeLast(size_t count) const {
    // A count of 0 still subscribes to the source and completes when it does, with no elements.
    return fromSubscribe([source = *this, count](const ObserverPtr<T>& observer) {
        using Sink = detail::CountSink<T>;
        return std::make_shared<Sink>(observer, Sink::Mode::takeLast, count)->run(source);
    });
}

template <class T>
template <class U>
Observable<T> Observable<T>::takeUntil(const Observable<U>& other) const {
    return fromSubscribe([source = *this, other](const ObserverPtr<T>& observer) {
        return std::make_shared<detail::TakeUntilSink<T, U>>(observer)->run(source, other);
    });
}

template <class T>
Single<std::optional<T>> Observable<T>::first() const {
    return Single<std::optional<T>>::fromObservable(Observable<std::optional<T>>::fromSubscribe(
        [source = *this](const ObserverPtr<std::optional<T>>& observer) {
            return std::make_shared<detail::FirstSink<T>>(observer)->run(source);
        }));
}

template <class T>
auto Observable<T>::filterNil() const
    requires detail::IsOptional<T>::value
{
    using U = typename T::value_type;
    // The filter guarantees a value before `map` dereferences, so the order of the two can't be
    // swapped. The result's element type is the unwrapped one.
    return filter([](const T& value) { return value.has_value(); }).map([](const T& value) -> U {
        return *value;
    });
}

template <class T>
Observable<T> Observable<T>::filterEmpty() const
    requires requires(const T& value) { value.empty(); }
{
    return filter([](const T& value) { return !value.empty(); });
}

}  // namespace rx
