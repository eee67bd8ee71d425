/*
 * Checks the stream kinds with narrower promises, single and driver, and the ways out of a stream:
 * awaiting its first value and hearing that an object has been freed. Where delivery is immediate,
 * results are compared at once; where another thread or a task takes part, the main run loop is
 * pumped first. Small eager coroutines and main-thread tasks play the awaiting side, and
 * subscriptions are checked to end together with the wait.
 */
#include <atomic>
#include <coroutine>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Task.hpp"
#include "tests/Platform/Rx/RxTestSupport.hpp"

namespace {

using namespace rxtest;
using rx::Observable;
using foundation::RunLoop;

class TraitsTests : public RxClockTest {};

TEST_F(TraitsTests, SingleCreateDeliversOneOutcome) {
    auto succeeding = rx::Single<int>::create([](auto single) {
        single(rx::SingleEvent<int>::success(4));
        single(rx::SingleEvent<int>::success(5));  // a second outcome is dropped
        return rx::Disposables::create();
    });
    auto failing = rx::Single<int>::create([](auto single) {
        single(rx::SingleEvent<int>::failure(failure("no")));
        return rx::Disposables::create();
    });
    std::vector<std::string> log;
    succeeding.map([](int v) { return v * 2; }).subscribe([&](int v) { log.push_back(std::to_string(v)); });
    failing.subscribe([&](int) { log.push_back("value"); },
                      [&](std::exception_ptr e) { log.push_back(foundation::localizedDescription(e)); });
    // The failure becomes an ordinary value, so the success closure gets -1 and no error closure
    // is needed.
    failing.catchAndReturn(-1).subscribe([&](int v) { log.push_back(std::to_string(v)); });
    EXPECT_EQ(log, (std::vector<std::string>{"8", "no", "-1"}));
}

TEST_F(TraitsTests, AsSingleAndFirst) {
    using Kind = rx::RxError::Kind;
    // Of single and singleError one is set in each case; first is empty only for the source
    // without elements.
    struct Case {
        const char* name;
        Observable<int> source;
        std::optional<int> single;
        std::optional<Kind> singleError;
        std::optional<int> first;
    };
    // startWith puts 2 in front of 1, so first() gives 2, while asSingle must fail and not deliver
    // 2, because another element follows.
    auto two = Observable<int>::just(1).startWith(2);
    const std::vector<Case> cases = {
        {"one element", Observable<int>::just(3), 3, std::nullopt, 3},
        {"no element", Observable<int>::empty(), std::nullopt, Kind::noElements, std::nullopt},
        {"two elements", two, std::nullopt, Kind::moreThanOneElement, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<int> single;
        std::optional<Kind> singleError;
        c.source.asSingle().subscribe([&](int v) { single = v; },
                                      [&](std::exception_ptr e) {
                                          try {
                                              // Rethrowing is the way to get from the pointer to
                                              // the typed error and its kind.
                                              std::rethrow_exception(e);
                                          } catch (const rx::RxError& error) {
                                              singleError = error.kind();
                                          }
                                      });
        // The outer optional tells whether first() delivered at all, the inner one what it
        // delivered. For an empty source the inner one is empty but the outer one is set, so an
        // empty answer is not mistaken for silence.
        std::optional<std::optional<int>> first;
        c.source.first().subscribe([&](const std::optional<int>& v) { first = v; });
        EXPECT_EQ(single, c.single);
        EXPECT_EQ(singleError, c.singleError);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(*first, c.first);
    }
}

TEST_F(TraitsTests, DriverDeliversOnMainSharesAndReplaysAndNeverFails) {
    // The deferred factory runs once per subscription to the source, so a final count of 1 proves
    // that both observers share one.
    int subscriptions = 0;
    rx::PublishSubject<int> upstream;
    auto counted = Observable<int>::deferred([&] {
        ++subscriptions;
        return upstream.asObservable();
    });
    // -1 stands in for an error: the observers get it as a last element, followed by completion.
    auto driver = counted.asDriver(-1);
    std::vector<std::pair<int, bool>> first;
    Recorder<int> second;
    rx::DisposeBag bag;
    driver.drive([&](int v) { first.emplace_back(v, foundation::isMainThread()); }).disposed(bag);
    std::atomic<bool> sent{false};
    foundation::DispatchQueue::global()->async([&] {
        upstream.onNext(1);
        sent = true;
    });
    // Waits for both facts: the background closure is past its use of the test's locals, and the
    // element has crossed over to main.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return sent.load() && !first.empty(); }));
    second.subscribe(driver.asObservable()).disposed(bag);  // joins late: gets the latest at once
    upstream.onError(failure());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(first, (std::vector<std::pair<int, bool>>{{1, true}, {-1, true}}));
    EXPECT_EQ(second.get(), (std::vector<Event<int>>{N(1), N(-1), C<int>()}));
    EXPECT_EQ(subscriptions, 1);

    rx::BehaviorRelay<std::optional<int>> relay(std::nullopt);
    rx::BehaviorRelay<int> target(0);
    // The relay starts out empty and filterNil drops that, so the target keeps 0 until 4 arrives
    // and is stored as 4 + 1.
    relay.asDriver().filterNil().map([](int v) { return v + 1; }).drive(target).disposed(bag);
    relay.accept(4);
    EXPECT_EQ(target.value(), 5);
}

TEST_F(TraitsTests, DriverOperatorsShareAsDriversDo) {
    // Each operator of a driver runs once per element whatever the number of subscribers, and a late
    // subscriber gets the latest result without running it again.
    rx::BehaviorRelay<int> relay(1);
    int maps = 0, filters = 0;
    auto mapped = relay.asDriver().map([&](int v) {
        ++maps;
        return v * 2;
    });
    auto filtered = mapped.filter([&](int) {
        ++filters;
        return true;
    });
    rx::DisposeBag bag;
    Recorder<int> first, second, late;
    first.subscribe(filtered.asObservable()).disposed(bag);
    second.subscribe(filtered.asObservable()).disposed(bag);
    relay.accept(2);
    late.subscribe(filtered.asObservable()).disposed(bag);
    // The elements 1 and 2 each pass through the operators once, which makes 2 runs for three
    // subscribers. The second subscriber gets 2 by replay, the late one only 4, and neither adds a
    // run.
    EXPECT_EQ(maps, 2);
    EXPECT_EQ(filters, 2);
    EXPECT_EQ(second.elements(), (std::vector<int>{2, 4}));
    EXPECT_EQ(late.elements(), (std::vector<int>{4}));
}

// The smallest coroutine that runs eagerly and keeps its outcome, to await streams from.
struct Eager {
    struct promise_type {
        Eager get_return_object() { return {}; }
        // The body starts inside the call and runs until its first real wait, so a stream that
        // answers at once has its outcome stored before the call returns.
        std::suspend_never initial_suspend() { return {}; }
        // The frame frees itself at the end and no handle is kept. Results therefore travel
        // through references, which the caller must keep alive until the coroutine is done.
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

// The source is taken by value, so the frame holds its own copy across the wait. Errors other than
// Failure are not caught here and would end the process through unhandled_exception.
Eager awaitFirst(Observable<int> source, std::string& outcome, std::atomic<bool>& done) {
    try {
        auto value = co_await rx::firstValue(source);
        outcome = value ? "value " + std::to_string(*value) : "no value";
    } catch (const Failure& e) {
        outcome = std::string("error ") + e.what();
    }
    done = true;
}

Eager awaitSingle(rx::Single<int> single, int& result) { result = co_await rx::value(single); }

TEST_F(TraitsTests, AwaitingTheFirstValueNeverHangs) {
    struct Case {
        const char* name;
        std::function<void(rx::PublishSubject<int>&)> drive;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"a value", [](auto& s) { s.onNext(7); }, "value 7"},
        {"completion without a value", [](auto& s) { s.onCompleted(); }, "no value"},
        {"an error", [](auto& s) { s.onError(Failure("lost")); }, "error lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rx::PublishSubject<int> subject;
        std::string outcome;
        std::atomic<bool> done{false};
        awaitFirst(subject, outcome, done);
        EXPECT_FALSE(done);  // suspended until the stream answers
        c.drive(subject);
        // The coroutine resumes inside the send, on the same thread, so the outcome is there
        // without pumping the run loop.
        EXPECT_TRUE(done);
        EXPECT_EQ(outcome, c.outcome);
        // The first answer also ends the subscription, even for a subject that has not completed.
        EXPECT_FALSE(subject.hasObservers());
    }
    std::string outcome;
    std::atomic<bool> done{false};
    awaitFirst(Observable<int>::just(3), outcome, done);  // answered during the subscription
    EXPECT_TRUE(done);
    EXPECT_EQ(outcome, "value 3");
    int result = 0;
    awaitSingle(rx::Single<int>::just(9), result);
    EXPECT_EQ(result, 9);
}

TEST_F(TraitsTests, AwaitingTheFirstValueEndsWithTheTasksCancellation) {
    using foundation::Task;
    struct Case {
        const char* name;
        bool cancelBefore;  // cancelled before the await, else while suspended
    };
    for (const auto& c : std::vector<Case>{{"while waiting", false}, {"before awaiting", true}}) {
        SCOPED_TRACE(c.name);
        rx::PublishSubject<int> silent;
        // A coroutine lambda reads its captures from the closure object, so that object has to
        // live as long as the task.
        auto task = Task<std::string>::runOnMain([silent, before = c.cancelBefore]() -> Task<std::string> {
            if (before) {
                try {
                    // The manual clock is not advanced, so only cancellation can end this sleep.
                    // The error is swallowed on purpose: the task goes on to the next await
                    // already cancelled, and that await must end instead of waiting for a silent
                    // subject.
                    co_await Task<>::sleep(1);  // the test cancels the task during this sleep
                } catch (const foundation::CancellationError&) {
                }
            }
            try {
                auto value = co_await rx::firstValue(silent.asObservable());
                co_return value ? "value" : "no value";
            } catch (const foundation::CancellationError&) {
                co_return "cancelled";
            }
        });
        // The first run brings the task to its wait, the sleep or the stream. The second, after
        // cancel, lets it resume and finish.
        RunLoop::main().runUntilIdle();
        task.cancel();
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(task.isFinished());
        EXPECT_EQ(task.result(), "cancelled");
        EXPECT_FALSE(silent.hasObservers());  // the subscription ended with the wait
    }
}

TEST_F(TraitsTests, DeallocatedFiresOnceWhenTheLastOwnerLetsGo) {
    auto object = std::make_shared<foundation::Object>();
    std::weak_ptr<foundation::Object> watch = object;
    Recorder<rx::Unit> first, second;
    first.subscribe(rx::deallocated(*object));
    // The closure holds the object weakly; a strong pointer here would keep it alive and the
    // signal would never come.
    auto binding = rx::deallocated(*object).map([held = std::weak_ptr(object)](rx::Unit) { return rx::Unit{}; });
    second.subscribe(binding);
    EXPECT_TRUE(first.get().empty());
    // Drops the only strong owner. The signal is sent during the destruction, so both recorders
    // can be read right after.
    object.reset();
    EXPECT_TRUE(watch.expired());  // subscribing kept nothing alive
    using E = std::vector<Event<rx::Unit>>;
    EXPECT_EQ(first.get(), (E{N(rx::Unit{}), C<rx::Unit>()}));
    EXPECT_EQ(second.get(), (E{N(rx::Unit{}), C<rx::Unit>()}));
}

}  // namespace
