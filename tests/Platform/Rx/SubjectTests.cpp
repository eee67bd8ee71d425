/*
 * Checks what subjects and relays hand to their subscribers, in which order, under nested and
 * concurrent sends, and when they let go of the closures they hold. Elements are delivered during
 * the send itself, so the tests compare results straight afterwards without pumping a run loop.
 * Tables of cases run one script over several kinds of subject or chain, and whole sequences are
 * compared, so a missing, extra or misplaced event fails the test.
 */
#include <atomic>
#include <thread>

#include "tests/Platform/Rx/RxTestSupport.hpp"

namespace {

using namespace rxtest;

// Hides the subject's type behind a side to subscribe to and a side to send into, so that one
// script can drive every kind. Both sides must keep the subject's state alive, because wrap is
// called with temporaries that are gone when it returns.
struct AnySubject {
    rx::Observable<int> stream;
    rx::AnyObserver<int> input;
};

template <class S>
AnySubject wrap(const S& subject) {
    return {subject, subject.asObserver()};
}

struct ReplayCase {
    const char* name;
    // Builds a new subject for each case, since one that has ended takes no more elements.
    std::function<AnySubject()> make;
    bool fails;
    Events<int> early;  // subscribed after 1 and 2, before 3 and the end
    Events<int> late;   // subscribed after the end
};

TEST(SubjectTests, WhatEachSubjectHandsToEarlyAndLateSubscribers) {
    auto publish = [] { return wrap(rx::PublishSubject<int>()); };
    auto behavior = [] { return wrap(rx::BehaviorSubject<int>(0)); };
    auto replay1 = [] { return wrap(rx::ReplaySubject<int>(1)); };
    auto replay2 = [] { return wrap(rx::ReplaySubject<int>::create(2)); };
    // An early subscriber first gets what the subject holds after 1 and 2: nothing from publish, 2
    // from behavior and replay 1, both from replay 2. After the end, publish and behavior hand
    // over only the end itself, while replay still gives its buffer first, such as 2 and 3 for
    // replay 2.
    const std::vector<ReplayCase> cases = {
        {"publish", publish, false, {N(3), C<int>()}, {C<int>()}},
        {"publish, failed", publish, true, {N(3), E<int>()}, {E<int>()}},
        {"behavior", behavior, false, {N(2), N(3), C<int>()}, {C<int>()}},
        {"behavior, failed", behavior, true, {N(2), N(3), E<int>()}, {E<int>()}},
        {"replay 1", replay1, false, {N(2), N(3), C<int>()}, {N(3), C<int>()}},
        {"replay 1, failed", replay1, true, {N(2), N(3), E<int>()}, {N(3), E<int>()}},
        {"replay 2", replay2, false, {N(1), N(2), N(3), C<int>()}, {N(2), N(3), C<int>()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto subject = c.make();
        Recorder<int> early, late;
        subject.input.onNext(1);
        subject.input.onNext(2);
        early.subscribe(subject.stream);
        subject.input.onNext(3);
        if (c.fails) {
            subject.input.onError(failure());
        } else {
            subject.input.onCompleted();
        }
        subject.input.onNext(4);  // after the end: dropped
        late.subscribe(subject.stream);
        EXPECT_EQ(early.get(), c.early);
        EXPECT_EQ(late.get(), c.late);
    }
}

TEST(SubjectTests, BehaviorValueFollowsTheLatestAndRethrowsAfterFailure) {
    rx::BehaviorSubject<int> subject(1);
    subject.onNext(5);
    EXPECT_EQ(subject.value(), 5);
    // The error keeps its type: value() throws a Failure again instead of returning the last
    // element, 5.
    subject.onError(Failure("broken"));
    EXPECT_THROW(subject.value(), Failure);
}

TEST(SubjectTests, RelaysTakeOnlyElementsAndReemitEqualValues) {
    rx::BehaviorRelay<int> behavior(7);
    rx::PublishRelay<int> publish;
    rx::ReplayRelay<int> replay(1);
    Recorder<int> fromBehavior, fromPublish, fromReplay;
    fromBehavior.subscribe(behavior);
    fromPublish.subscribe(publish);
    behavior.accept(7);
    publish.accept(1);
    publish.accept(1);
    // Accepted before anyone subscribes, so the recorder can get 3 only from the replay buffer.
    replay.accept(3);
    fromReplay.subscribe(replay);
    EXPECT_EQ(fromBehavior.get(), (Events<int>{N(7), N(7)}));
    EXPECT_EQ(behavior.value(), 7);
    EXPECT_EQ(fromPublish.get(), (Events<int>{N(1), N(1)}));
    EXPECT_EQ(fromReplay.get(), (Events<int>{N(3)}));

    // An error bound to a relay is reported and dropped; the relay goes on.
    foundation::LogCapture log;
    // Both captures must exist before the bind below, because the source fails as soon as it is
    // subscribed to and the report is made during that call.
    rx::FaultCapture faults;
    rx::Observable<int>::error(Failure("bad input")).bind(behavior);
    behavior.accept(8);
    EXPECT_TRUE(log.contains("Binding error: bad input"));
    EXPECT_EQ(faults.count(rx::Fault::bindingError), 1u);
    EXPECT_EQ(fromBehavior.elements(), (std::vector<int>{7, 7, 8}));
}

TEST(SubjectTests, ObserversRunInSubscriptionOrderAndDisposalStopsAtOnce) {
    rx::PublishSubject<int> subject;
    std::vector<std::string> log;
    // Declared ahead of the second observer, whose closure disposes it, and filled in once the
    // third subscription exists.
    rx::Disposable third;
    subject.subscribe([&](int v) { log.push_back("first " + std::to_string(v)); });
    auto second = subject.subscribe([&](int v) {
        log.push_back("second " + std::to_string(v));
        if (v == 2) third.dispose();  // a later observer disposed during delivery gets nothing more
    });
    third = subject.subscribe([&](int v) { log.push_back("third " + std::to_string(v)); });
    subject.onNext(1);
    subject.onNext(2);
    second.dispose();
    second.dispose();  // idempotent
    subject.onNext(3);
    // There is no "third 2", because the second observer disposed the third while 2 was on its
    // way. By the time 3 is sent only the first is left.
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1", "third 1", "first 2", "second 2", "first 3"}));
    EXPECT_TRUE(third.isDisposed());
}

TEST(SubjectTests, ReentrantSubscribersAreServedNested) {
    rx::BehaviorSubject<int> subject(0);
    std::vector<std::string> log;
    rx::DisposeBag bag;
    // Still empty while the initial 0 is delivered inside subscribe. The closure touches it only
    // at 3, when the assignment has been made.
    rx::Disposable self;
    Recorder<int> joined;
    self = subject.subscribe([&](int v) {
        log.push_back("A" + std::to_string(v));
        if (v == 1) subject.onNext(2);              // nested emission: delivered at once, nested
        if (v == 2) joined.subscribe(subject).disposed(bag);  // joins inside delivery: replay first
        if (v == 3) self.dispose();                 // disposes itself inside onNext
    });
    subject.subscribe([&](int v) { log.push_back("B" + std::to_string(v)); }).disposed(bag);
    subject.onNext(1);
    subject.onNext(3);
    subject.onNext(4);
    // Sending 1 reaches A, which sends 2 at once. A2 and B2 run inside that call, and only then
    // does the outer delivery go on to B1, so B hears 2 before 1. A leaves during 3, so 4 reaches
    // B but not A.
    EXPECT_EQ(log, (std::vector<std::string>{"A0", "B0", "A1", "A2", "B2", "B1", "A3", "B3", "B4"}));
    // The newcomer gets 2 once, by replay, and not again from the delivery it joined in. The outer
    // 1 is still being delivered at that point and must not reach it either.
    EXPECT_EQ(joined.elements(), (std::vector<int>{2, 3, 4}));
}

TEST(SubjectTests, ConcurrentSendersAreSerialisedWithoutLossOrReordering) {
    constexpr int threads = 6;
    constexpr int perThread = 2000;
    rx::PublishSubject<int> subject;
    rx::BehaviorRelay<int> relay(-1);
    // Counts the callbacks running at this moment. A callback that finds it above zero has
    // overlapped with another.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // Plain storage, like the received counter: it relies on the subject running its callbacks one
    // at a time, the very rule under test. It starts at -1 so that sequence 0 counts as an
    // advance.
    std::vector<int> lastBySender(threads, -1);
    std::atomic<bool> reordered{false};
    int received = 0;
    auto check = [&](int value) {
        if (value < 0) return;
        if (inside.fetch_add(1) != 0) overlapped = true;
        // Each value carries its sender and its position: 4001 is 2 * 2000 + 1, so sender 2,
        // sequence 1. Order is checked per sender only, since the interleaving of different
        // senders is not fixed.
        int sender = value / perThread, sequence = value % perThread;
        if (sequence <= lastBySender[sender]) reordered = true;
        lastBySender[sender] = sequence;
        ++received;
        inside.fetch_sub(1);
    };
    rx::DisposeBag bag;
    subject.subscribe(check).disposed(bag);
    // The relay's subscriber joins while the senders run: its replay must come before later elements.
    std::vector<int> relayLast(threads, -1);
    bool relayReordered = false;
    // Starts at a number that is neither the relay's first value nor one a sender uses, so a
    // subscriber that heard nothing cannot pass.
    int relaySeen = -2;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        // The sender number is captured by value, because the loop variable changes while the
        // thread runs.
        senders.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                subject.onNext(t * perThread + i);
                relay.accept(t * perThread + i);
            }
        });
    }
    relay.subscribe([&](int value) {
             relaySeen = value;
             // The replay may still be the initial -1 if no sender has got through yet; it has no
             // sender to check. Elements sent before the subscriber joined are missed, so order is
             // checked here but not the count.
             if (value < 0) return;
             int sender = value / perThread, sequence = value % perThread;
             if (sequence <= relayLast[sender]) relayReordered = true;
             relayLast[sender] = sequence;
         })
        .disposed(bag);
    // Joining comes before any check: it ends all sends and makes the threads' writes to the plain
    // variables visible here.
    for (auto& sender : senders) sender.join();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(reordered);
    EXPECT_FALSE(relayReordered);
    EXPECT_EQ(received, threads * perThread);
    EXPECT_EQ(relaySeen, relay.value());  // the newest element reached the late subscriber last
}

