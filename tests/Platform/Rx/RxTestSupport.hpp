/*
 * Shared vocabulary for the Rx tests: short builders for expected events, one error type with
 * helpers that wrap it, and a recorder that stores what a subscription hears. A test subscribes a
 * recorder, drives the source, and compares the recorded list with one written with the builders.
 */
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/TestScheduler.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "tests/Support/ManualClock.hpp"

namespace rxtest {

using rx::Event;
using rx::Recorded;
using rx::SubscriptionRecord;
using rx::test::completed;
using rx::test::next;

// What an observer heard, in order.
template <class T>
using Events = std::vector<Event<T>>;

struct Failure : foundation::Error {
    explicit Failure(std::string message = "failure") : foundation::Error("test", 1, std::move(message)) {}
};
inline std::exception_ptr failure(const std::string& message = "failure") {
    return std::make_exception_ptr(Failure(message));
}
template <class T>
Recorded<Event<T>> error(int64_t time, const std::string& message = "failure") {
    return rx::test::error<T>(time, failure(message));
}

// Collects what a subscription receives, from any thread.
template <class T>
struct Recorder {
    // The callbacks copy these two pointers, so the lock and the list outlive the recorder if a
    // subscription is still delivering. Copies of a recorder share one list.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<Event<T>>> events = std::make_shared<std::vector<Event<T>>>();

    // Dropping the returned handle does not end the subscription: tests that ignore it still
    // expect later events.
    rx::Disposable subscribe(const rx::Observable<T>& source) const {
        auto mutex = this->mutex;
        auto events = this->events;
        return source.subscribe(
            [mutex, events](const T& value) {
                std::lock_guard lock(*mutex);
                events->push_back(Event<T>::makeNext(value));
            },
            [mutex, events](std::exception_ptr e) {
                std::lock_guard lock(*mutex);
                events->push_back(Event<T>::makeError(e));
            },
            [mutex, events] {
                std::lock_guard lock(*mutex);
                events->push_back(Event<T>::makeCompleted());
            });
    }
    // Returns a copy made under the lock, so a test can compare it while other threads go on
    // adding events.
    std::vector<Event<T>> get() const {
        std::lock_guard lock(*mutex);
        return *events;
    }
    // Filters the copy from get(), so the lock is not held here. Errors and completion are
    // skipped.
    std::vector<T> elements() const {
        std::vector<T> values;
        for (const auto& event : get())
            if (event.isNext()) values.push_back(*event.element);
        return values;
    }
};

template <class T>
Event<T> N(T value) {
    return Event<T>::makeNext(std::move(value));
}
template <class T>
Event<T> C() {
    return Event<T>::makeCompleted();
}
template <class T>
Event<T> E(const std::string& message = "failure") {
    return Event<T>::makeError(failure(message));
}

// A test on its own manual clock; the main loop is settled after the test.
using RxClockTest = nimbora::testing::ManualClockTest;

}  // namespace rxtest
