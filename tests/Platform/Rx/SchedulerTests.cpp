/*
 * Checks on which thread, in what order and at what time scheduled work runs: on main, on
 * background queues, on the current thread and on a test scheduler. Time is moved by hand through
 * the manual clock, and work queued for main runs when the test pumps the main run loop. Closures
 * capture the test's locals by reference, so each test waits for its work before it reads the
 * results.
 */
#include <atomic>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "tests/Platform/Rx/RxTestSupport.hpp"

namespace {

using namespace rxtest;
using foundation::DispatchQueue;
using foundation::RunLoop;

class SchedulerTests : public RxClockTest {};

// Runs `work` on a background queue and waits for it (pumping main meanwhile).
void onBackground(const std::function<void()>& work) {
    // Set after work() returns and read by the polling main thread, so whatever work() wrote is
    // visible once the wait ends.
    std::atomic<bool> done{false};
    DispatchQueue::global()->async([&] {
        work();
        done = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
}

TEST_F(SchedulerTests, MainSchedulerRunsInlineOnlyWhenNothingElseIsPending) {
    auto main = rx::MainScheduler::instance();
    std::vector<std::string> log;
    main->schedule([&] {
        log.push_back("outer");
        main->schedule([&] { log.push_back("nested"); });  // inside a delivery: a later turn
        log.push_back("outer end");
    });
    // This action is queued even though nothing else is running, so "returned" is logged before
    // it. "nested" was queued earlier, during the first call, and so runs ahead of it.
    rx::MainScheduler::asyncInstance()->schedule([&] { log.push_back("async"); });
    log.push_back("returned");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer end", "returned", "nested", "async"}));

    // From another thread: on main, on a later turn; a main-thread call then queues behind it.
    log.clear();
    onBackground([&] { main->schedule([&] { log.push_back(foundation::isMainThread() ? "main" : "elsewhere"); }); });
    // The wait in onBackground pumps main, so the first action may already have run. Whether it
    // has or not, this one comes second.
    main->schedule([&] { log.push_back("after"); });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"main", "after"}));
}

TEST_F(SchedulerTests, CancelledActionsDoNotRunAndDelaysFollowTheClock) {
    auto scheduler = rx::MainScheduler::instance();
    std::vector<int> ran;
    auto cancelled = scheduler->scheduleAfter(1.0, [&] { ran.push_back(1); });
    scheduler->scheduleAfter(2.0, [&] { ran.push_back(2); });
    cancelled.dispose();
    // 1.5 is past the cancelled action's time of 1.0 but short of 2.0, so an empty list proves the
    // cancellation. The next step lands exactly on 2.0, which counts as due.
    clock->advance(1.5);
    EXPECT_TRUE(ran.empty());
    clock->advance(0.5);
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(SchedulerTests, ThrottlePassesOnTheSourceThreadAndDeliversHeldElementsOnTheScheduler) {
    rx::PublishSubject<int> source;
    std::vector<std::pair<int, bool>> received;  // element, delivered on main
    std::mutex mutex;
    auto subscription = source.throttle(0.5, rx::MainScheduler::instance()).subscribe([&](int v) {
        // Elements arrive both on the background thread and on main, so the list needs a lock.
        std::lock_guard lock(mutex);
        received.emplace_back(v, foundation::isMainThread());
    });
    onBackground([&] {
        source.onNext(1);  // passes at once, on this thread
        source.onNext(2);
        source.onNext(3);  // held: the latest wins
    });
    // The clock stands still between the sends, so 2 and 3 both fall in the window opened by 1,
    // and 3 replaces 2. Advancing by 0.5 closes the window and delivers 3 on main.
    clock->advance(0.5);
    onBackground([&] { source.onNext(4); });  // inside the window started by 3's delivery: held
    clock->advance(0.5);
    EXPECT_EQ(received, (std::vector<std::pair<int, bool>>{{1, false}, {3, true}, {4, true}}));
    subscription.dispose();
}

TEST_F(SchedulerTests, ObserveOnAndSubscribeOnMoveWorkBetweenThreads) {
    rx::PublishSubject<int> source;
    // Plain variables are enough here: with observeOn in place the subscriber runs on main, the
    // thread that also reads them at the end.
    std::vector<int> onMain;
    bool allOnMain = true;
    rx::DisposeBag bag;
    source.observeOn(rx::MainScheduler::instance())
        .subscribe([&](int v) {
            allOnMain = allOnMain && foundation::isMainThread();
            onMain.push_back(v);
        })
        .disposed(bag);
    onBackground([&] {
        for (int i = 0; i < 50; ++i) source.onNext(i);
    });
    RunLoop::main().runUntilIdle();
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(onMain, expected);
    EXPECT_TRUE(allOnMain);

    std::atomic<bool> subscribedOffMain{false};
    std::atomic<bool> done{false};
    auto background = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated);
    // The factory of a deferred source runs when it is subscribed to, so the thread it sees is the
    // one subscribeOn chose.
    rx::Observable<int>::deferred([&] {
        subscribedOffMain = !foundation::isMainThread();
        return rx::Observable<int>::just(1);
    })
        .subscribeOn(background)
        .subscribe([](int) {}, {}, [&] { done = true; })
        .disposed(bag);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
    EXPECT_TRUE(subscribedOffMain);
}

