/*
 * Turns the elements of a stream into other elements, streams or events, or drops some of them.
 * map and filter run through sinks without a lock, and compactMap is composed of those two;
 * flatMap and flatMapLatest share one serialised sink, because their outer and inner streams may
 * emit from different threads. The public templates wrap the caller's closure in a std::function
 * and pass it to helpers that depend on element types alone. Nothing runs until an observer
 * subscribes, which builds a fresh sink or observer for that subscription.
 */
#pragma once

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

// The lock-free path: a single upstream already delivers one event at a time, so map and filter keep
// no lock and allocate nothing per element. An exception thrown by the closure becomes the error.
template <class T, class U>
class MapSink final : public PassSink<T, U> {
public:
    MapSink(ObserverPtr<U> downstream, std::shared_ptr<const std::function<U(const T&)>> transform)
        : PassSink<T, U>(std::move(downstream)), transform_(std::move(transform)) {}
    void onNext(const T& element) override {
        if (this->stopped_) return;
        // The optional lets U do without a default constructor. Only the transform is inside the
        // try, so an exception from the downstream observer is not mistaken for a failure of the
        // closure.
        std::optional<U> mapped;
        try {
            mapped.emplace((*transform_)(element));
        } catch (...) {
            return this->failWithCurrent();
        }
        this->downstream_->onNext(*mapped);
    }

private:
    // Shared by all subscriptions of the mapped stream, so any state the closure keeps is common
    // to them. flatMap differs: its selector is copied into each sink.
    std::shared_ptr<const std::function<U(const T&)>> transform_;
};

template <class T>
class FilterSink final : public PassSink<T, T> {
public:
    FilterSink(ObserverPtr<T> downstream, std::shared_ptr<const std::function<bool(const T&)>> predicate)
        : PassSink<T, T>(std::move(downstream)), predicate_(std::move(predicate)) {}
    void onNext(const T& element) override {
        if (this->stopped_) return;
        bool passes;
        // As in map, only the predicate is guarded; the delivery happens outside the try.
        try {
            passes = (*predicate_)(element);
        } catch (...) {
            return this->failWithCurrent();
        }
        if (passes) this->downstream_->onNext(element);
    }

private:
    std::shared_ptr<const std::function<bool(const T&)>> predicate_;
};

// Merges the inner streams (flatMap) or follows only the newest one (flatMapLatest).
template <class T, class U>
class FlatMapSink final : public SerialSink<U>, public std::enable_shared_from_this<FlatMapSink<T, U>> {
public:
    using Selector = std::function<Observable<U>(const T&)>;
    FlatMapSink(ObserverPtr<U> downstream, Selector selector, bool latest)
        : SerialSink<U>(std::move(downstream)),
          selector_(std::move(selector)),
          latest_(latest),
          inner_(std::make_shared<SerialDisposable>()) {
        if (latest_) this->resources_->insert(Disposable(inner_));
    }

    Disposable run(const Observable<T>& source) {
        this->subscribeTo(this->shared_from_this(), source, &FlatMapSink::outerNext, &FlatMapSink::outerCompleted);
        return this->resources();
    }

private:
    void outerNext(const T& element) {
        Observable<U> inner;
        try {
            // Runs before the lock is taken, since the caller's code may feed this sink again. A
            // throw ends the whole result, including inner streams still running.
            inner = selector_(element);
        } catch (...) {
            return this->forwardError(std::current_exception());
        }
        uint64_t id;
        {
            auto lock = this->lock();
            if (this->stopped_) return;
            // Raised before the older inner stream is replaced, so whatever that stream still
            // sends carries an outdated id and is dropped.
            id = ++latestId_;
            if (latest_) {
                hasInner_ = true;
            } else {
                // Counted before subscribing: an inner stream may complete inside subscribe, and
                // innerCompleted must find it already counted.
                ++active_;
            }
        }
        auto subscription = std::make_shared<SingleAssignmentDisposable>();
        size_t key = 0;
        if (latest_) {
            inner_->setDisposable(Disposable(subscription));
        } else {
            // Inserted before subscribing for the same reason: the completion closure copies the
            // key and may use it at once. In latest mode the key stays 0 and is not used.
            key = this->resources_->insert(Disposable(subscription));
        }
        auto self = this->shared_from_this();
        subscription->setDisposable(inner.subscribe(makeObserver<U>(
            [self, id](const U& value) {
                auto lock = self->lock();
                // In latest mode an outdated inner stream can deliver neither elements nor its
                // error; when merging, every inner stream passes.
                if (self->latest_ && id != self->latestId_) return;
                self->forwardNext(lock, value);
            },
            [self, id](const std::exception_ptr& error) {
                auto lock = self->lock();
                if (self->latest_ && id != self->latestId_) return;
                self->forwardError(lock, error);
            },
            [self, id, key] { self->innerCompleted(id, key); })));
    }

