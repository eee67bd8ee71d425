#include <atomic>
#include <thread>

#include "tests/Platform/Rx/RxTestSupport.hpp"

// What a delivery survives: its subject freed by an observer, a throwing observer, a selector that
// feeds its own input, an error nobody handles; and subjects under concurrent senders and unsubscribers.
namespace {

using namespace rxtest;
using rx::Observable;

struct FreedCase {
    const char* name;
    // Subscribes `freeing` (which drops the last handle) and `later`, and makes the subject deliver.
    std::function<void(std::unique_ptr<rx::BehaviorSubject<int>>&, std::function<void()> freeing,
                       Recorder<int>& later)>
        run;
    Events<int> seen;
};

TEST(DeliveryFaultTests, ASubjectFreedByItsObserverLivesUntilTheDeliveryEnds) {
    // Freed during an element, during the completion, and during a new subscriber's replay.
    const std::vector<FreedCase> cases = {
        {"element",
         [](auto& subject, auto freeing, auto& later) {
             subject->skip(1).subscribe([freeing](int) { freeing(); });
             later.subscribe(*subject);
             subject->onNext(1);
         },
         {N(0), N(1)}},
        {"completion",
         [](auto& subject, auto freeing, auto& later) {
             subject->subscribe([](int) {}, {}, [freeing] { freeing(); });
             later.subscribe(*subject);
             subject->onCompleted();
         },
         {N(0), C<int>()}},
        {"replay",
         [](auto& subject, auto freeing, auto& later) {
             later.subscribe(*subject);
             subject->subscribe([freeing](int) { freeing(); });
         },
         {N(0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto subject = std::make_unique<rx::BehaviorSubject<int>>(0);
        std::weak_ptr<const rx::Source<int>> core = subject->source();
        bool aliveAfterTheLastHandle = false;
        Recorder<int> later;
        c.run(
            subject,
            [&] {
                subject.reset();
                aliveAfterTheLastHandle = !core.expired();
            },
            later);
        EXPECT_TRUE(aliveAfterTheLastHandle);  // the delivery still uses it
        EXPECT_TRUE(core.expired());           // and lets it go when it ends
        EXPECT_EQ(later.get(), c.seen);
    }
}

TEST(DeliveryFaultTests, AThrowingObserverStarvesNoOneAndTheSenderNeverSeesIt) {
    rx::PublishSubject<int> subject;
    Recorder<int> before, after;
    rx::DisposeBag bag;
    before.subscribe(subject).disposed(bag);
    subject.subscribe([](int v) {
              if (v == 1) throw Failure("observer broke");
          })
        .disposed(bag);
    after.subscribe(subject).disposed(bag);
    rx::FaultCapture faults;
    EXPECT_NO_THROW(subject.onNext(1));
    EXPECT_NO_THROW(subject.onNext(2));
    EXPECT_EQ(before.elements(), (std::vector<int>{1, 2}));
    EXPECT_EQ(after.elements(), (std::vector<int>{1, 2}));
    EXPECT_EQ(faults.faults(), (std::vector<std::pair<rx::Fault, std::string>>{
                                   {rx::Fault::observerThrew, "observer broke"}}));
}

TEST(DeliveryFaultTests, WhatOtherThreadsQueuedIsDeliveredAfterAnObserverThrew) {
    rx::PublishSubject<int> subject;
    Recorder<int> recorder;
    rx::DisposeBag bag;
    subject.subscribe([&](int v) {
              if (v != 1) return;
              // Another thread sends while this one delivers: its element is queued for this thread.
              std::thread([&] { subject.onNext(2); }).join();
              throw Failure("observer broke");
          })
        .disposed(bag);
    recorder.subscribe(subject).disposed(bag);
    rx::FaultCapture faults;
    EXPECT_NO_THROW(subject.onNext(1));
    EXPECT_EQ(recorder.elements(), (std::vector<int>{1, 2}));
    EXPECT_EQ(faults.count(rx::Fault::observerThrew), 1u);
}

TEST(DeliveryFaultTests, SelectorsMayFeedTheirOwnInputs) {
    // Each selector sends to one of its own inputs once; the nested result is delivered nested, first.
    rx::BehaviorRelay<int> a(0), b(0);
    bool fed = false;
    Recorder<int> combined;
    combined.subscribe(rx::combineLatest(a.asObservable(), b.asObservable(), [&](int x, int y) {
        if (x == 1 && !std::exchange(fed, true)) b.accept(5);
        return x + y;
    }));
    a.accept(1);
    EXPECT_EQ(combined.elements(), (std::vector<int>{0, 6, 1}));

    rx::PublishRelay<int> taps;
    rx::BehaviorRelay<int> state(10);
    Recorder<int> latest;
    latest.subscribe(taps.withLatestFrom(state.asObservable(), [&](int tap, int value) {
        if (tap == 1) state.accept(value + 1);
        return tap + value;
    }));
    taps.accept(1);
    taps.accept(2);
    EXPECT_EQ(latest.elements(), (std::vector<int>{11, 13}));

    rx::PublishSubject<int> left, right;
    Recorder<int> zipped;
    zipped.subscribe(rx::zip(left.asObservable(), right.asObservable(), [&](int x, int y) {
        if (x == 1) right.onNext(20);
        return x + y;
    }));
    left.onNext(1);
    left.onNext(2);
    right.onNext(10);
    EXPECT_EQ(zipped.elements(), (std::vector<int>{22, 11}));
}

TEST(DeliveryFaultTests, AnErrorWithoutAHandlerIsReported) {
    foundation::LogCapture log;
    rx::FaultCapture faults;
    rx::PublishSubject<int> subject;
    subject.subscribe([](int) {});
    subject.onError(Failure("nobody listens"));
    rx::Single<int>::error(failure("single lost")).subscribe([](int) {});
    rx::Observable<int>::error(failure("handled")).subscribe([](int) {}, [](std::exception_ptr) {});
    EXPECT_TRUE(log.contains("Unhandled error happened: nobody listens"));
    EXPECT_TRUE(log.contains("Unhandled error happened: single lost"));
    EXPECT_EQ(faults.faults(), (std::vector<std::pair<rx::Fault, std::string>>{
                                   {rx::Fault::unhandledError, "nobody listens"},
                                   {rx::Fault::unhandledError, "single lost"}}));
}

// Bounded in iterations, not in time: senders send a fixed number of elements while churners subscribe
// and unsubscribe a fixed number of times (from outside, and from inside their own delivery) and one
// observer throws now and then. Meant for ThreadSanitizer as much as for the checks.
TEST(DeliveryFaultTests, SubjectsUnderConcurrentSendersAndUnsubscribers) {
    constexpr int senders = 4, perSender = 400, churners = 3, churns = 200;
    foundation::LogCapture quiet;
    rx::FaultCapture faults;
    rx::PublishSubject<int> publish;
    rx::BehaviorSubject<int> behavior(-1);
    rx::ReplaySubject<int> replay(3);
    rx::PublishRelay<int> relay;
    const std::vector<Observable<int>> streams = {
        publish, behavior, replay, relay.asObservable().share(1),
        rx::combineLatest(publish.asObservable(), behavior.asObservable(), [](int a, int) { return a; })};

    // One steady observer per subject: every element once, each sender's in order, never two at once.
    struct Steady {
        std::vector<int> last = std::vector<int>(senders, -1);
        int received = 0;
        std::atomic<int> inside{0};
        std::atomic<bool> broken{false};
        void see(int value) {
            if (inside.fetch_add(1) != 0) broken = true;
            if (value >= 0) {
                int sender = value / perSender, sequence = value % perSender;
                if (sequence <= last[sender]) broken = true;
                last[sender] = sequence;
                ++received;
            }
            inside.fetch_sub(1);
        }
    };
    std::vector<std::unique_ptr<Steady>> steady;
    rx::DisposeBag bag;
    for (const auto& stream : {streams[0], streams[1], streams[2]}) {
        steady.push_back(std::make_unique<Steady>());
        stream.subscribe([watch = steady.back().get()](int v) { watch->see(v); }).disposed(bag);
    }
    std::atomic<int> thrown{0};
    publish.subscribe([&](int v) {
               if (v % 97 != 0) return;
               thrown.fetch_add(1);
               throw Failure("sometimes");
           })
        .disposed(bag);
    // Combined: never two deliveries at once.
    Steady combined;
    streams[4].subscribe([&](int) {
                  if (combined.inside.fetch_add(1) != 0) combined.broken = true;
                  combined.inside.fetch_sub(1);
              })
        .disposed(bag);

    std::vector<std::weak_ptr<int>> tokens(churners * churns);
    std::vector<std::thread> threads;
    for (int c = 0; c < churners; ++c) {
        threads.emplace_back([&, c] {
            for (int i = 0; i < churns; ++i) {
                auto token = std::make_shared<int>(i);
                tokens[c * churns + i] = token;
                const auto& stream = streams[(c + i) % streams.size()];
                if (i % 2 == 0) {
                    stream.subscribe([token](int) {}).dispose();
                } else {
                    // Disposes itself from inside its first delivery, or from here if none came.
                    auto self = std::make_shared<rx::SerialDisposable>();
                    self->setDisposable(stream.subscribe([token, self](int) { self->dispose(); }));
                    self->dispose();
                }
            }
        });
    }
    for (int t = 0; t < senders; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perSender; ++i) {
                int value = t * perSender + i;
                publish.onNext(value);
                behavior.onNext(value);
                replay.onNext(value);
                relay.accept(value);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    for (const auto& watch : steady) {
        EXPECT_FALSE(watch->broken);
        EXPECT_EQ(watch->received, senders * perSender);
    }
    EXPECT_FALSE(combined.broken);
    EXPECT_EQ(faults.count(rx::Fault::observerThrew), static_cast<size_t>(thrown.load()));
    EXPECT_GT(thrown.load(), 0);
    for (const auto& token : tokens) EXPECT_TRUE(token.expired());
}

}  // namespace
