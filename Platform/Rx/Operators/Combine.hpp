/*
 * Joins several streams into one by combineLatest, zip, merge or withLatestFrom. Apart from merge,
 * which goes through flatMap, each subscription builds a sink that subscribes to its sources,
 * records their elements under its lock and forwards a result once its rule is met. The factory
 * functions only capture the sources, so nothing is subscribed until an observer arrives. A sink
 * must be owned by a shared_ptr before run is called, because run relies on shared_from_this.
 */
#pragma once

#include <deque>
#include <tuple>

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

// combineLatest and zip of a fixed set of streams. Selectors run outside the sink's lock, in delivery
// order (see SerialSink::forwardSelected).
template <bool Zip, class R, class... Ts>
class CombineSink final : public SerialSink<R>, public std::enable_shared_from_this<CombineSink<Zip, R, Ts...>> {
public:
    static constexpr size_t count = sizeof...(Ts);
    using Selector = std::function<R(const Ts&...)>;

    CombineSink(ObserverPtr<R> downstream, Selector selector)
        : SerialSink<R>(std::move(downstream)), selector_(std::move(selector)) {}

    Disposable run(const std::tuple<Observable<Ts>...>& sources) {
        subscribeAll(sources, std::index_sequence_for<Ts...>{});
        return this->resources();
    }

private:
    template <size_t... I>
    void subscribeAll(const std::tuple<Observable<Ts>...>& sources, std::index_sequence<I...>) {
        (subscribeOne<I>(std::get<I>(sources)), ...);
    }

    template <size_t I>
    void subscribeOne(const Observable<std::tuple_element_t<I, std::tuple<Ts...>>>& source) {
        using V = std::tuple_element_t<I, std::tuple<Ts...>>;
        auto self = this->shared_from_this();
        auto subscription = std::make_shared<SingleAssignmentDisposable>();
        // The empty slot joins the resources before the source is subscribed: a source that
        // answers during subscribe may end the whole stream, and disposal must already find the
        // slot then.
        this->resources_->insert(Disposable(subscription));
        subscription->setDisposable(source.subscribe(makeObserver<V>(
            [self](const V& element) { self->template next<I>(element); },
            [self](const std::exception_ptr& error) { self->forwardError(error); },
            [self] { self->completed(I); })));
    }

    // Takes one element of source I. zip queues it and emits once every queue has a front;
    // combineLatest overwrites the source's slot and emits once all slots are filled. For the
    // arrivals a1, a2, b1, a3, combineLatest gives (a2,b1) and (a3,b1), while zip gives (a1,b1)
    // and keeps a2 and a3 queued.
    template <size_t I, class V>
    void next(const V& element) {
        auto lock = this->lock();
        if (this->stopped_) return;
        if constexpr (Zip) {
            std::get<I>(queues_).push_back(element);
            if (!allQueued(std::index_sequence_for<Ts...>{})) return;
            // The fronts are taken while the lock is still held, so no other thread can split a
            // tuple. The call comes back with the lock released, which is why it is taken again
            // below.
            this->forwardSelected(lock, popFronts(std::index_sequence_for<Ts...>{}), selector_);
            lock.lock();
            // A source may have completed while its elements were still queued, so completion is
            // tested again after each emission. If a emits 1 and completes, then b emits 5, (1,5)
            // goes out and a is now done with an empty queue, which ends the zip.
            if (anyExhausted(std::index_sequence_for<Ts...>{})) this->forwardCompleted(lock);
        } else {
            // Only a source's first element counts, so filled_ reaches count exactly when every
            // slot holds a value.
            if (!std::get<I>(latest_)) ++filled_;
            std::get<I>(latest_) = element;
            if (filled_ < count) return;
            this->forwardSelected(lock, latestValues(std::index_sequence_for<Ts...>{}), selector_);
        }
    }

    // zip ends here only if the completed source has nothing queued; otherwise next ends it later.
    // combineLatest ends when the last source completes, or when one completes with an empty slot,
    // since no full tuple could then be built. completedCount_ relies on each source completing at
    // most once.
    void completed(size_t index) {
        auto lock = this->lock();
        done_[index] = true;
        if constexpr (Zip) {
            if (anyExhausted(std::index_sequence_for<Ts...>{})) this->forwardCompleted(lock);
        } else {
            bool hadValue = hasValue(index, std::index_sequence_for<Ts...>{});
            ++completedCount_;
            if (!hadValue || completedCount_ == count) this->forwardCompleted(lock);
        }
    }

