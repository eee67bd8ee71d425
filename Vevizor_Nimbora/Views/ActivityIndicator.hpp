#pragma once

#include <memory>
#include <mutex>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"

namespace vevizor {

// Counts the tracked sequences now subscribed and tells, as a UI stream, whether any is running.
class ActivityIndicator : public foundation::Object {
public:
    static std::shared_ptr<ActivityIndicator> make() { return std::make_shared<ActivityIndicator>(); }
    ActivityIndicator();

    // The same elements as `source`; counts as running from subscription until disposal (by
    // completion, error or the subscriber).
    template <class E>
    rx::Observable<E> track(const rx::Observable<E>& source) const;

    // True while anything tracked runs; equal consecutive values are dropped.
    const rx::Driver<bool>& asDriver() const { return loading_; }
    const rx::Observable<bool>& asObservable() const { return loading_.asObservable(); }

    std::string description() const override { return "ActivityIndicator"; }

private:
    // Shared with the tokens, so a token that outlives the indicator still balances the count.
    struct Counter {
        std::recursive_mutex lock;
        rx::BehaviorRelay<int64_t> variable{0};
        void increment();
        void decrement();
    };
    template <class E>
    class ActivityToken;

    std::shared_ptr<Counter> counter_;
    rx::Driver<bool> loading_;
};

// The source with a one-shot decrement run when its subscription ends.
template <class E>
class ActivityIndicator::ActivityToken : public rx::DisposableBase {
public:
    ActivityToken(rx::Observable<E> source, std::function<void()> disposeAction)
        : source_(std::move(source)), dispose_(rx::Disposables::create(std::move(disposeAction))) {}
    rx::Observable<E> asObservable() const { return source_; }
    void dispose() override { dispose_.dispose(); }
    bool isDisposed() const override { return dispose_.isDisposed(); }

private:
    rx::Observable<E> source_;
    rx::Disposable dispose_;
};

template <class E>
rx::Observable<E> ActivityIndicator::track(const rx::Observable<E>& source) const {
    auto counter = counter_;
    return rx::Observable<E>::using_(
        [counter, source] {
            counter->increment();
            return std::make_shared<ActivityToken<E>>(source, [counter] { counter->decrement(); });
        },
        [](const std::shared_ptr<ActivityToken<E>>& token) { return token->asObservable(); });
}

// `source.trackActivity(indicator)` in the platform's words.
template <class E>
rx::Observable<E> trackActivity(const rx::Observable<E>& source, const ActivityIndicator& indicator) {
    return indicator.track(source);
}

}  // namespace vevizor
