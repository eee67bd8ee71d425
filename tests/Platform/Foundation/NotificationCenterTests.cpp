/*
 * Posts notifications through a centre of the test's own and compares the log that the observers
 * write with the expected order. Observers are either an object with a member function, held
 * weakly, or a block, known by the token that addObserver returns. Blocks without a queue run
 * inside post, while those with a queue run later and need the main run loop to be driven. The
 * rest covers removal, filtering by sender, changes made during a post, and the recorder.
 */
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/RunLoop.hpp"

#include <gtest/gtest.h>

#include "tests/Support/ManualClock.hpp"

namespace {

using foundation::DispatchQueue;
using foundation::Notification;
using foundation::NotificationCenter;
using foundation::Object;
using foundation::Value;

// Keeps a reference to the log, so the log must outlive it. One method takes the notification and
// the other nothing, because the centre accepts both forms.
struct Listener : Object {
    explicit Listener(std::string tag, std::vector<std::string>& log) : tag(std::move(tag)), log(log) {}
    void handle(const Notification& n) { log.push_back(tag + ":" + n.name); }
    void ping() { log.push_back(tag + ":ping"); }
    std::string tag;
    std::vector<std::string>& log;
};

class NotificationCenterTests : public nimbora::testing::ManualClockTest {
protected:
    std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>();
    std::vector<std::string> log;
};

TEST_F(NotificationCenterTests, PostsReachObserversSynchronouslyInRegistrationOrder) {
    auto a = std::make_shared<Listener>("a", log);
    auto c = std::make_shared<Listener>("c", log);
    center->addObserver(a, &Listener::handle, std::string("n"));
    // The two null arguments are the sender filter and the queue: any sender, and run at once in
    // the poster.
    auto token = center->addObserver(std::string("n"), nullptr, nullptr, [&](const Notification& n) { log.push_back("b:" + n.name); });
    center->addObserver(c, &Listener::ping, std::string("n"));
    center->addObserver(c, &Listener::handle, std::nullopt);  // every name
    center->post("n");
    center->post("other");
    // c is registered twice, so "n" reaches it twice, in its place after the block; "other"
    // reaches only the registration without a name.
    EXPECT_EQ(log, (std::vector<std::string>{"a:n", "b:n", "c:ping", "c:n", "c:other"}));

    log.clear();
    center->removeObserver(token);
    // Removing by object drops both of c's registrations, whereas a token stands for a single
    // block.
    center->removeObserver(c);  // all of c's registrations
    center->post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"a:n"}));
}

// Object is not the first base here, so its address differs from the listener's.
struct Interface {
    virtual ~Interface() = default;
    int padding = 0;
};
struct SecondBaseListener : Interface, Object {
    std::vector<std::string>* log = nullptr;
    void handle(const Notification& n) { log->push_back(n.name); }
};

TEST_F(NotificationCenterTests, RemovalFindsObserversWhoseObjectBaseIsNotFirst) {
    auto listener = std::make_shared<SecondBaseListener>();
    listener->log = &log;
    center->addObserver(listener, &SecondBaseListener::handle, std::string("n"));
    // The cast moves the pointer to the Object part, past Interface. Removal must still match it
    // with the listener as it was registered, or the post below would reach the log.
    center->removeObserver(std::static_pointer_cast<Object>(listener));
    center->post("n");
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTests, SelectorObserversAreHeldWeakly) {
    auto listener = std::make_shared<Listener>("gone", log);
    std::weak_ptr<Listener> weak = listener;
    center->addObserver(listener, &Listener::handle, std::string("n"));
    // Drops the only strong reference, so the next post meets a registration whose object is gone
    // and must skip it.
    listener.reset();
    EXPECT_TRUE(weak.expired()) << "the centre does not keep its observers alive";
    center->post("n");
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTests, AnObjectFilterPassesOnlyThatSendersPosts) {
    auto player = std::make_shared<Object>();
    auto otherPlayer = std::make_shared<Object>();
    auto mine = std::make_shared<Listener>("mine", log);
    auto any = std::make_shared<Listener>("any", log);
    center->addObserver(mine, &Listener::handle, foundation::AVPlayerItemDidPlayToEndTimeNotification, player);
    center->addObserver(any, &Listener::handle, foundation::AVPlayerItemDidPlayToEndTimeNotification);
    center->post(foundation::AVPlayerItemDidPlayToEndTimeNotification, otherPlayer);
    center->post(foundation::AVPlayerItemDidPlayToEndTimeNotification, player);
    center->post(foundation::AVPlayerItemDidPlayToEndTimeNotification);
    // The other player's post reaches only "any", the player's reaches "mine" and then "any", and
    // the post without a sender reaches only "any".
    EXPECT_EQ(log, (std::vector<std::string>{"any:AVPlayerItemDidPlayToEndTimeNotification", "mine:AVPlayerItemDidPlayToEndTimeNotification",
                                             "any:AVPlayerItemDidPlayToEndTimeNotification", "any:AVPlayerItemDidPlayToEndTimeNotification"}));
}

