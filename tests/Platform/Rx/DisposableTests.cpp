/*
 * Pins down when disposables run their cleanup: at most once, at once if their container has
 * already ended, and at the latest when a bag dies. The tests attach counters or lists to cleanup
 * actions and read them between steps, so both the number and the order of disposals are checked.
 */
#include <gtest/gtest.h>

#include "Platform/Rx/Disposable.hpp"

namespace {

using rx::Disposable;
namespace Disposables = rx::Disposables;

TEST(DisposableTests, ActionRunsOnceAndHandleCopiesShareIt) {
    int runs = 0;
    Disposable d = Disposables::create([&] { ++runs; });
    Disposable copy = d;
    EXPECT_FALSE(d.isDisposed());
    d.dispose();
    copy.dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(copy.isDisposed());
}

TEST(DisposableTests, WeakHandleDisposesALiveTargetWithoutOwningIt) {
    auto target = rx::CompositeDisposable::make();
    // The weak handle must not add a reference, which is why the target expires below as soon as
    // the only strong pointer is reset.
    auto weak = Disposable::weak(target);
    weak.dispose();
    EXPECT_TRUE(target->isDisposed());
    std::weak_ptr<rx::CompositeDisposable> watch = target;
    target.reset();
    EXPECT_TRUE(watch.expired());
    // A handle whose target is gone counts as disposed.
    EXPECT_TRUE(weak.isDisposed());
}

TEST(DisposableTests, CompositeDisposesAllAndLateComersAtOnce) {
    auto composite = rx::CompositeDisposable::make();
    int runs = 0;
    composite->insert(Disposables::create([&] { ++runs; }));
    size_t key = composite->insert(Disposables::create([&] { runs += 10; }));
    // Removing by key also disposes the entry, hence the 10; the other action stays and adds its 1
    // when the composite ends.
    composite->remove(key);
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(composite->count(), 1u);
    composite->dispose();
    EXPECT_EQ(runs, 11);
    // After disposal nothing is stored: the newcomer runs immediately, taking 11 to 111, and the
    // returned key is 0.
    EXPECT_EQ(composite->insert(Disposables::create([&] { runs += 100; })), 0u);
    EXPECT_EQ(runs, 111);
}

TEST(DisposableTests, SerialReplacesAndDisposesThePrevious) {
    auto serial = rx::SerialDisposable::make();
    std::vector<int> disposed;
    serial->setDisposable(Disposables::create([&] { disposed.push_back(1); }));
    serial->setDisposable(Disposables::create([&] { disposed.push_back(2); }));
    EXPECT_EQ(disposed, std::vector<int>{1});
    serial->dispose();
    // The container has already ended, so the third action runs during this call.
    serial->setDisposable(Disposables::create([&] { disposed.push_back(3); }));
    EXPECT_EQ(disposed, (std::vector<int>{1, 2, 3}));
}

TEST(DisposableTests, SingleAssignmentDisposedEarlyDisposesTheLateAssignment) {
    rx::SingleAssignmentDisposable single;
    single.dispose();
    int runs = 0;
    single.setDisposable(Disposables::create([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST(DisposableTests, BagEndsItsSubscriptionsWhenDestroyedOrReplaced) {
    std::vector<int> disposed;
    {
        rx::DisposeBag bag;
        Disposables::create([&] { disposed.push_back(1); }).disposed(bag);
        // Assigning over a bag ends what it held, without waiting for the scope to close.
        bag = rx::DisposeBag();
        EXPECT_EQ(disposed, std::vector<int>{1});
        Disposables::create([&] { disposed.push_back(2); }).disposed(bag);
        rx::DisposeBag other;
        Disposables::create([&] { disposed.push_back(3); }).disposed(other);
        bag = std::move(other);  // ends 2, takes over 3
        EXPECT_EQ(disposed, (std::vector<int>{1, 2}));
    }
    EXPECT_EQ(disposed, (std::vector<int>{1, 2, 3}));
}

}  // namespace
