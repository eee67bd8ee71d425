/*
 * Keeps a queue of items whose front is the current item, and tells the base player whenever the
 * front changes. Removal by hand and by an item's end both go through removeLocked, so the next
 * item becomes current in one place. Methods ending in Locked expect mutex_ to be held already,
 * while the public ones take it themselves. Items join through adoptLocked and leave through
 * releaseLocked.
 */
#include "Platform/Media/QueuePlayer.hpp"

#include <algorithm>
#include <utility>

#include "Platform/Media/PlayerItem.hpp"

namespace media {

std::shared_ptr<QueuePlayer> QueuePlayer::make(std::vector<std::shared_ptr<PlayerItem>> items) {
    auto player = std::make_shared<QueuePlayer>();
    for (const auto& item : items) player->insert(item, nullptr);
    return player;
}

QueuePlayer::QueuePlayer() { action_ = ActionAtItemEnd::advance; }

std::vector<std::shared_ptr<PlayerItem>> QueuePlayer::items() const {
    std::lock_guard lock(mutex_);
    return queue_;
}

void QueuePlayer::advanceToNextItem() {
    std::lock_guard lock(mutex_);
    if (!queue_.empty()) removeLocked(0);
}

bool QueuePlayer::canInsert(const std::shared_ptr<PlayerItem>& item, const std::shared_ptr<PlayerItem>& after) const {
    // hasOwner is asked before the lock is taken; the lock covers just the search of the queue.
    if (!item || hasOwner(*item)) return false;
    std::lock_guard lock(mutex_);
    return !after || std::find(queue_.begin(), queue_.end(), after) != queue_.end();
}

void QueuePlayer::insert(const std::shared_ptr<PlayerItem>& item, const std::shared_ptr<PlayerItem>& after) {
    if (!canInsert(item, after)) return;
    std::lock_guard lock(mutex_);
    adoptLocked(item);
    // With [A, B], inserting X after A gives [A, X, B]; a null `after` appends.
    auto position = after ? std::find(queue_.begin(), queue_.end(), after) + 1 : queue_.end();
    queue_.insert(position, item);
    // A size of 1 means the queue was empty, so the new item has to become current; otherwise the
    // front is unchanged.
    if (queue_.size() == 1) {
        setCurrentItemLocked(item);
        updateLocked();
    }
}

void QueuePlayer::remove(const std::shared_ptr<PlayerItem>& item) {
    std::lock_guard lock(mutex_);
    auto found = std::find(queue_.begin(), queue_.end(), item);
    if (found != queue_.end()) removeLocked(static_cast<std::size_t>(found - queue_.begin()));
}

void QueuePlayer::removeAllItems() {
    // Going from the back, only the last removal has index 0, so no queued item becomes current
    // for a moment on the way.
    std::lock_guard lock(mutex_);
    while (!queue_.empty()) removeLocked(queue_.size() - 1);
}

void QueuePlayer::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    if (!item) {
        // advanceToNextItem takes the lock itself, so this path must leave before the lock below.
        advanceToNextItem();
        return;
    }
    std::lock_guard lock(mutex_);
    if (!queue_.empty() && queue_.front() == item) return;
    adoptLocked(item);
    std::erase(queue_, item);  // an item further down the queue moves up
    std::shared_ptr<PlayerItem> old;
    if (queue_.empty()) {
        queue_.push_back(item);
    } else {
        // With [A, B, C] and C as the new item, the erase leaves [A, B] and this gives [C, B],
        // with A released once C is current.
        old = std::exchange(queue_.front(), item);
    }
    setCurrentItemLocked(item);
    if (old) releaseLocked(old);
    updateLocked();
}

void QueuePlayer::setActionAtItemEnd(ActionAtItemEnd action) {
    std::lock_guard lock(mutex_);
    action_ = action;
}

void QueuePlayer::removeLocked(std::size_t index) {
    // This copy keeps the item alive after the queue's reference is erased, until releaseLocked
    // has run.
    std::shared_ptr<PlayerItem> item = queue_[index];
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index == 0) {
        setCurrentItemLocked(queue_.empty() ? nullptr : queue_.front());
        updateLocked();
    }
    releaseLocked(item);
}

void QueuePlayer::itemDidReachEnd(const std::shared_ptr<PlayerItem>& item) {
    std::function<void(const std::shared_ptr<PlayerItem>&)> observer;
    {
        std::lock_guard lock(mutex_);
        if (action_ != ActionAtItemEnd::advance || queue_.empty() || queue_.front() != item) return;
        removeLocked(0);
        observer = endedItemObserver_;
    }
    // Called with the lock released, so that the observer can use methods that take it, such as
    // insert.
    if (observer) observer(item);
}

}  // namespace media
