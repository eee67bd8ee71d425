/*
 * Runs the Google sign-in authorizer against a scripted device and checks two results side by
 * side: the error code each call ends with, and the sequence of users published through
 * `userSubject`. `Followed` subscribes before the first call and keeps the published users as a
 * list of e-mails, while `outcome` drives one asynchronous call to its end on the main run loop.
 * Each test sets up its device before asking for the shared authorizer, so that the calls meet the
 * scripted answers.
 */
#include "Vevizor_Nimbora/Services/GoogleAuthorizer.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/GoogleSignIn.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"

namespace vevizor {
namespace {

using foundation::Task;
using nimbora::testing::deviceWith;

// Every user the subject hands out, by e-mail ("-" for none).
struct Followed {
    std::vector<std::string> emails;
    // Declared after `emails` so that it is destroyed first: the subscription writes through
    // `this` and has to end before the list goes.
    rx::DisposeBag bag;
    explicit Followed(const std::shared_ptr<GoogleAuthorizer>& authorizer) {
        authorizer->userSubject
            .subscribe([this](const std::shared_ptr<sdk::GoogleUser>& user) {
                emails.push_back(user ? user->profile().email : "-");
            })
            .disposed(bag);
    }
};

// Runs the task on main to its end; its error, if any, as the error's code.
std::optional<long> outcome(std::function<Task<void>()> call) {
    // The callers' lambdas capture test locals by reference, so the task has to finish before this
    // function returns.
    auto task = Task<void>::run([call]() -> Task<void> { co_await call(); });
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return task.isFinished(); }));
    // `result()` rethrows what the call threw. An empty optional means success, hence
    // `EXPECT_FALSE(outcome(...))` wherever a call should succeed.
    try {
        task.result();
    } catch (const foundation::Error& error) {
        return error.code();
    }
    return std::nullopt;
}

TEST(GoogleAuthorizerTests, SignInAsksForTheGmailScopesAndOnlySuccessChangesTheUser) {
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"googleSignIn": {"default": "fail",
        "queue": [{"value": "allow", "email": "one@mail.test"}, "cancel", {"value": "allow", "email": "two@mail.test"}]}})")));
    auto authorizer = GoogleAuthorizer::shared();
    Followed followed(authorizer);
    auto presenting = std::make_shared<foundation::Object>();

    EXPECT_FALSE(outcome([&] { return authorizer->signIn(presenting); }));
    ASSERT_TRUE(authorizer->user());
    EXPECT_EQ(authorizer->user()->profile().email, "one@mail.test");
    auto asked = device.device().promptLog().at(0).context["scopes"].get<std::vector<std::string>>();
    for (const auto& scope : {"https://www.googleapis.com/auth/gmail.modify",
                              "https://www.googleapis.com/auth/gmail.settings.basic"})
        EXPECT_NE(std::find(asked.begin(), asked.end(), scope), asked.end()) << scope;

    // Held so that the cancelled attempt below can be shown to leave the user in place.
    auto first = authorizer->user();
    EXPECT_EQ(outcome([&] { return authorizer->signIn(presenting); }), sdk::GoogleSignInError::canceled);
    EXPECT_EQ(authorizer->user(), first);
    EXPECT_FALSE(outcome([&] { return authorizer->signIn(presenting); }));
    EXPECT_EQ(authorizer->user()->profile().email, "two@mail.test");
    // The leading "-" is the empty state replayed on subscription. The cancelled attempt adds no
    // entry, not even a repeat of the first user.
    EXPECT_EQ(followed.emails, (std::vector<std::string>{"-", "one@mail.test", "two@mail.test"}));
}

TEST(GoogleAuthorizerTests, RestoreRefreshAndSignOutFollowTheStoredSignIn) {
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"googleSignIn": {"value": "allow", "email": "me@mail.test"}})")));
    auto authorizer = GoogleAuthorizer::shared();
    Followed followed(authorizer);

    // Nothing to refresh or restore yet: errors, and no change.
    EXPECT_EQ(outcome([&] { return authorizer->refreshTokens(); }), GoogleAuthorizer::NilUser().code());
    EXPECT_EQ(outcome([&] { return authorizer->restoreSignIn(); }), sdk::GoogleSignInError::hasNoAuthInKeychain);
    authorizer->signOut();  // signed out already: still published
    EXPECT_EQ(followed.emails, (std::vector<std::string>{"-", "-"}));

    EXPECT_FALSE(outcome([&] { return authorizer->signIn(std::make_shared<foundation::Object>()); }));
    EXPECT_FALSE(outcome([&] { return authorizer->refreshTokens(); }));  // an hour left: kept as it is
    authorizer->signOut();
    EXPECT_FALSE(authorizer->user());
    EXPECT_EQ(outcome([&] { return authorizer->restoreSignIn(); }), sdk::GoogleSignInError::hasNoAuthInKeychain);

    EXPECT_FALSE(outcome([&] { return authorizer->signIn(std::make_shared<foundation::Object>()); }));
    auto late = std::make_shared<std::vector<std::string>>();
    EXPECT_FALSE(outcome([&] { return authorizer->restoreSignIn(); }));
    // A subscriber that comes after the restore gets the restored user at once.
    rx::DisposeBag bag;
    authorizer->userSubject
        .subscribe([late](const std::shared_ptr<sdk::GoogleUser>& user) { late->push_back(user ? user->profile().email : "-"); })
        .disposed(bag);
    EXPECT_EQ(*late, (std::vector<std::string>{"me@mail.test"}));
    // In order: subscription, sign-out while signed out, sign-in, sign-out, second sign-in,
    // restore. The restore publishes the same user again, whereas the refreshes and the failed
    // restores add nothing.
    EXPECT_EQ(followed.emails, (std::vector<std::string>{"-", "-", "me@mail.test", "-", "me@mail.test", "me@mail.test"}));
}

}  // namespace
}  // namespace vevizor
