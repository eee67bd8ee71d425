/*
 * Checks when and where a provider calls its plug-ins, and that a plug-in can hold up its callback
 * queue while it sends a request of its own. One plug-in journals its hooks; the other answers a
 * 401 by sending the target again through a nested provider and waiting on a semaphore. The fake
 * transport serves queued answers, and the fixture's manual clock decides when delays and timeouts
 * run out, so the tests advance it by hand.
 */
#include "Platform/Net/Plugin.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Net/FakeTransport.hpp"
#include "Platform/Net/Provider.hpp"
#include "tests/Platform/Net/NetTestSupport.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using net::FakeTransport;
using net::Provider;
using net::Result;
using nimbora::testing::TestTarget;

// Needs its lock because didReceive runs on the transport's queue and process on main. The test
// reads lines without it, once the completion has run and no hook is left to add to them.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
};

// Writes every hook into the journal with the thread it ran on; prepare appends its name to a header,
// process turns a 500 into a 503 so the next plug-in and the caller see its change.
struct RecordingPlugin : net::PluginType {
    RecordingPlugin(std::string name, std::shared_ptr<Journal> journal) : name(std::move(name)), journal(journal) {}
    foundation::URLRequest prepare(foundation::URLRequest request, const net::TargetType&) override {
        request.addValue(name, "X-Order");
        journal->add(name + ".prepare");
        return request;
    }
    void willSend(const foundation::URLRequest& request, const net::TargetType&) override {
        journal->add(name + ".willSend " + request.value("X-Order").value_or(""));
    }
    void didReceive(const Result& result, const net::TargetType&) override {
        // Reads the response without a check, so this plug-in only suits answers that have a
        // status, not transport failures.
        journal->add(name + ".didReceive " + std::to_string(result.response()->statusCode) + " on " +
                     foundation::currentQueueLabel());
    }
    Result process(Result result, const net::TargetType&) override {
        auto status = result.response()->statusCode;
        journal->add(name + ".process " + std::to_string(status) + " on " + foundation::currentQueueLabel());
        if (status != 500) return result;
        // Changes a copy and returns it as a new successful result; a 503 is no error here as long
        // as the target asks for no validation.
        auto changed = *result.response();
        changed.statusCode = 503;
        return changed;
    }
    std::string name;
    std::shared_ptr<Journal> journal;
};

class PluginTests : public nimbora::testing::ManualClockTest {
protected:
    TestTarget target(std::string path) {
        TestTarget t;
        t.base = "https://backend.test";
        t.route = std::move(path);
        return t;
    }
    // The completion reaches main only while its loop runs, so this pumps it until the shared
    // outcome is filled, and returns empty if the loop gives up first.
    std::optional<Result> sendAndWait(const Provider<TestTarget>& provider, const TestTarget& t) {
        auto outcome = std::make_shared<std::optional<Result>>();
        provider.request(t, [outcome](const Result& result) { *outcome = result; });
        foundation::RunLoop::main().runUntil([&] { return outcome->has_value(); });
        return *outcome;
    }
    std::shared_ptr<FakeTransport> transport = FakeTransport::make();
};

TEST_F(PluginTests, HooksRunInListOrderAndTheCallerSeesWhatTheLastProcessReturned) {
    transport->enqueue("GET", "/v3/user", FakeTransport::Answer::status(500));
    auto journal = std::make_shared<Journal>();
    Provider<TestTarget> provider(net::ProviderOptions{
        .transport = transport,
        .plugins = {std::make_shared<RecordingPlugin>("first", journal),
                    std::make_shared<RecordingPlugin>("second", journal)}});
    auto result = sendAndWait(provider, target("v3/user"));
    ASSERT_TRUE(result && result->isSuccess());
    EXPECT_EQ(result->response()->statusCode, 503);
    EXPECT_EQ(transport->requests().at(0).value("X-Order"), "first, second");
    // Both didReceive calls come before the first process and see the raw 500. first.process then
    // makes it 503, which second.process logs and passes on, as it only changes a 500.
    const std::vector<std::string> expected = {
        "first.prepare",
        "second.prepare",
        "first.willSend first, second",
        "second.willSend first, second",
        "first.didReceive 500 on net.fake-transport",
        "second.didReceive 500 on net.fake-transport",
        "first.process 500 on main",
        "second.process 503 on main",
    };
    EXPECT_EQ(journal->lines, expected);
}

// A plug-in that, like a token refresh, blocks its callback queue on a semaphore while a nested
// provider (delivering on a queue of its own) sends a second request, for at most 15 s on the clock.
struct BlockingRetryPlugin : net::PluginType {
    std::shared_ptr<FakeTransport> transport;
    // Has to differ from the queue that process blocks: the nested completion is what signals, and
    // on the blocked queue it could not run before the wait ended.
    std::shared_ptr<foundation::DispatchQueue> nestedQueue =
        foundation::DispatchQueue::make("gen.test.refresh", foundation::DispatchQueue::Attributes::concurrent);
    // Tells a test on another thread that the deadline is fixed and the clock may be advanced.
    std::atomic<bool> waiting{false};
    // Set for the length of a retry; a result that comes by in that time passes through unchanged.
    std::atomic<bool> nested{false};

