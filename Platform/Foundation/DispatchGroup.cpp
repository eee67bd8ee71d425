/*
 * Tracks outstanding work with a count and a list of notifications held until the count reaches
 * zero. async wraps work in an enter and a leave, and the leave that empties the group delivers
 * the list. A blocking wait is also a notification, one that signals a semaphore. The count and
 * list change under one mutex, but delivery happens after it is released.
 */
#include "Platform/Foundation/DispatchGroup.hpp"

#include <mutex>
#include <vector>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"

namespace foundation {

namespace {
struct GroupNotification {
    std::shared_ptr<DispatchQueue> queue;  // nullptr: run on the thread that empties the group
    std::function<void()> work;
};
}  // namespace

struct DispatchGroup::State {
    std::mutex mutex;
    long count = 0;
    std::vector<GroupNotification> notifications;

    void add(GroupNotification notification) {
        {
            std::lock_guard lock(mutex);
            // Testing the count and appending under one lock keeps the last leave from slipping in
            // between, which would strand the notification in the list.
            if (count > 0) {
                notifications.push_back(std::move(notification));
                return;
            }
        }
        deliver(notification);
    }

    static void deliver(GroupNotification& notification) {
        if (notification.queue)
            notification.queue->async(std::move(notification.work));
        else
            notification.work();
    }
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

DispatchGroup::~DispatchGroup() = default;

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave() {
    std::vector<GroupNotification> due;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count == 0) fatalError("Unbalanced call to DispatchGroup.leave()");
        // Swapping empties the list, so notifications fire once even if the group is reused. With
        // a count of 2, the first leave delivers nothing and the second takes them all.
        if (--state_->count == 0) due.swap(state_->notifications);
    }
    for (auto& notification : due) State::deliver(notification);
}

void DispatchGroup::async(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> work) {
    // Entered before submission, so a wait right after this call already sees the work.
    enter();
    queue->async([self = sharedAs<DispatchGroup>(), work = std::move(work)] {
        work();
        self->leave();
    });
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> work) {
    state_->add(GroupNotification{queue, std::move(work)});
}

void DispatchGroup::wait() { wait(DispatchTime::distantFuture()); }

DispatchTimeoutResult DispatchGroup::wait(DispatchTime deadline) {
    // The semaphore brings the clock's deadlines and the pool's bookkeeping of blocked threads.
    auto emptied = std::make_shared<DispatchSemaphore>(0);
    // Shared ownership matters after a timeout: the notification stays listed and later signals a
    // semaphore nobody waits on.
    state_->add(GroupNotification{nullptr, [emptied] { emptied->signal(); }});
    return emptied->wait(deadline);
}

}  // namespace foundation
