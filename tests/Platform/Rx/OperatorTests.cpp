/*
 * Checks the stream operators by comparing recorded events with expected ones. Table tests
 * describe sources and results as timed events and run them on a virtual clock, so delays take no
 * real time and the ticks are exact. Other tests push values by hand through subjects and relays
 * into a recorder, where only the order matters. Many also check when the source is subscribed and
 * released, since an operator that gives the right values can still hold on to its source.
 */
#include "tests/Platform/Rx/RxTestSupport.hpp"

namespace {

using namespace rxtest;
using rx::Observable;
using rx::TestScheduler;
using Marbles = std::vector<Recorded<Event<int>>>;
using Subscriptions = std::vector<SubscriptionRecord>;

// One operator over one hot source, subscribed at 200 and disposed at 1000 (ticks of 1 ms).
struct MarbleCase {
    const char* name;
    Marbles source;
    // Receives the scheduler as well, because operators that wait must use the same virtual clock
    // as the source.
    std::function<Observable<int>(const Observable<int>&, const rx::SchedulerPtr&)> apply;
    Marbles expected;
    // Spans for which the source was subscribed, as start and end ticks; empty when the operator
    // never subscribes, as with take 0.
    Subscriptions subscriptions;
};

// Builds a new scheduler for each case, so that the clock and the subscription records start
// afresh. The operator is applied inside the start callback, and both the output and the time
// spent on the source are compared.
void runMarbles(const std::vector<MarbleCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scheduler = std::make_shared<TestScheduler>();
        auto source = scheduler->createHotObservable<int>(c.source);
        auto observer = scheduler->start([&] { return c.apply(source, scheduler); });
        EXPECT_EQ(observer->events(), c.expected);
        EXPECT_EQ(source.subscriptions(), c.subscriptions);
    }
}

// The element at 150 comes before the subscription at 200 and a hot source does not repeat it, so
// no expectation contains 1. The two 3s in a row give distinctUntilChanged something to drop.
const Marbles basic = {next(150, 1), next(210, 2), next(220, 3), next(230, 3), next(240, 4), completed<int>(300)};

// Where an operator finishes early, the source must be released at that same tick: take(2)
// completes with its second element at 220, so the subscription is {200, 220} although the source
// runs on to 300.
TEST(OperatorTests, TransformAndFilter) {
    // Worked values for the less obvious rows: the key v / 2 maps 2, 3, 3, 4 to 1, 1, 1, 2, so
    // just 2 and 4 pass. The comparer measures against the last element passed, so 3 is within 1
    // of 2 and dropped, and 4 is then 2 away and passes. takeLast can't know the last two until
    // the source completes, so both come at 300.
    runMarbles({
        {"map", basic, [](auto& s, auto&) { return s.map([](int v) { return v * 10; }); },
         {next(210, 20), next(220, 30), next(230, 30), next(240, 40), completed<int>(300)}, {{200, 300}}},
        {"map that throws", basic,
         [](auto& s, auto&) {
             return s.map([](int v) {
                 // An exception from the closure becomes an error event at the tick of the element
                 // that caused it, 220, and ends the source subscription.
                 if (v == 3) throw Failure();
                 return v;
             });
         },
         {next(210, 2), error<int>(220)}, {{200, 220}}},
        {"compactMap", basic,
         [](auto& s, auto&) { return s.compactMap([](int v) { return v % 2 ? std::optional<int>(v) : std::nullopt; }); },
         {next(220, 3), next(230, 3), completed<int>(300)}, {{200, 300}}},
        {"filter", basic, [](auto& s, auto&) { return s.filter([](int v) { return v % 2 == 0; }); },
         {next(210, 2), next(240, 4), completed<int>(300)}, {{200, 300}}},
        {"distinctUntilChanged", basic, [](auto& s, auto&) { return s.distinctUntilChanged(); },
         {next(210, 2), next(220, 3), next(240, 4), completed<int>(300)}, {{200, 300}}},
        {"distinctUntilChanged by key", basic,
         [](auto& s, auto&) { return s.distinctUntilChanged([](int v) { return v / 2; }); },
         {next(210, 2), next(240, 4), completed<int>(300)}, {{200, 300}}},
        {"distinctUntilChanged by comparer, against the last passed", basic,
         [](auto& s, auto&) { return s.distinctUntilChanged([](int a, int b) { return std::abs(a - b) <= 1; }); },
         {next(210, 2), next(240, 4), completed<int>(300)}, {{200, 300}}},
        {"take", basic, [](auto& s, auto&) { return s.take(2); }, {next(210, 2), next(220, 3), completed<int>(220)},
         {{200, 220}}},
        {"take 0", basic, [](auto& s, auto&) { return s.take(0); }, {completed<int>(200)}, {}},
        {"skip", basic, [](auto& s, auto&) { return s.skip(2); },
         {next(230, 3), next(240, 4), completed<int>(300)}, {{200, 300}}},
        {"takeLast", basic, [](auto& s, auto&) { return s.takeLast(2); },
         {next(300, 3), next(300, 4), completed<int>(300)}, {{200, 300}}},
        {"startWith", basic, [](auto& s, auto&) { return s.startWith(7, 8).take(3); },
         {next(200, 7), next(200, 8), next(210, 2), completed<int>(210)}, {{200, 210}}},
        {"error passes through", {next(210, 2), error<int>(250)},
         [](auto& s, auto&) { return s.filter([](int) { return true; }).map([](int v) { return v; }); },
         {next(210, 2), error<int>(250)}, {{200, 250}}},
        {"disposal ends the subscription", {next(210, 2), next(1100, 3)},
         [](auto& s, auto&) { return s.map([](int v) { return v; }); }, {next(210, 2)}, {{200, 1000}}},
        {"catchAndReturn", {next(210, 2), error<int>(250)}, [](auto& s, auto&) { return s.catchAndReturn(-1); },
         {next(210, 2), next(250, -1), completed<int>(250)}, {{200, 250}}},
    });
}

