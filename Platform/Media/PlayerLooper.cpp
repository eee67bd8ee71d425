/*
 * Repeats one item by keeping a short queue of copies of it in a queue player. make empties the
 * player, sets it to advance and queues the first copies; each time one of them ends, the player's
 * callback reaches itemEnded, which counts the loop and adds a fresh copy. The template itself is
 * never queued. Player and looper refer to each other weakly, and the looper's mutex is released
 * before items are inserted.
 */
#include "Platform/Media/PlayerLooper.hpp"

#include <algorithm>

#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/QueuePlayer.hpp"

namespace media {

namespace {
// Copies queued at once: the one playing and the ones after it.
constexpr int queuedCopies = 3;
}  // namespace

std::shared_ptr<PlayerLooper> PlayerLooper::make(const std::shared_ptr<QueuePlayer>& player,
                                                 const std::shared_ptr<PlayerItem>& templateItem) {
    auto looper = std::make_shared<PlayerLooper>(player, templateItem);
    if (!player || !templateItem) {
        std::lock_guard lock(looper->mutex_);
        looper->status_ = PlayerLooperStatus::failed;
        return looper;
    }
    // The first copy doubles as the probe: its status and error later decide whether looping works
    // at all.
    auto probe = templateItem->copy();
    player->removeAllItems();
    player->setActionAtItemEnd(ActionAtItemEnd::advance);
    std::weak_ptr<PlayerLooper> weak = looper;
    {
        std::lock_guard lock(player->mutex_);
        player->endedItemObserver_ = [weak](const std::shared_ptr<PlayerItem>& item) {
            if (auto strong = weak.lock()) strong->itemEnded(item);
        };
    }
    for (int i = 0; i < queuedCopies; ++i) {
        auto copy = i == 0 ? probe : templateItem->copy();
        {
            std::lock_guard lock(looper->mutex_);
            // Recorded before the insert, because itemEnded ignores items it does not find in
            // copies_.
            looper->copies_.push_back(copy);
        }
        player->insert(copy, nullptr);
    }
    std::lock_guard lock(looper->mutex_);
    // An empty item would end as soon as it started, over and over.
    bool loops = probe->status() == PlayerItemStatus::readyToPlay && probe->duration().seconds() > 0;
    looper->status_ = loops ? PlayerLooperStatus::ready : PlayerLooperStatus::failed;
    looper->error_ = probe->error();
    return looper;
}

PlayerLooper::PlayerLooper(const std::shared_ptr<QueuePlayer>& player, std::shared_ptr<PlayerItem> templateItem)
    : player_(player), template_(std::move(templateItem)) {}

PlayerLooperStatus PlayerLooper::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::exception_ptr PlayerLooper::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::int64_t PlayerLooper::loopCount() const {
    std::lock_guard lock(mutex_);
    return loopCount_;
}

std::vector<std::shared_ptr<PlayerItem>> PlayerLooper::loopingPlayerItems() const {
    std::vector<std::shared_ptr<PlayerItem>> queued;
    auto player = player_.lock();
    if (!player) return queued;
    // The queue is fetched before the looper's lock is taken, so the two locks are not nested
    // here. The result follows the queue's order and leaves out items that others put there.
    std::vector<std::shared_ptr<PlayerItem>> items = player->items();
    std::lock_guard lock(mutex_);
    for (const auto& item : items) {
        bool mine = std::any_of(copies_.begin(), copies_.end(), [&](const auto& copy) { return copy.lock() == item; });
        if (mine) queued.push_back(item);
    }
    return queued;
}

void PlayerLooper::disableLooping() {
    std::lock_guard lock(mutex_);
    // Copies already queued are left to play out; only the adding of new ones stops. A failed
    // looper stays failed.
    if (status_ != PlayerLooperStatus::failed) status_ = PlayerLooperStatus::cancelled;
}

void PlayerLooper::itemEnded(const std::shared_ptr<PlayerItem>& item) {
    std::shared_ptr<PlayerItem> next;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(copies_.begin(), copies_.end(), [&](const auto& copy) { return copy.lock() == item; });
        if (found == copies_.end()) return;
        // With copies A, B and C, the end of A leaves B and C, and the new copy D makes it three
        // again.
        copies_.erase(found);
        std::erase_if(copies_, [](const auto& copy) { return copy.expired(); });
        // Counted before the status check, so copies that finish after disableLooping still add to
        // the total.
        ++loopCount_;
        if (status_ != PlayerLooperStatus::ready) return;
        next = template_->copy();
        copies_.push_back(next);
    }
    if (auto player = player_.lock()) player->insert(next, nullptr);
}

}  // namespace media