    template <size_t... I>
    bool hasValue(size_t index, std::index_sequence<I...>) const {
        return ((index == I && std::get<I>(latest_).has_value()) || ...);
    }
    template <size_t... I>
    bool allQueued(std::index_sequence<I...>) const {
        return (!std::get<I>(queues_).empty() && ...);
    }
    template <size_t... I>
    bool anyExhausted(std::index_sequence<I...>) const {
        return ((done_[I] && std::get<I>(queues_).empty()) || ...);
    }
    // Needs allQueued to hold, because front() on an empty deque is undefined. All fronts are
    // moved out before the first pop.
    template <size_t... I>
    std::tuple<Ts...> popFronts(std::index_sequence<I...>) {
        std::tuple<Ts...> fronts{std::move(std::get<I>(queues_).front())...};
        (std::get<I>(queues_).pop_front(), ...);
        return fronts;
    }
    // Copies rather than moves, as the slots must keep their values for the next emission. Needs
    // every slot filled.
    template <size_t... I>
    std::tuple<Ts...> latestValues(std::index_sequence<I...>) const {
        return std::tuple<Ts...>{*std::get<I>(latest_)...};
    }

    Selector selector_;
    // Only combineLatest uses latest_, filled_ and completedCount_, and only zip uses queues_;
    // done_ is written in both modes.
    std::tuple<std::optional<Ts>...> latest_;
    std::tuple<std::deque<Ts>...> queues_;
    bool done_[count] = {};
    size_t filled_ = 0;
    size_t completedCount_ = 0;
};

// combineLatest and zip of an array of streams of one type.
template <bool Zip, class T>
class CombineArraySink final : public SerialSink<std::vector<T>>,
                               public std::enable_shared_from_this<CombineArraySink<Zip, T>> {
public:
    // count must equal the number of sources given to run, whose indexes address these vectors
    // unchecked. With no sources neither next nor completed would ever run, so combineArray
    // answers an empty array itself.
    CombineArraySink(ObserverPtr<std::vector<T>> downstream, size_t count)
        : SerialSink<std::vector<T>>(std::move(downstream)), latest_(count), queues_(count), done_(count, false) {}

    Disposable run(const std::vector<Observable<T>>& sources) {
        auto self = this->shared_from_this();
        // A source that emits during subscribe is heard out before the next one is subscribed.
        // With combineLatest, sources that at once emit 1, 2 and 5, 6 therefore give [2,5] and
        // [2,6], and the 1 is never seen.
        for (size_t index = 0; index < sources.size(); ++index) {
            auto subscription = std::make_shared<SingleAssignmentDisposable>();
            this->resources_->insert(Disposable(subscription));
            subscription->setDisposable(sources[index].subscribe(makeObserver<T>(
                [self, index](const T& element) { self->next(index, element); },
                [self](const std::exception_ptr& error) { self->forwardError(error); },
                [self, index] { self->completed(index); })));
        }
        return this->resources();
    }

private:
    // Follows the same rules as CombineSink::next, but the vector is itself the result, so there
    // is no selector to run.
    void next(size_t index, const T& element) {
        auto lock = this->lock();
        if (this->stopped_) return;
        std::vector<T> result;
        if constexpr (Zip) {
            queues_[index].push_back(element);
            // Past this loop every queue has a front, which the moves below depend on.
            for (auto& queue : queues_)
                if (queue.empty()) return;
            result.reserve(queues_.size());
            for (auto& queue : queues_) {
                result.push_back(std::move(queue.front()));
                queue.pop_front();
            }
            this->forwardNext(lock, std::move(result));
            lock.lock();
            // Judged only after the lock is taken again, since other sources may have queued
            // elements or completed during the delivery.
            if (exhausted()) this->forwardCompleted(lock);
        } else {
            if (!latest_[index]) ++filled_;
            latest_[index] = element;
            if (filled_ < latest_.size()) return;
            result.reserve(latest_.size());
            for (auto& value : latest_) result.push_back(*value);
            this->forwardNext(lock, std::move(result));
        }
    }

    void completed(size_t index) {
        auto lock = this->lock();
        done_[index] = true;
        if constexpr (Zip) {
            if (exhausted()) this->forwardCompleted(lock);
        } else {
            ++completedCount_;
            // A slot still empty when its source completes can never be filled, so waiting for the
            // other sources would be pointless.
            if (!latest_[index] || completedCount_ == latest_.size()) this->forwardCompleted(lock);
        }
    }

    // A completed source that still has queued elements is not exhausted, because those can yet be
    // paired.
    bool exhausted() const {
        for (size_t index = 0; index < done_.size(); ++index)
            if (done_[index] && queues_[index].empty()) return true;
        return false;
    }

    std::vector<std::optional<T>> latest_;
    std::vector<std::deque<T>> queues_;
    std::vector<bool> done_;
    size_t filled_ = 0;
    size_t completedCount_ = 0;
};