TEST(OperatorTests, Timing) {
    // The element at 225 replaces the one held since 220 without moving the end of the window,
    // which still closes at 230.
    const Marbles close = {next(210, 2), next(220, 3), next(225, 4), next(250, 5), completed<int>(300)};
    // Operator times are in seconds and a tick is 1 ms, so 0.02 means 20 ticks. With debounce each
    // element restarts the wait: 2 is due at 230 but 3 arrives at 220 and is delivered at 240.
    // With delay, completion is shifted too, from 300 to 315, while an error at 220 overtakes the
    // element due at 225. With timeout, the element at 210 restarts the 30 tick limit, which then
    // runs out at 240, before the next element at 250.
    runMarbles({
        // 20 ms windows: 2 passes at once, 3 and 4 fall in its window and 4 (the latest) ends it at 230;
        // 5 comes 20 ms after that delivery and passes at once.
        {"throttle", close, [](auto& s, auto& t) { return s.throttle(0.02, t); },
         {next(210, 2), next(230, 4), next(250, 5), completed<int>(300)}, {{200, 300}}},
        {"throttle, first only", close, [](auto& s, auto& t) { return s.throttle(0.02, t, false); },
         {next(210, 2), next(250, 5), completed<int>(300)}, {{200, 300}}},
        {"throttle, completion waits for the held element", {next(210, 2), next(215, 3), completed<int>(220)},
         [](auto& s, auto& t) { return s.throttle(0.02, t); }, {next(210, 2), next(230, 3), completed<int>(230)},
         {{200, 230}}},
        {"throttle, error drops the held element", {next(210, 2), next(215, 3), error<int>(220)},
         [](auto& s, auto& t) { return s.throttle(0.02, t); }, {next(210, 2), error<int>(220)}, {{200, 220}}},
        {"debounce", {next(210, 2), next(220, 3), next(250, 4), completed<int>(300)},
         [](auto& s, auto& t) { return s.debounce(0.02, t); }, {next(240, 3), next(270, 4), completed<int>(300)},
         {{200, 300}}},
        {"debounce, completion delivers the waiting element", {next(210, 2), completed<int>(220)},
         [](auto& s, auto& t) { return s.debounce(0.02, t); }, {next(220, 2), completed<int>(220)}, {{200, 220}}},
        {"delay", {next(210, 2), next(220, 3), completed<int>(300)}, [](auto& s, auto& t) { return s.delay(0.015, t); },
         {next(225, 2), next(235, 3), completed<int>(315)}, {{200, 315}}},
        {"delay, error is not delayed", {next(210, 2), error<int>(220)},
         [](auto& s, auto& t) { return s.delay(0.015, t); }, {error<int>(220)}, {{200, 220}}},
        {"delaySubscription", {next(210, 2), next(260, 3), completed<int>(300)},
         [](auto& s, auto& t) { return s.delaySubscription(0.05, t); }, {next(260, 3), completed<int>(300)},
         {{250, 300}}},
        {"timeout", {next(210, 2), next(250, 3)}, [](auto& s, auto& t) { return s.timeout(0.03, t); },
         {next(210, 2), {240, Event<int>::makeError(std::make_exception_ptr(rx::RxError(rx::RxError::Kind::timeout)))}},
         {{200, 240}}},
        {"timeout, fallback", {next(210, 2), next(250, 3)},
         [](auto& s, auto& t) { return s.timeout(0.03, Observable<int>::just(9), t); },
         {next(210, 2), next(240, 9), completed<int>(240)}, {{200, 240}}},
    });
}