    void innerCompleted(uint64_t id, size_t key) {
        auto lock = this->lock();
        if (latest_) {
            // If a second inner stream replaced the first, a late completion with id 1 finds
            // latestId_ at 2 and must not clear hasInner_, which now stands for the second.
            if (id != latestId_) return;
            hasInner_ = false;
        } else {
            --active_;
            lock.unlock();
            // Drops the finished subscription so that a long outer stream does not pile them up.
            this->resources_->remove(key);
            lock.lock();
        }
        // Each mode uses just one of hasInner_ and active_, the other keeping its initial value,
        // so one test fits both. Merging two inner streams after the outer one ended, active_ goes
        // 2, 1, 0 and only the last completion passes. Should outerCompleted() get in while the
        // lock was released, stopped_ makes this second forward do nothing.
        if (outerDone_ && !hasInner_ && active_ == 0) this->forwardCompleted(lock);
    }

    void outerCompleted() {
        auto lock = this->lock();
        outerDone_ = true;
        // An outer stream without elements completes here at once; otherwise the last inner stream
        // to finish does it.
        if (!hasInner_ && active_ == 0) this->forwardCompleted(lock);
    }

    Selector selector_;
    bool latest_;
    std::shared_ptr<SerialDisposable> inner_;
    uint64_t latestId_ = 0;
    bool hasInner_ = false;
    size_t active_ = 0;
    bool outerDone_ = false;
};

}  // namespace detail

// The operators' machinery depends on the element types only, not on the caller's closure type, so each
// pair of element types is instantiated once however many closures a unit passes.
namespace detail {
template <class T, class U>
Observable<U> mapWith(const Observable<T>& source, std::shared_ptr<const std::function<U(const T&)>> transform) {
    return Observable<U>::fromSubscribe([source, transform](const ObserverPtr<U>& observer) {
        return source.subscribe(ObserverPtr<T>(std::make_shared<MapSink<T, U>>(observer, transform)));
    });
}
template <class T, class U>
Observable<U> compactMapWith(const Observable<T>& source, std::function<std::optional<U>(const T&)> transform) {
    // The transform runs once per element and its optional result travels on: if 7, none and 8
    // come out of it, the filter drops the none and the last step unwraps 7 and 8. That step
    // dereferences without a check, so it must stay behind the filter.
    return source.map(std::move(transform))
        .filter([](const std::optional<U>& value) { return value.has_value(); })
        .map([](const std::optional<U>& value) { return *value; });
}
}  // namespace detail

template <class T>
template <class F, class U>
Observable<U> Observable<T>::map(F transform) const {
    return detail::mapWith<T, U>(*this, std::make_shared<const std::function<U(const T&)>>(std::move(transform)));
}

template <class T>
template <class F, class U>
Observable<U> Observable<T>::compactMap(F transform) const {
    return detail::compactMapWith<T, U>(*this, std::function<std::optional<U>(const T&)>(std::move(transform)));
}

namespace detail {
template <class T, class U>
Observable<U> flatMapWith(const Observable<T>& source, typename FlatMapSink<T, U>::Selector selector, bool latest) {
    return Observable<U>::fromSubscribe([source, selector = std::move(selector), latest](const ObserverPtr<U>& observer) {
        return std::make_shared<FlatMapSink<T, U>>(observer, selector, latest)->run(source);
    });
}
}  // namespace detail

template <class T>
template <class F, class U>
Observable<U> Observable<T>::flatMap(F selector) const {
    // toObservable converts whatever the selector returned, so the sink deals with Observable<U>
    // alone.
    return detail::flatMapWith<T, U>(
        *this, [selector = std::move(selector)](const T& element) { return detail::toObservable(selector(element)); },
        false);
}

template <class T>
template <class F, class U>
Observable<U> Observable<T>::flatMapLatest(F selector) const {
    return detail::flatMapWith<T, U>(
        *this, [selector = std::move(selector)](const T& element) { return detail::toObservable(selector(element)); },
        true);
}

template <class T>
Observable<Event<T>> Observable<T>::materialize() const {
    return Observable<Event<T>>::fromSubscribe([source = *this](const ObserverPtr<Event<T>>& observer) {
        return source.subscribe(detail::makeObserver<T>(
            [observer](const T& element) { observer->onNext(Event<T>::makeNext(element)); },
            [observer](const std::exception_ptr& error) {
                // The error travels as an ordinary element and a normal completion follows, so the
                // observer's onError is not called: 1 and then a failure arrive as next(1), the
                // error event, completed.
                observer->onNext(Event<T>::makeError(error));
                observer->onCompleted();
            },
            [observer] {
                observer->onNext(Event<T>::makeCompleted());
                observer->onCompleted();
            }));
    });
}

template <class T>
template <class... More>
Observable<T> Observable<T>::startWith(T first, More... more) const {
    std::vector<T> prefix{std::move(first), T(std::move(more))...};
    return fromSubscribe([source = *this, prefix = std::move(prefix)](const ObserverPtr<T>& observer) {
        // The whole prefix goes out before the source is subscribed to, so it comes first even
        // when the source emits during subscribe. Each subscriber receives it anew.
        for (const auto& element : prefix) observer->onNext(element);
        return source.subscribe(observer);
    });
}

template <class T>
Observable<T> Observable<T>::filter(std::function<bool(const T&)> predicate) const {
    auto shared = std::make_shared<const std::function<bool(const T&)>>(std::move(predicate));
    return fromSubscribe([source = *this, shared](const ObserverPtr<T>& observer) {
        return source.subscribe(ObserverPtr<T>(std::make_shared<detail::FilterSink<T>>(observer, shared)));
    });
}

}  // namespace rx