// type_identity_t keeps the selector out of template argument deduction, so callers can pass a
// plain lambda and have it converted to std::function.
template <bool Zip, class R, class... Ts>
Observable<R> combine(std::type_identity_t<std::function<R(const Ts&...)>> selector, const Observable<Ts>&... sources) {
    return Observable<R>::fromSubscribe(
        [sources = std::make_tuple(sources...), selector = std::move(selector)](const ObserverPtr<R>& observer) {
            // Each subscriber gets its own sink, so latest values and queues are not shared
            // between subscribers. The closures given to the sources keep the sink alive after
            // this temporary pointer goes.
            return std::make_shared<CombineSink<Zip, R, Ts...>>(observer, selector)->run(sources);
        });
}

template <bool Zip, class T>
Observable<std::vector<T>> combineArray(std::vector<Observable<T>> sources) {
    if (sources.empty()) return Observable<std::vector<T>>::just({});
    return Observable<std::vector<T>>::fromSubscribe(
        [sources = std::move(sources)](const ObserverPtr<std::vector<T>>& observer) {
            return std::make_shared<CombineArraySink<Zip, T>>(observer, sources.size())->run(sources);
        });
}

template <class T, class U, class R>
class WithLatestFromSink final : public SerialSink<R>,
                                 public std::enable_shared_from_this<WithLatestFromSink<T, U, R>> {
public:
    using Selector = std::function<R(const T&, const U&)>;
    WithLatestFromSink(ObserverPtr<R> downstream, Selector selector)
        : SerialSink<R>(std::move(downstream)), selector_(std::move(selector)) {}

    Disposable run(const Observable<T>& source, const Observable<U>& other) {
        auto self = this->shared_from_this();
        // other goes first so that a value it delivers during subscribe is in place before source
        // starts. If other emits 2 and source emits 1, both during subscribe, the reverse order
        // would drop the 1 and emit nothing.
        this->subscribeTo(self, other, &WithLatestFromSink::otherNext, &WithLatestFromSink::otherCompleted);
        this->subscribeTo(self, source, &WithLatestFromSink::next, &WithLatestFromSink::completed);
        return this->resources();
    }

private:
    void otherNext(const U& value) {
        auto lock = this->lock();
        latest_ = value;
    }
    // The end of other does not end the result: its last value goes on being paired until source
    // completes.
    void otherCompleted() {}
    void completed() { this->forwardCompleted(); }
    void next(const T& element) {
        auto lock = this->lock();
        // Elements of source that arrive before other has a value are dropped, not queued.
        if (!latest_ || this->stopped_) return;
        // Both values are copied under the lock, so a later otherNext cannot change what the
        // selector is reading.
        this->forwardSelected(lock, std::tuple<T, U>(element, *latest_), selector_);
    }

    Selector selector_;
    std::optional<U> latest_;
};

}  // namespace detail