// A chain's closures hold a token; the token must go when the subscription ends or its owner goes.
struct LifetimeCase {
    const char* name;
    // Puts the token into a closure of the chain, subscribes and returns the handle. The token
    // comes by value, so once the call is over only the closures own it.
    std::function<rx::Disposable(const rx::PublishSubject<int>&, std::shared_ptr<int>)> subscribe;
};

class SubjectLifetimeTests : public RxClockTest {};

TEST_F(SubjectLifetimeTests, EndedSubscriptionsReleaseTheirClosures) {
    auto scheduler = rx::MainScheduler::instance();
    const std::vector<LifetimeCase> cases = {
        {"map and filter",
         [](auto& s, auto token) {
             return s.map([token](int v) { return v + *token; }).filter([](int) { return true; }).subscribe([](int) {});
         }},
        {"subscriber closure", [](auto& s, auto token) { return s.subscribe([token](int) {}); }},
        {"shared", [](auto& s, auto token) { return s.share(1).subscribe([token](int) {}); }},
        {"throttled with a held element",
         [scheduler](auto& s, auto token) {
             // 1 passes and 2 is held for 10 seconds that never elapse here, so disposal has to
             // drop the pending delivery along with the closure.
             return s.throttle(10, scheduler).subscribe([token](int) {});
         }},
        {"combined",
         [](auto& s, auto token) {
             return rx::combineLatest(s, rx::BehaviorRelay<int>(1), [token](int a, int b) { return a + b; })
                 .subscribe([](int) {});
         }},
        {"newest inner",
         [](auto& s, auto token) {
             // The inner stream never ends by itself, so disposal must end the outer subscription
             // and the current inner one.
             return s.flatMapLatest([token](int) { return rx::Observable<int>::never(); }).subscribe([](int) {});
         }},
        {"created, observer kept by its producer",
         [](auto&, auto token) {
             // Static, so the producer still holds the observer after disposal. The observer may
             // live on, but it must no longer keep the subscriber's closure.
             static rx::AnyObserver<int> kept;
             return rx::Observable<int>::create([](rx::AnyObserver<int> o) {
                        kept = o;
                        return rx::Disposables::create();
                    })
                 .subscribe([token](int) {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rx::PublishSubject<int> subject;
        auto token = std::make_shared<int>(1);
        std::weak_ptr<int> watch = token;
        // Moved, so the test keeps no owner of its own and the weak pointer follows the closures
        // alone.
        auto subscription = c.subscribe(subject, std::move(token));
        subject.onNext(1);
        subject.onNext(2);
        // Shows that the token was still held while the subscription was live; without this the
        // check after disposal would also pass if nothing had kept it.
        EXPECT_FALSE(watch.expired());
        subscription.dispose();
        EXPECT_TRUE(watch.expired());
    }
    // Owner freed: its bag ends the subscription; a subject freed with a live subscription frees it too.
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    // The handle outlives the block and is not disposed, so it is the subject's destruction that
    // must free the token.
    auto kept = std::make_unique<rx::Disposable>();
    {
        rx::PublishSubject<int> subject;
        auto bag = std::make_unique<rx::DisposeBag>();
        subject.subscribe([token](int) {}).disposed(*bag);
        *kept = subject.map([token](int v) { return v; }).subscribe([token](int) {});
        token.reset();
        // Ends the first subscription only. The token survives in the closures of the mapped one
        // until the block closes and the subject goes.
        bag.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

}  // namespace