TEST_F(SchedulerTests, DelayKeepsOrderOnAConcurrentScheduler) {
    auto background = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::background);
    rx::PublishSubject<int> source;
    Recorder<int> recorder;
    recorder.subscribe(source.delay(0.3, background));
    for (int i = 0; i < 20; ++i) source.onNext(i);
    // The completion is delayed like the elements, so it must arrive after them and not overtake
    // them.
    source.onCompleted();
    clock->advance(0.3);
    // Advancing the clock only makes the deliveries due; they still run on background threads, so
    // the test waits for all 21 events: 20 elements and the completion. The elements share one due
    // time, which is what gives a concurrent scheduler the chance to mix them up.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder.get().size() == 21; }));
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) expected[i] = i;
    EXPECT_EQ(recorder.elements(), expected);
}

TEST_F(SchedulerTests, SerialQueueSchedulerRunsOnItsQueue) {
    auto scheduler = rx::SerialDispatchQueueScheduler::make("rx.test.serial");
    std::atomic<bool> done{false};
    std::string label;
    scheduler->schedule([&] {
        // Written before the atomic flag is set, so main can read the string without a lock after
        // the wait.
        label = foundation::currentQueueLabel();
        done = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
    EXPECT_EQ(label, "rx.test.serial");
}

TEST_F(SchedulerTests, CurrentThreadSchedulerTrampolinesNestedActions) {
    auto scheduler = rx::CurrentThreadScheduler::instance();
    std::vector<std::string> log;
    // The nested action waits until the running one returns. The outermost schedule call drains
    // the queue before it returns, so the log is complete without pumping a run loop.
    scheduler->schedule([&] {
        scheduler->schedule([&] { log.push_back("inner"); });
        log.push_back("outer");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(SchedulerTests, TestSchedulerSharesTheManualClocksTime) {
    rx::TestScheduler scheduler;
    std::vector<std::pair<std::string, int64_t>> log;
    // A main-queue deadline 15 ms ahead fires before the test scheduler's action at tick 20.
    DispatchQueue::main()->asyncAfter(0.015, [&] { log.emplace_back("main queue", scheduler.clock()); });
    scheduler.scheduleAt(20, [&] { log.emplace_back("test scheduler", scheduler.clock()); });
    double start = clock->now();
    // One tick is one millisecond. On its way to 30 the time stops at 15 for the main queue and at
    // 20 for the test scheduler, so each closure reads its own due time, and the manual clock ends
    // 0.030 seconds later.
    scheduler.advanceTo(30);
    EXPECT_EQ(log, (std::vector<std::pair<std::string, int64_t>>{{"main queue", 15}, {"test scheduler", 20}}));
    EXPECT_NEAR(clock->now() - start, 0.030, 1e-9);
}

}  // namespace
