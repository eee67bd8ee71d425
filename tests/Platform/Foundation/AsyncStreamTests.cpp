/*
 * Checks what a stream keeps of the values yielded before its reader runs, and how cancelling the
 * reader ends the stream. The test thread yields through the continuation while a task loops over
 * next() and appends to a vector shared with the test. The task's result is collected before that
 * vector is read, so the reader has finished with it by then.
 */
#include "Platform/Foundation/AsyncStream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Platform/Foundation/RunLoop.hpp"
#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::AsyncStream;
using foundation::RunLoop;
using foundation::Task;

class AsyncStreamTests : public nimbora::testing::ManualClockTest {};

// Reads until the stream ends; values land in `seen` as they come.
Task<void> drain(AsyncStream<int> stream, std::shared_ptr<std::vector<int>> seen) {
    while (auto value = co_await stream.next()) seen->push_back(*value);
}

TEST_F(AsyncStreamTests, BufferingKeepsTheNewestValuesOrEverything) {
    struct Case {
        AsyncStream<int>::Buffering buffering;
        std::vector<int> expected;
    };
    for (const auto& c : {Case{AsyncStream<int>::Buffering::bufferingNewest(1), {3, 4}},
                          Case{AsyncStream<int>::Buffering::unbounded(), {1, 2, 3, 4}}}) {
        auto [stream, continuation] = AsyncStream<int>::makeStream(c.buffering);
        for (int value : {1, 2, 3}) continuation.yield(value);  // before anyone reads
        auto seen = std::make_shared<std::vector<int>>();
        auto reader = Task<void>::runOnMain([stream = stream, seen]() { return drain(stream, seen); });
        ASSERT_TRUE(RunLoop::main().runUntilIdle());
        // The idle run above let the reader empty the buffer and suspend, so 4 meets a waiting
        // reader. With bufferingNewest(1) the yields 1, 2, 3 leave just 3, which gives {3, 4}.
        continuation.yield(4);  // to a waiting reader: never dropped
        continuation.finish();
        resultOf(reader);
        EXPECT_EQ(*seen, c.expected);
    }
}

TEST_F(AsyncStreamTests, CancellingTheReaderEndsTheStream) {
    auto [stream, continuation] = AsyncStream<int>::makeStream(AsyncStream<int>::Buffering::bufferingNewest(1));
    std::atomic<int> terminations{0};
    continuation.setOnTermination([&] { ++terminations; });
    auto seen = std::make_shared<std::vector<int>>();
    auto reader = Task<void>::run([stream = stream, seen]() { return drain(stream, seen); });
    continuation.yield(1);
    // The reader has to take 1 before the cancel below; cancelled earlier, its loop could end with
    // nothing seen.
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    reader.cancel();
    resultOf(reader);  // the loop ended instead of waiting for ever
    // Both calls come after the stream has ended: 2 must not reach the vector, and finish() must
    // not run the termination handler a second time.
    continuation.yield(2);
    continuation.finish();
    EXPECT_EQ(*seen, std::vector<int>{1});
    EXPECT_EQ(terminations.load(), 1);
}

}  // namespace