    Result process(Result result, const net::TargetType& target) override {
        if (nested || !result.response() || result.response()->statusCode != 401) return result;
        nested = true;
        // Has no plug-ins, so a second 401 comes back as it is and starts no further retry.
        Provider<TestTarget> retry(net::ProviderOptions{.callbackQueue = nestedQueue, .transport = transport});
        auto semaphore = std::make_shared<foundation::DispatchSemaphore>(0);
        // Shared with the completion, which may still run after a timeout has ended this call.
        auto box = std::make_shared<std::optional<Result>>();
        // The reference cast throws std::bad_cast if the plug-in is used with another target type.
        auto request = retry.request(dynamic_cast<const TestTarget&>(target), [semaphore, box](const Result& answer) {
            *box = answer;
            // Comes after the write, so a wait that was signalled finds box filled and **box is
            // valid.
            semaphore->signal();
        });
        auto deadline = foundation::DispatchTime::now() + 15;
        // Set after the deadline is taken. The other way round, a test could advance the clock
        // first, and the 15 seconds would count from the later time.
        waiting = true;
        auto outcome = semaphore->wait(deadline);
        nested = false;
        if (outcome == foundation::DispatchTimeoutResult::timedOut) {
            // Without it the silent request would stay pending in the transport after process has
            // given up.
            request->cancel();
            return result;
        }
        return **box;
    }
};

TEST_F(PluginTests, ABlockedCallbackQueueStillGetsTheNestedAnswer) {
    transport->enqueue("GET", "/v3/user", FakeTransport::Answer::status(401));
    transport->enqueue("GET", "/v3/user", FakeTransport::Answer::status(200, "again"));
    auto plugin = std::make_shared<BlockingRetryPlugin>();
    plugin->transport = transport;
    // The main queue is the one blocked, as it is for the app's backend provider.
    Provider<TestTarget> provider(net::ProviderOptions{.transport = transport, .plugins = {plugin}});
    auto result = sendAndWait(provider, target("v3/user"));
    ASSERT_TRUE(result && result->isSuccess());
    EXPECT_EQ(result->response()->statusCode, 200);
    EXPECT_EQ(std::string(result->response()->data.stringView()), "again");
    EXPECT_EQ(transport->requests().size(), 2u);
}

TEST_F(PluginTests, ANestedRequestThatNeverAnswersIsCancelledAfterFifteenSecondsOnTheClock) {
    transport->enqueue("GET", "/v3/user", FakeTransport::Answer::status(401));
    transport->enqueue("GET", "/v3/user", FakeTransport::Answer::silence());
    auto plugin = std::make_shared<BlockingRetryPlugin>();
    plugin->transport = transport;
    // Blocks a queue other than main, so the test can move the clock meanwhile.
    auto callbacks = foundation::DispatchQueue::make("net.tests.callbacks");
    Provider<TestTarget> provider(
        net::ProviderOptions{.callbackQueue = callbacks, .transport = transport, .plugins = {plugin}});
    auto outcome = std::make_shared<std::optional<Result>>();
    provider.request(target("v3/user"), [outcome](const Result& result) { *outcome = result; });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return plugin->waiting.load(); }));

    // 14.9 s is just short of the 15 s deadline and the next 0.1 s reaches it; the original 401 is
    // then handed on.
    clock->advance(14.9);
    EXPECT_FALSE(outcome->has_value());
    clock->advance(0.1);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return outcome->has_value(); }));
    EXPECT_EQ((*outcome)->response()->statusCode, 401);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return transport->pendingCount() == 0; }));
}

TEST_F(PluginTests, FakeAnswersArriveAfterTheirDelayOnTheManualClock) {
    transport->enqueue("GET", "/slow", FakeTransport::Answer::status(200, "late").after(0.5));
    transport->enqueue("GET", "/slow", FakeTransport::Answer::failure(foundation::URLError::timedOut));
    Provider<TestTarget> provider(net::ProviderOptions{.transport = transport});
    auto outcome = std::make_shared<std::optional<Result>>();
    provider.request(target("slow"), [outcome](const Result& result) { *outcome = result; });
    clock->advance(0.4);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(outcome->has_value());
    clock->advance(0.1);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return outcome->has_value(); }));
    EXPECT_EQ(std::string((*outcome)->response()->data.stringView()), "late");

    // The last answer of a route repeats.
    for (int i = 0; i < 2; ++i) {
        auto failed = sendAndWait(provider, target("slow"));
        ASSERT_TRUE(failed && !failed->isSuccess());
        EXPECT_EQ(failed->error()->urlError()->errorCode(), foundation::URLError::timedOut);
    }
    // A route with no queued answer gives a 404 response, not an error.
    auto unknown = sendAndWait(provider, target("nowhere"));
    EXPECT_EQ(unknown->response()->statusCode, 404);
}

}  // namespace