// The latest element of each stream, once each has one, whenever any emits. Completes when all have
// completed, or at once when one completes without ever emitting.
template <class A, class... More>
Observable<std::tuple<A, More...>> combineLatest(const Observable<A>& first, const Observable<More>&... more) {
    using R = std::tuple<A, More...>;
    return detail::combine<false, R, A, More...>(
        [](const A& a, const More&... rest) { return R(a, rest...); }, first, more...);
}
// R is the selector's return type without reference or const, so a selector returning a reference
// still yields a stream of values.
template <class A, class B, class F, class R = std::decay_t<std::invoke_result_t<F, const A&, const B&>>>
Observable<R> combineLatest(const Observable<A>& a, const Observable<B>& b, F selector) {
    return detail::combine<false, R, A, B>(std::move(selector), a, b);
}
template <class A, class B, class C, class F,
          class R = std::decay_t<std::invoke_result_t<F, const A&, const B&, const C&>>>
Observable<R> combineLatest(const Observable<A>& a, const Observable<B>& b, const Observable<C>& c, F selector) {
    return detail::combine<false, R, A, B, C>(std::move(selector), a, b, c);
}
template <class A, class B, class C, class D, class F,
          class R = std::decay_t<std::invoke_result_t<F, const A&, const B&, const C&, const D&>>>
Observable<R> combineLatest(const Observable<A>& a, const Observable<B>& b, const Observable<C>& c,
                            const Observable<D>& d, F selector) {
    return detail::combine<false, R, A, B, C, D>(std::move(selector), a, b, c, d);
}
// An empty array emits [] once and completes.
template <class T>
Observable<std::vector<T>> combineLatest(std::vector<Observable<T>> sources) {
    return detail::combineArray<false, T>(std::move(sources));
}

// Pairs the n-th elements of each stream. Completes once a completed stream has no element left.
template <class A, class B>
Observable<std::tuple<A, B>> zip(const Observable<A>& a, const Observable<B>& b) {
    using R = std::tuple<A, B>;
    return detail::combine<true, R, A, B>([](const A& x, const B& y) { return R(x, y); }, a, b);
}
template <class A, class B, class F, class R = std::decay_t<std::invoke_result_t<F, const A&, const B&>>>
Observable<R> zip(const Observable<A>& a, const Observable<B>& b, F selector) {
    return detail::combine<true, R, A, B>(std::move(selector), a, b);
}
// An empty array emits [] once and completes.
template <class T>
Observable<std::vector<T>> zip(std::vector<Observable<T>> sources) {
    return detail::combineArray<true, T>(std::move(sources));
}

// Every element of every stream; completes when all have completed, fails with the first error.
template <class T>
Observable<T> merge(std::vector<Observable<T>> sources) {
    // The streams become the elements of an outer stream that completes at once, leaving flatMap
    // to wait for the inner ones. With an empty array there is nothing to wait for, so the result
    // just completes.
    auto all = Observable<Observable<T>>::fromSubscribe(
        [sources = std::move(sources)](const ObserverPtr<Observable<T>>& observer) {
            for (const auto& source : sources) observer->onNext(source);
            observer->onCompleted();
            return Disposable();
        });
    return all.flatMap([](const Observable<T>& source) { return source; });
}
template <class T, class... More>
Observable<T> merge(const Observable<T>& first, const More&... more) {
    // Each further argument must be able to construct an Observable<T>, so all streams share the
    // element type of the first.
    return merge(std::vector<Observable<T>>{first, Observable<T>(more)...});
}

template <class T>
template <class U>
Observable<U> Observable<T>::withLatestFrom(const Observable<U>& other) const {
    // The selector discards the source's element, which therefore only sets when the latest value
    // of other is emitted.
    return withLatestFrom(other, [](const T&, const U& latest) { return latest; });
}

namespace detail {
template <class T, class U, class R>
Observable<R> withLatestFromWith(const Observable<T>& source, const Observable<U>& other,
                                 typename WithLatestFromSink<T, U, R>::Selector selector) {
    // Holds copies of both stream handles, so the result does not depend on the lifetime of the
    // objects it was built from.
    return Observable<R>::fromSubscribe([source, other, selector](const ObserverPtr<R>& observer) {
        return std::make_shared<WithLatestFromSink<T, U, R>>(observer, selector)->run(source, other);
    });
}
}  // namespace detail

template <class T>
template <class U, class F, class R>
Observable<R> Observable<T>::withLatestFrom(const Observable<U>& other, F selector) const {
    return detail::withLatestFromWith<T, U, R>(*this, other, std::move(selector));
}

}  // namespace rx