TEST(OperatorTests, IntervalTicksOnVirtualTime) {
    auto scheduler = std::make_shared<TestScheduler>();
    // The first tick comes one full period after the subscription, at 210 with value 0. The
    // interval has no end of its own, so take(3) provides it, together with the third value at
    // 230.
    auto observer = scheduler->start([&] { return Observable<int>::interval(0.01, scheduler).take(3); });
    EXPECT_EQ(observer->events(), (Marbles{next(210, 0), next(220, 1), next(230, 2), completed<int>(230)}));
}

// Two hot sources combined.
struct PairCase {
    const char* name;
    Marbles a, b;
    std::function<Observable<int>(const Observable<int>&, const Observable<int>&)> apply;
    Marbles expected;
};

// Completion differs by operator. combineLatest and merge run until both sources have ended, at
// 260, but combineLatest stops at 215 when a source ends without a value, as no result is possible
// any more. withLatestFrom follows its first source, and zip ends once no further pair can form.
TEST(OperatorTests, Combining) {
    // These interleave so that each value meets a known partner: combineLatest starts at 220 with
    // 1 + 10 = 11, then gives 3 + 10 = 13 at 230 and 3 + 20 = 23 at 240.
    const Marbles a = {next(210, 1), next(230, 3), completed<int>(250)};
    const Marbles b = {next(220, 10), next(240, 20), completed<int>(260)};
    auto sum = [](int x, int y) { return x + y; };
    // withLatestFrom drops the element at 210 because the other source has no value yet. In the
    // zip row, 1 waits for 10 until 220 and 3 waits for 20 until 240; the second source then
    // completes at 245 with nothing left to pair, so the 5 at 250 is never used.
    const std::vector<PairCase> cases = {
        {"combineLatest", a, b, [&](auto& x, auto& y) { return rx::combineLatest(x, y, sum); },
         {next(220, 11), next(230, 13), next(240, 23), completed<int>(260)}},
        {"combineLatest, one ends without a value", {completed<int>(215)}, b,
         [&](auto& x, auto& y) { return rx::combineLatest(x, y, sum); }, {completed<int>(215)}},
        {"combineLatest, error", a, {error<int>(225)}, [&](auto& x, auto& y) { return rx::combineLatest(x, y, sum); },
         {error<int>(225)}},
        {"withLatestFrom", {next(210, 1), next(230, 3), next(250, 5), completed<int>(270)}, b,
         [](auto& x, auto& y) { return x.withLatestFrom(y); }, {next(230, 10), next(250, 20), completed<int>(270)}},
        {"withLatestFrom, selector", {next(210, 1), next(230, 3), next(250, 5)}, b,
         [&](auto& x, auto& y) { return x.withLatestFrom(y, sum); }, {next(230, 13), next(250, 25)}},
        {"merge", a, b, [](auto& x, auto& y) { return rx::merge(x, y); },
         {next(210, 1), next(220, 10), next(230, 3), next(240, 20), completed<int>(260)}},
        {"merge, error", a, {error<int>(215)}, [](auto& x, auto& y) { return rx::merge(x, y); },
         {next(210, 1), error<int>(215)}},
        {"zip", {next(210, 1), next(230, 3), next(250, 5), completed<int>(260)},
         {next(220, 10), next(240, 20), completed<int>(245)}, [&](auto& x, auto& y) { return rx::zip(x, y, sum); },
         {next(220, 11), next(240, 23), completed<int>(245)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scheduler = std::make_shared<TestScheduler>();
        auto x = scheduler->createHotObservable<int>(c.a);
        auto y = scheduler->createHotObservable<int>(c.b);
        auto observer = scheduler->start([&] { return c.apply(x, y); });
        EXPECT_EQ(observer->events(), c.expected);
        // Every source subscription ends with the result (or with the source itself).
        for (const auto& s : x.subscriptions()) EXPECT_NE(s.unsubscribe, SubscriptionRecord::infinity);
        for (const auto& s : y.subscriptions()) EXPECT_NE(s.unsubscribe, SubscriptionRecord::infinity);
    }
}

// An empty array of sources gives one empty vector and then completes, for both operators, so a
// caller with nothing to combine still receives a result.
TEST(OperatorTests, CombiningArrays) {
    rx::BehaviorRelay<int> first(1), second(2);
    Recorder<std::vector<int>> none, latest, zipped, zippedNone;
    none.subscribe(rx::combineLatest(std::vector<Observable<int>>{}));
    zippedNone.subscribe(rx::zip(std::vector<Observable<int>>{}));
    // The relays already hold 1 and 2, so the first result, {1, 2}, arrives while subscribing.
    latest.subscribe(rx::combineLatest(std::vector<Observable<int>>{first, second}));
    zipped.subscribe(rx::zip(std::vector<Observable<int>>{first, second}));
    // combineLatest answers at once with {3, 2}, whereas zip keeps the 3 until the second relay
    // changes.
    first.accept(3);
    second.accept(4);
    using V = std::vector<int>;
    EXPECT_EQ(none.get(), (std::vector<Event<V>>{N(V{}), C<V>()}));
    EXPECT_EQ(zippedNone.get(), (std::vector<Event<V>>{N(V{}), C<V>()}));
    EXPECT_EQ(latest.elements(), (std::vector<V>{{1, 2}, {3, 2}, {3, 4}}));
    EXPECT_EQ(zipped.elements(), (std::vector<V>{{1, 2}, {3, 4}}));

    Recorder<std::tuple<int, int, int>> triple;
    triple.subscribe(rx::combineLatest(first.asObservable(), second.asObservable(), first.asObservable()));
    // Only the last tuple is checked. Joining after the changes, it sees the current values, and a
    // relay may feed two positions.
    EXPECT_EQ(triple.elements().back(), std::make_tuple(3, 4, 3));
}

TEST(OperatorTests, FlatMapMergesAndFlatMapLatestReplaces) {
    auto scheduler = std::make_shared<TestScheduler>();
    // Each outer element v starts an inner stream v*10 at +5 and v*10+1 at +15, then completes at +20.
    auto inner = [&](int v) {
        return scheduler->createColdObservable<int>({next(5, v * 10), next(15, v * 10 + 1), completed<int>(20)});
    };
    auto outer = scheduler->createHotObservable<int>({next(210, 1), next(220, 2), completed<int>(230)});
    // The inner stream for 1 runs from 210 to 230 and the one for 2 from 220 to 240, so they
    // overlap and at 225 both deliver, the earlier stream first. The outer source ends at 230, but
    // the result completes only at 240, with the last inner stream.
    auto merged = scheduler->start([&] { return outer.flatMap([&](int v) { return inner(v); }); });
    EXPECT_EQ(merged->events(), (Marbles{next(215, 10), next(225, 11), next(225, 20), next(235, 21),
                                          completed<int>(240)}));

    // A second scheduler is needed because the first one's clock has already run past these times.
    auto latestScheduler = std::make_shared<TestScheduler>();
    auto latestOuter = latestScheduler->createHotObservable<int>({next(210, 1), next(220, 2), completed<int>(230)});
    // Named, unlike the inner streams above, so that their subscription spans can be checked at
    // the end.
    auto first = latestScheduler->createColdObservable<int>({next(5, 10), next(15, 11), completed<int>(20)});
    auto second = latestScheduler->createColdObservable<int>({next(5, 20), next(15, 21), completed<int>(20)});
    // The first inner stream would deliver 11 at 225, but the element at 220 ends it, so just its
    // 10 gets through. The end of the outer source at 230 does not cut off the current inner
    // stream.
    auto latest = latestScheduler->start(
        [&] { return latestOuter.flatMapLatest([&](int v) -> Observable<int> { return v == 1 ? first : second; }); });
    EXPECT_EQ(latest->events(), (Marbles{next(215, 10), next(225, 20), next(235, 21), completed<int>(240)}));
    EXPECT_EQ(first.subscriptions(), (Subscriptions{{210, 220}}));  // replaced by the newer element
    EXPECT_EQ(second.subscriptions(), (Subscriptions{{220, 240}}));
}

TEST(OperatorTests, MaterializeTurnsEventsIntoElements) {
    rx::PublishSubject<int> subject;
    Recorder<Event<int>> recorder;
    recorder.subscribe(subject.materialize());
    subject.onNext(1);
    // The error turns into an ordinary element, so the materialized stream itself ends with a
    // completion.
    subject.onError(failure());
    EXPECT_EQ(recorder.get(), (std::vector<Event<Event<int>>>{N(N(1)), N(E<int>()), C<Event<int>>()}));
}

TEST(OperatorTests, ShareKeepsOneUpstreamSubscriptionWhileConnected) {
    auto scheduler = std::make_shared<TestScheduler>();
    // Times here count from each subscription, so the connection made at 300 delivers 1, 2 and 3
    // at 310, 320 and 330.
    auto cold = scheduler->createColdObservable<int>({next(10, 1), next(20, 2), next(30, 3)});
    auto plain = cold.share();
    auto replaying = cold.share(1);
    auto a = scheduler->createObserver<int>(), b = scheduler->createObserver<int>();
    auto c = scheduler->createObserver<int>(), d = scheduler->createObserver<int>();
    rx::Disposable da, db, dc, dd;
    scheduler->scheduleAt(200, [&] { da = plain.subscribe(a); });
    // Joins the running connection between 1 and 2. Without a replay the 1 is lost, and no second
    // upstream subscription is opened.
    scheduler->scheduleAt(215, [&] { db = plain.subscribe(b); });
    // The connection closes when the last of its subscribers leaves, which gives the first
    // upstream span its end at 240.
    scheduler->scheduleAt(240, [&] {
        da.dispose();
        db.dispose();
    });
    scheduler->scheduleAt(300, [&] { dc = replaying.subscribe(c); });
    scheduler->scheduleAt(325, [&] { dd = replaying.subscribe(d); });
    scheduler->scheduleAt(400, [&] {
        dc.dispose();
        dd.dispose();
    });
    // Nothing above has run yet; the scheduled steps execute in time order from here.
    scheduler->start();
    EXPECT_EQ(a->events(), (Marbles{next(210, 1), next(220, 2), next(230, 3)}));
    EXPECT_EQ(b->events(), (Marbles{next(220, 2), next(230, 3)}));
    EXPECT_EQ(d->events(), (Marbles{next(325, 2), next(330, 3)}));  // the latest replayed on joining
    EXPECT_EQ(cold.subscriptions(), (Subscriptions{{200, 240}, {300, 400}}));
}

TEST(OperatorTests, ShareForgetsItsReplayWhenTheLastSubscriberLeaves) {
    rx::PublishSubject<std::shared_ptr<int>> subject;
    auto shared = subject.share(1);
    auto element = std::make_shared<int>(1);
    std::weak_ptr<int> watch = element;
    // The handler keeps nothing, so the weak pointer tracks what the shared stream itself holds.
    auto subscription = shared.subscribe([](const std::shared_ptr<int>&) {});
    subject.onNext(element);
    // Drops the test's own reference, which leaves the replay as the element's owner.
    element.reset();
    EXPECT_FALSE(watch.expired());  // replayed while connected
    subscription.dispose();
    EXPECT_TRUE(watch.expired());
    Recorder<std::shared_ptr<int>> next;
    next.subscribe(shared);
    EXPECT_TRUE(next.get().empty());  // a new connection starts with an empty replay
}

TEST(OperatorTests, CatchCanResubscribeTheWholeChain) {
    rx::PublishSubject<int> input;
    // The error starts in an inner stream but ends the whole flatMap, including its subscription
    // to the input, so catching it must subscribe to the input again.
    auto chain = input.flatMap([](int v) {
        return v == 0 ? Observable<int>::error(Failure("zero")) : Observable<int>::just(v);
    });
    // A named std::function lets the handler call the function that made it. Each recovery is
    // therefore wrapped in a new catchError and can survive a further failure. The handler refers
    // to this variable, so it must outlive the subscription.
    std::function<Observable<int>()> resilient = [&] {
        return chain.catchError([&](std::exception_ptr) { return resilient(); });
    };
    Recorder<int> recorder;
    auto subscription = recorder.subscribe(resilient());
    input.onNext(1);
    // The recovery happens within this call, so the renewed subscription is in place before the 2
    // is sent.
    input.onNext(0);
    input.onNext(2);
    EXPECT_EQ(recorder.get(), (std::vector<Event<int>>{N(1), N(2)}));
    EXPECT_TRUE(input.hasObservers());
    // Disposing the original handle must also reach the subscription that replaced the failed one.
    subscription.dispose();
    EXPECT_FALSE(input.hasObservers());
}

TEST(OperatorTests, SideEffectsRunInOrderAndDebugPrintsTheLifecycle) {
    // Has to exist before the stream is subscribed, as the first expected line is written at that
    // moment.
    foundation::LogCapture log;
    std::vector<std::string> effects;
    rx::PublishSubject<int> subject;
    // doOn sits upstream, so its effect for an element runs before the subscriber receives it. Its
    // dispose effect runs on completion too, without an explicit dispose call.
    auto subscription = subject
                            .doOn({.onNext = [&](const int& v) { effects.push_back("next " + std::to_string(v)); },
                                   .onCompleted = [&] { effects.push_back("completed"); },
                                   .onSubscribe = [&] { effects.push_back("subscribe"); },
                                   .onDispose = [&] { effects.push_back("dispose"); }})
                            .debug("stream")
                            .subscribe([&](int v) { effects.push_back("received " + std::to_string(v)); });
    subject.onNext(1);
    subject.onCompleted();
    EXPECT_EQ(effects, (std::vector<std::string>{"subscribe", "next 1", "received 1", "completed", "dispose"}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"stream -> subscribed", "stream -> Event next(1)",
                                                     "stream -> Event completed", "stream -> isDisposed"}));
}

TEST(OperatorTests, BindFeedsSeveralTargets) {
    rx::PublishSubject<int> source, subject;
    rx::BehaviorRelay<int> relay(0);
    Recorder<int> fromSubject;
    fromSubject.subscribe(subject);
    std::vector<int> called;
    // The element is read only for a next event, since a completion carries none.
    auto observer = rx::AnyObserver<int>::fromHandler([&](const Event<int>& e) {
        if (e.isNext()) called.push_back(*e.element);
    });
    rx::DisposeBag bag;
    // Mixes a relay, a subject, an observer and a closure in one call. The targets are served in
    // the order given, which is why 5 is recorded before -5.
    source.bind(relay, subject, observer, [&](int v) { called.push_back(-v); }).disposed(bag);
    source.onNext(5);
    source.onCompleted();
    EXPECT_EQ(relay.value(), 5);
    EXPECT_EQ(fromSubject.get(), (std::vector<Event<int>>{N(5), C<int>()}));  // observers get the end too
    EXPECT_EQ(called, (std::vector<int>{5, -5}));
}

TEST(OperatorTests, UsingDisposesItsResourceWithTheSubscription) {
    int disposed = 0;
    // The first closure makes the resource and the second builds the stream from it, once per
    // subscription.
    auto stream = Observable<int>::using_([&] { return rx::Disposables::create([&] { ++disposed; }); },
                                          [](const rx::Disposable&) { return Observable<int>::just(1); });
    Recorder<int> recorder;
    recorder.subscribe(stream);
    EXPECT_EQ(recorder.get(), (std::vector<Event<int>>{N(1), C<int>()}));
    // The stream completes by itself while being subscribed, and that alone releases the resource.
    EXPECT_EQ(disposed, 1);
    auto never = Observable<int>::using_([&] { return rx::Disposables::create([&] { ++disposed; }); },
                                         [](const rx::Disposable&) { return Observable<int>::never(); });
    auto subscription = never.subscribe([](int) {});
    // Still 1: this stream never ends, so its resource stays alive until the subscription is
    // disposed.
    EXPECT_EQ(disposed, 1);
    subscription.dispose();
    EXPECT_EQ(disposed, 2);
}

TEST(OperatorTests, CreateIsColdAndDeferredBuildsPerSubscription) {
    int subscriptions = 0;
    // The body runs for each subscriber, so the first recorder sees 1 and the second sees 2.
    auto created = Observable<int>::create([&](rx::AnyObserver<int> observer) {
        ++subscriptions;
        observer.onNext(subscriptions);
        observer.onCompleted();
        observer.onNext(99);  // after the end: dropped
        // There is nothing to tear down, but the body must still return a disposable.
        return rx::Disposables::create();
    });
    int made = 0;
    // The counter rises when someone subscribes and not when the stream is built, so the two
    // subscribers get 1 and 2.
    auto deferred = Observable<int>::deferred([&] { return Observable<int>::just(++made); });
    Recorder<int> one, two;
    one.subscribe(created);
    two.subscribe(created);
    // Reuses the recorder, which adds the events of the second stream after those of the first.
    one.subscribe(deferred);
    two.subscribe(deferred);
    EXPECT_EQ(one.get(), (std::vector<Event<int>>{N(1), C<int>(), N(1), C<int>()}));
    EXPECT_EQ(two.get(), (std::vector<Event<int>>{N(2), C<int>(), N(2), C<int>()}));
}

TEST(OperatorTests, FilterNilAndFilterEmpty) {
    rx::PublishSubject<std::optional<int>> optionals;
    rx::PublishSubject<std::string> texts;
    Recorder<int> values;
    Recorder<std::string> nonEmpty;
    // The result carries plain int, so passing elements are unwrapped as well as filtered.
    values.subscribe(optionals.filterNil());
    nonEmpty.subscribe(texts.filterEmpty());
    optionals.onNext(std::nullopt);
    optionals.onNext(3);
    optionals.onNext(std::nullopt);
    texts.onNext("");
    texts.onNext("a");
    texts.onNext("");
    EXPECT_EQ(values.elements(), std::vector<int>{3});
    EXPECT_EQ(nonEmpty.elements(), std::vector<std::string>{"a"});
}

TEST(OperatorTests, TakeUntilEndsWithTheOther) {
    rx::PublishSubject<int> source;
    rx::PublishSubject<rx::Unit> stop;
    Recorder<int> recorder;
    recorder.subscribe(source.takeUntil(stop));
    source.onNext(1);
    // A value from the second stream is enough; it need not complete. The result completes
    // normally and lets go of both subjects, so the 2 sent next reaches nobody.
    stop.onNext({});
    source.onNext(2);
    EXPECT_EQ(recorder.get(), (std::vector<Event<int>>{N(1), C<int>()}));
    EXPECT_FALSE(source.hasObservers());
    EXPECT_FALSE(stop.hasObservers());
}

}  // namespace
