#pragma once

#include <memory>
#include <utility>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

// The small stream shapes the analytics bindings share. Each feature's bindings sit beside that
// feature (AnalyticsService's bind...Analytics members, one file per feature).
namespace vevizor::analytics_binding {

// Every value of `stream` becomes `event`.
template <class T, class Event>
rx::Observable<Event> always(const rx::Observable<T>& stream, Event event) {
    return stream.map([event](const T&) { return event; });
}

// The values of `stream` equal to `value`.
template <class T>
rx::Observable<T> only(const rx::Observable<T>& stream, T value) {
    return stream.filter([value](const T& v) { return v == value; });
}

// A Boolean state becomes one of two events.
template <class Event>
rx::Observable<Event> either(const rx::Observable<bool>& states, Event ifTrue, Event ifFalse) {
    return states.map([ifTrue, ifFalse](bool state) { return state ? ifTrue : ifFalse; });
}

// The answers of a screen's alerts of one kind, whatever count they carry.
inline rx::Observable<Action> answers(const AlertPresentable& viewModel, const Action& kind) {
    return viewModel.alertActionObservable().filter([kind](const Action& action) { return action.rawValue() == kind.rawValue(); });
}

using Carried = std::shared_ptr<const AnalyticsEvent>;

template <class Event>
Carried carried(Event event) {
    return std::make_shared<Event>(std::move(event));
}

// Events carried as values of the protocol: logging them needs nothing of the service, so the
// closure holds nothing; the subscription still ends with the service's bag.
inline void logCarried(const rx::Observable<Carried>& events, rx::DisposeBag& bag) {
    events.subscribe([](const Carried& event) {
              if (event) logAnalyticsEvent(*event);
          })
        .disposed(bag);
}

}  // namespace vevizor::analytics_binding
