#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "Platform/Rx/Rx.hpp"

namespace vevizor {

// One input of a view model, declared once in its `Input`: the screen sends into it (an observer and a
// binding target), the view model and its bindings read the same values as a stream. A handle: copies
// are the same input. It replaces an observer field mirrored by a subject of the view model's own.
template <class T, class Subject = rx::PublishSubject<T>>
class ViewModelInput final : public rx::Observable<T> {
public:
    ViewModelInput() : ViewModelInput(makeSubject()) {}

    void onNext(const T& element) const { subject_.onNext(element); }
    void onError(const std::exception_ptr& error) const { subject_.onError(error); }
    void onCompleted() const { subject_.onCompleted(); }
    rx::AnyObserver<T> asObserver() const { return subject_.asObserver(); }
    operator rx::AnyObserver<T>() const { return asObserver(); }
    rx::Observable<T> asObservable() const { return *this; }

private:
    explicit ViewModelInput(Subject subject) : rx::Observable<T>(subject), subject_(std::move(subject)) {}
    static Subject makeSubject() {
        if constexpr (std::is_same_v<Subject, rx::ReplaySubject<T>>) {
            return Subject(1);
        } else {
            return Subject();
        }
    }

    Subject subject_;
};

// An input whose last value reaches a reader that subscribes after it was sent.
template <class T>
using ReplayingInput = ViewModelInput<T, rx::ReplaySubject<T>>;

}  // namespace vevizor