TEST_F(NotificationCenterTests, QueuedBlocksRunLaterOnTheirQueue) {
    bool ranOnMain = false;
    std::string workerLabel;
    center->addObserver(std::string("n"), nullptr, DispatchQueue::main(), [&](const Notification&) { ranOnMain = foundation::isMainThread(); });
    auto worker = DispatchQueue::make("observer.queue");
    center->addObserver(std::string("n"), nullptr, worker, [&](const Notification&) { workerLabel = foundation::currentQueueLabel(); });
    center->post("n");
    // The test posts from the main thread itself, and even there a block given the main queue
    // waits for the run loop.
    EXPECT_FALSE(ranOnMain) << "never inside the poster";
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle());
    EXPECT_TRUE(ranOnMain);
    // Read right after the run, so running until idle has to cover the worker queue as well as the
    // main one.
    EXPECT_EQ(workerLabel, "observer.queue");

    // A delivery queued before the observer is removed is dropped.
    int late = 0;
    auto token = center->addObserver(std::string("m"), nullptr, DispatchQueue::main(), [&](const Notification&) { ++late; });
    center->post("m");
    // The removal falls between the post and the run, so the block is already queued and must be
    // checked again when its turn comes.
    center->removeObserver(token);
    ASSERT_TRUE(foundation::RunLoop::main().runUntilIdle());
    EXPECT_EQ(late, 0);
}

TEST_F(NotificationCenterTests, ObserversMayChangeTheCentreWhileBeingCalled) {
    // Declared before the first block, which captures it by reference, and filled in afterwards;
    // by the time of the post it holds the token.
    std::shared_ptr<Object> second;
    auto first = center->addObserver(std::string("n"), nullptr, nullptr, [&](const Notification&) {
        log.push_back("first");
        center->removeObserver(second);
        center->addObserver(std::string("n"), nullptr, nullptr, [&](const Notification&) { log.push_back("added"); });
    });
    second = center->addObserver(std::string("n"), nullptr, nullptr, [&](const Notification&) { log.push_back("second"); });
    center->post("n");
    // The post leaves out "second", removed before its turn, and also "added", which was
    // registered too late for it.
    EXPECT_EQ(log, (std::vector<std::string>{"first"})) << "removed during the post, added after it started";
    log.clear();
    // Otherwise the next post would run the first block again and register one more "added".
    center->removeObserver(first);
    center->post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST_F(NotificationCenterTests, UserInfoKeepsKindsAndTheRecorderSeesEveryPost) {
    // Created before the posts it has to see.
    auto recorder = center->recordPosts();
    std::optional<Value::Dictionary> received;
    center->addObserver(foundation::UIKeyboardWillShowNotification, nullptr, nullptr,
                        [&](const Notification& n) { received = n.userInfo; });
    center->post(foundation::UIKeyboardWillShowNotification, nullptr,
                 {{foundation::UIKeyboardFrameEndUserInfoKey, foundation::rectValue({0, 508, 390, 336})},
                  {foundation::UIKeyboardAnimationDurationUserInfoKey, 0.25}});
    center->post(foundation::SystemVolumeDidChangeNotification, nullptr,
                 {{foundation::SystemVolumeDidChangeReasonKey, foundation::SystemVolumeExplicitVolumeChange}});
    // Shows that the block ran, and guards the lookups below.
    ASSERT_TRUE(received);
    EXPECT_EQ(foundation::rectFromValue(received->at(foundation::UIKeyboardFrameEndUserInfoKey)), foundation::CGRect(0, 508, 390, 336));
    // The duration was given as a double and must not come back as a narrower or whole number
    // kind.
    EXPECT_EQ(received->at(foundation::UIKeyboardAnimationDurationUserInfoKey).kind(), Value::Kind::float64);
    // These are the constants' string values, and they can differ from the constant's name: the
    // volume one has no "Notification" at its end.
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"UIKeyboardWillShowNotification", "SystemVolumeDidChange"}));
    // Index 1 is the volume post, which had no observer: the recorder sees posts that nobody
    // receives.
    EXPECT_EQ(*recorder->posts()[1].userInfoValue("Reason"), Value("ExplicitVolumeChange"));
}

}  // namespace
