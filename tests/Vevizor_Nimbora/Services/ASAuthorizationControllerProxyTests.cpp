/*
 * Drives Sign in with Apple through its reactive wrapper on a simulated device whose prompt
 * answers are set beforehand. A helper subscribes to the login stream, runs the main loop until
 * the stream ends, and hands back what arrived. The tests compare that with the configured answer
 * and read the service log to see what was requested. The last test works on the proxy directly
 * and checks its identity and the end of its stream.
 */
#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Services/ASAuthorizationControllerProxy.hpp"

namespace vevizor {
namespace {

struct Received {
    std::vector<sdk::Authorization> values;
    std::string error;
    bool completed = false;
};

// The caller owns the bag, so the subscription stays alive after this function returns.
std::shared_ptr<Received> signIn(const std::optional<std::vector<sdk::AuthorizationScope>>& scope, rx::DisposeBag& bag,
                                 std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>()) {
    // Shared with the three callbacks, so an answer that comes late still writes to a live record.
    auto received = std::make_shared<Received>();
    login(sdk::AuthorizationAppleIDProvider(), scope, std::move(window))
        .subscribe([received](const sdk::Authorization& value) { received->values.push_back(value); },
                   [received](std::exception_ptr error) { received->error = foundation::localizedDescription(error); },
                   [received] { received->completed = true; })
        .disposed(bag);
    // Waits for completion or an error, with a limit of 5. If the limit runs out the record comes
    // back with neither, and the callers' checks on it fail.
    foundation::RunLoop::main().runUntil([&] { return received->completed || !received->error.empty(); }, 5);
    return received;
}

TEST(ASAuthorizationControllerProxyTests, Outcomes) {
    struct Row {
        device::PromptAnswer answer;
        bool authorized;
    };
    const std::vector<Row> rows{
        {device::PromptAnswer("allow", {{"identityToken", "apple-identity"}, {"email", "a@b.c"}}), true},
        {"cancel", false},
        {"fail", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer.value);
        // The answer is configured before the sign-in starts, and each row gets a device of its
        // own.
        device::TestDevice device({.configure = [&](device::DeviceSettings& settings) {
            settings.prompts.setDefault(device::PromptKind::appleSignIn, row.answer);
        }});
        rx::DisposeBag bag;
        auto window = std::make_shared<ui::Window>();
        auto received = signIn(std::vector<sdk::AuthorizationScope>{sdk::AuthorizationScope::email}, bag, window);
        if (row.authorized) {
            ASSERT_EQ(received->values.size(), 1u);
            EXPECT_TRUE(received->completed);
            EXPECT_EQ(received->values[0].credential.identityToken->stringView(), "apple-identity");
            EXPECT_EQ(received->values[0].credential.email, "a@b.c");
        } else {
            EXPECT_TRUE(received->values.empty());
            // An error ends the stream by itself; completion must not follow it.
            EXPECT_FALSE(received->completed);
            EXPECT_FALSE(received->error.empty());
        }
        auto calls = sdk::ServiceLog::shared().calls("appleSignIn");
        ASSERT_FALSE(calls.empty());
        // The scopes and the window have to reach the request whatever the answer was, so these
        // checks run for refused sign-ins too. The log may hold several calls, and the last one
        // belongs to this row.
        EXPECT_EQ(calls.back().arguments["scopes"], foundation::JSON::parse(R"(["email"])"));
        EXPECT_EQ(calls.back().arguments["anchor"], true);
    }
}

TEST(ASAuthorizationControllerProxyTests, NoScopeListAsksForNoScopes) {
    device::TestDevice device({.configure = [](device::DeviceSettings& settings) {
        settings.prompts.setDefault(device::PromptKind::appleSignIn, "allow");
    }});
    rx::DisposeBag bag;
    auto received = signIn(std::nullopt, bag);
    ASSERT_EQ(received->values.size(), 1u);
    EXPECT_FALSE(received->values[0].credential.email);
    // A missing scope list is logged as an empty array, not as null.
    EXPECT_EQ(sdk::ServiceLog::shared().calls("appleSignIn").back().arguments["scopes"], foundation::JSON::array());
}

TEST(ASAuthorizationControllerProxyTests, OneProxyPerControllerAndTheStreamEndsWithIt) {
    device::TestDevice device;
    auto controller = sdk::AuthorizationController::make({});
    auto proxy = ASAuthorizationControllerProxy::proxy(controller);
    // Asking again for the same controller must return the existing proxy; a second one would
    // replace the delegate and leave the first stream without answers.
    EXPECT_EQ(ASAuthorizationControllerProxy::proxy(controller), proxy);
    EXPECT_EQ(controller->delegate(), proxy);
    bool completed = false;
    rx::DisposeBag bag;
    proxy->didComplete().subscribe([](const sdk::Authorization&) {}, {}, [&] { completed = true; }).disposed(bag);
    // The test gives up its own references to the proxy and the controller while the bag still
    // holds the subscription, so the subscriber is there to see the stream complete.
    proxy.reset();
    controller.reset();  // no answer ever came
    EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace vevizor
