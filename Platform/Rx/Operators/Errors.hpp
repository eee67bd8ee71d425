/*
 * Replaces a failed stream with another one chosen by a handler. Elements and completion pass
 * straight through; an error asks the handler for the next stream, which is then subscribed in
 * place of the first. One serial disposable is the handle for both phases, so disposing it ends
 * whichever stream is current.
 */
#pragma once

#include "Platform/Rx/Operators/Sink.hpp"

namespace rx {

namespace detail {

// catchError: on an error, continues with the stream the handler returns (which may be the whole chain
// again, resubscribed).
template <class T>
class CatchSink final : public std::enable_shared_from_this<CatchSink<T>> {
public:
    using Handler = std::function<Observable<T>(std::exception_ptr)>;
    CatchSink(ObserverPtr<T> downstream, Handler handler)
        : downstream_(std::move(downstream)),
          handler_(std::move(handler)),
          subscription_(std::make_shared<SerialDisposable>()) {}

    Disposable run(const Observable<T>& source) {
        auto self = this->shared_from_this();
        auto upstream = std::make_shared<SingleAssignmentDisposable>();
        // The slot is installed before subscribing because the source may fail synchronously.
        // `recover` then puts its own slot in place, and the late result of this subscribe goes
        // into the old slot instead of overwriting the replacement.
        subscription_->setDisposable(Disposable(upstream));
        upstream->setDisposable(source.subscribe(makeObserver<T>(
            [self](const T& element) { self->downstream_->onNext(element); },
            [self](const std::exception_ptr& error) { self->recover(error); },
            [self] { self->downstream_->onCompleted(); })));
        return Disposable(subscription_);
    }

private:
    void recover(const std::exception_ptr& error) {
        Observable<T> next;
        try {
            next = handler_(error);
        } catch (...) {
            // A handler that throws ends the stream with its own exception, not the one it was
            // given.
            return downstream_->onError(std::current_exception());
        }
        auto upstream = std::make_shared<SingleAssignmentDisposable>();
        subscription_->setDisposable(Disposable(upstream));
        // The downstream observer is attached directly, so an error from the replacement reaches
        // it without another call to this handler.
        upstream->setDisposable(next.subscribe(downstream_));
    }

    ObserverPtr<T> downstream_;
    Handler handler_;
    std::shared_ptr<SerialDisposable> subscription_;
};

}  // namespace detail

template <class T>
Observable<T> Observable<T>::catchError(std::function<Observable<T>(std::exception_ptr)> handler) const {
    return fromSubscribe([source = *this, handler = std::move(handler)](const ObserverPtr<T>& observer) {
        return std::make_shared<detail::CatchSink<T>>(observer, handler)->run(source);
    });
}

template <class T>
Observable<T> Observable<T>::catchAndReturn(T element) const {
    // Emits the fallback element and then completes, so the subscriber sees no error from the
    // source.
    return catchError([element = std::move(element)](std::exception_ptr) { return Observable<T>::just(element); });
}

}  // namespace rx
