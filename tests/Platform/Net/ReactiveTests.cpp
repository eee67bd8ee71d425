/*
 * Checks the single that wraps a provider request: it sends on subscription and not before, two
 * subscriptions send two requests, disposal cancels a pending one, and a failure arrives as a
 * NetError. The fake transport counts requests and pending answers, and the tests run the main
 * loop for results to arrive.
 */
#include "Platform/Net/Reactive.hpp"

#include <gtest/gtest.h>

#include "Platform/Net/FakeTransport.hpp"
#include "tests/Platform/Net/NetTestSupport.hpp"

namespace {

using net::FakeTransport;
using nimbora::testing::TestTarget;

TEST(ReactiveTests, SendsOncePerSubscriptionAndCancelsOnDisposal) {
    auto transport = FakeTransport::make();
    transport->enqueue("GET", "/ping", FakeTransport::Answer::status(200, "pong"));
    transport->enqueue("GET", "/hang", FakeTransport::Answer::silence());
    net::Provider<TestTarget> provider(net::ProviderOptions{.transport = transport});
    TestTarget ping;
    ping.base = "https://backend.test";
    ping.route = "ping";

    auto single = net::rxRequest(provider, ping);
    EXPECT_TRUE(transport->requests().empty()) << "nothing is sent before a subscription";
    std::vector<std::string> bodies;
    // Two subscriptions are two requests; the one queued answer serves both because the last
    // answer of a route repeats.
    auto a = single.subscribe([&](const net::Response& r) { bodies.emplace_back(r.data.stringView()); });
    auto b = single.subscribe([&](const net::Response& r) { bodies.emplace_back(r.data.stringView()); });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"pong", "pong"}));
    EXPECT_EQ(transport->requests().size(), 2u);

    auto hang = ping;
    hang.route = "hang";
    // Raised by success and error alike, since after disposal neither may be called.
    bool delivered = false;
    auto pending = net::rxRequest(provider, hang).subscribe([&](const auto&) { delivered = true; },
                                                            [&](std::exception_ptr) { delivered = true; });
    EXPECT_EQ(transport->pendingCount(), 1u);
    pending.dispose();
    // The cancellation may reach the transport later than dispose returns, so this waits for it
    // and then drains main, where a late callback would show.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return transport->pendingCount() == 0; }));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(delivered);
}

TEST(ReactiveTests, AFailedRequestFailsTheSingleWithItsNetError) {
    auto transport = FakeTransport::make();
    transport->enqueue("GET", "/down", FakeTransport::Answer::failure(foundation::URLError::notConnectedToInternet));
    net::Provider<TestTarget> provider(net::ProviderOptions{.transport = transport});
    TestTarget down;
    down.base = "https://backend.test";
    down.route = "down";
    std::optional<foundation::URLError::Code> code;
    net::rxRequest(provider, down).subscribe({}, [&](std::exception_ptr error) {
        try {
            // An exception_ptr gives access to its exception only by rethrowing it.
            std::rethrow_exception(error);
        } catch (const net::NetError& failure) {
            code = failure.urlError()->errorCode();
        }
    });
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, foundation::URLError::notConnectedToInternet);
}

}  // namespace
