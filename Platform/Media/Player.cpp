/*
 * Drives an item's timeline without decoding anything. Replacing the item, setting the rate and
 * seeking each end in updateLocked, which sets the item moving and schedules a work item on the
 * main queue for the moment it reaches its end or start; edgeReached then stops it and reports.
 * The player's mutex is taken before the item's, and neither is recursive. Rate observers, the end
 * hook and the notification run after the player's lock is released, so they may call back into
 * the player.
 */
#include "Platform/Media/Player.hpp"

#include <algorithm>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchWorkItem.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/PassingTime.hpp"
#include "Platform/Media/PlayerItem.hpp"

namespace media {

std::shared_ptr<Player> Player::make(std::shared_ptr<PlayerItem> item) {
    auto player = std::make_shared<Player>();
    // The item goes in after make_shared has returned because adoptLocked stores a weak reference
    // to the player in it.
    if (item) player->replaceCurrentItem(std::move(item));
    return player;
}

std::shared_ptr<Player> Player::make(const foundation::URL& url) { return make(PlayerItem::make(url)); }

Player::Player() = default;

Player::~Player() {
    if (pending_) pending_->cancel();
    if (item_) {
        // The item may outlive the player, so it is frozen at its present position and freed for
        // another player. move takes the item's lock itself and therefore comes before the
        // lock_guard.
        item_->move(0, foundation::monotonicNow());
        std::lock_guard lock(item_->mutex_);
        item_->owner_.reset();
    }
}

std::shared_ptr<PlayerItem> Player::currentItem() const {
    std::lock_guard lock(mutex_);
    return item_;
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    std::lock_guard lock(mutex_);
    if (item == item_) return;
    std::shared_ptr<PlayerItem> old = item_;
    // Adoption comes first because it traps on an item held elsewhere and loads the new one;
    // updateLocked, last, needs to know whether that item is ready.
    if (item) adoptLocked(item);
    setCurrentItemLocked(std::move(item));
    if (old) releaseLocked(old);
    updateLocked();
}

void Player::play() { setRate(1); }
void Player::pause() { setRate(0); }

float Player::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

void Player::setRate(float rate) {
    bool changed;
    {
        std::lock_guard lock(mutex_);
        changed = rate_ != rate;
        rate_ = rate;
        // Runs even when the rate is unchanged, which replans the edge from the current position.
        updateLocked();
    }
    if (changed) tellRate(rate);
}

std::shared_ptr<void> Player::observeRate(std::function<void(float rate)> observer) {
    // The caller's token is the only lasting owner of the function; the list holds weak
    // references, and dead ones are swept out at the next registration.
    auto token = std::make_shared<std::function<void(float)>>(std::move(observer));
    std::lock_guard lock(mutex_);
    std::erase_if(rateObservers_, [](const auto& weak) { return weak.expired(); });
    rateObservers_.push_back(token);
    return token;
}

void Player::tellRate(float rate) {
    // Strong references are collected under the lock and called outside it, so an observer can
    // drop its token or call the player during the loop.
    std::vector<std::shared_ptr<std::function<void(float)>>> observers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& weak : rateObservers_)
            if (auto observer = weak.lock()) observers.push_back(std::move(observer));
    }
    for (const auto& observer : observers) (*observer)(rate);
}

TimeControlStatus Player::timeControlStatus() const {
    std::lock_guard lock(mutex_);
    if (rate_ == 0) return TimeControlStatus::paused;
    if (!item_ || !item_->isReady()) return TimeControlStatus::waitingToPlayAtSpecifiedRate;
    return TimeControlStatus::playing;
}

bool Player::isMuted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void Player::setMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

Time Player::currentTime() const {
    std::lock_guard lock(mutex_);
    return item_ ? item_->currentTime() : Time::zero();
}

void Player::seek(Time time, std::function<void(bool finished)> completionHandler) {
    bool finished = false;
    {
        std::lock_guard lock(mutex_);
        if (item_ && item_->isReady() && time.isValid() && !time.isIndefinite()) {
            // Seeking clears the item's end mark but leaves its rate alone. updateLocked then
            // replans the edge, and restarts an item that stood at its end if the player's rate is
            // still above zero.
            item_->seek(time.seconds(), foundation::monotonicNow());
            updateLocked();
            finished = true;
        }
    }
    if (completionHandler) {
        // The handler is queued, not called here, so it gets its answer asynchronously even when
        // nothing was sought.
        foundation::DispatchQueue::main()->async([completionHandler = std::move(completionHandler), finished] {
            completionHandler(finished);
        });
    }
}

ActionAtItemEnd Player::actionAtItemEnd() const {
    std::lock_guard lock(mutex_);
    return action_;
}

void Player::setActionAtItemEnd(ActionAtItemEnd action) {
    if (action == ActionAtItemEnd::advance) {
        foundation::fatalError("Player: the advance action at item end needs a queue player");
    }
    std::lock_guard lock(mutex_);
    action_ = action;
}

void Player::adoptLocked(const std::shared_ptr<PlayerItem>& item) {
    std::shared_ptr<Player> owner;  // released after the item's lock: it may be the owner's last reference
    {
        std::lock_guard lock(item->mutex_);
        owner = item->owner_.lock();
        if (owner && owner.get() != this) {
            foundation::fatalError("Player: a player item cannot be associated with more than one player");
        }
        item->owner_ = weakAs<Player>();
    }
    // load locks the item's mutex itself, so it has to stay outside the block above. An item
    // already loaded returns from it at once.
    item->load();
}

bool Player::hasOwner(const PlayerItem& item) {
    std::lock_guard lock(item.mutex_);
    return !item.owner_.expired();
}

void Player::releaseLocked(const std::shared_ptr<PlayerItem>& item) {
    item->move(0, foundation::monotonicNow());
    std::lock_guard lock(item->mutex_);
    item->owner_.reset();
}

// Leaves ownership alone: callers pair it with adoptLocked for the new item and releaseLocked for
// the old one.
void Player::setCurrentItemLocked(std::shared_ptr<PlayerItem> item) {
    if (item_) item_->move(0, foundation::monotonicNow());
    item_ = std::move(item);
}

void Player::updateLocked() {
    // A work item that has already started on the main queue can no longer be cancelled. The new
    // generation makes its edgeReached return without effect once it gets the lock.
    ++generation_;
    if (pending_) pending_->cancel();
    pending_.reset();
    if (!item_) return;

    const double time = foundation::monotonicNow();
    const double position = item_->positionAt(time);
    double rate = item_->isReady() ? rate_ : 0;
    // An item that has reported its end does not move forwards, and one at zero does not move
    // backwards; otherwise an edge would fire again immediately. rate_ itself keeps what the app
    // asked for.
    if ((rate > 0 && item_->endReported()) || (rate < 0 && position <= 0)) rate = 0;
    item_->move(rate, time);
    if (rate == 0) return;

    // Wall time to the edge: at position 4 of 10 seconds, rate 2 gives (10 - 4) / 2 = 3 seconds,
    // and rate -2 gives 4 / 2 = 2 seconds.
    double remaining = rate > 0 ? (item_->durationSeconds() - position) / rate : position / -rate;
    std::weak_ptr<Player> weak = weakAs<Player>();
    std::uint64_t generation = generation_;
    // The weak reference keeps a scheduled edge from prolonging the player's life.
    pending_ = std::make_shared<foundation::DispatchWorkItem>([weak, generation] {
        if (auto player = weak.lock()) player->edgeReached(generation);
    });
    // The end comes round as the item plays: time passing, not work waiting for its moment.
    foundation::PassingTime passing;
    foundation::DispatchQueue::main()->asyncAfter(std::max(0.0, remaining), pending_);
}

void Player::edgeReached(std::uint64_t generation) {
    std::shared_ptr<PlayerItem> ended;
    bool paused = false;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_ || !item_) return;
        pending_.reset();
        ++generation_;
        if (rate_ < 0) {  // back at the start: playing backwards stops there, silently
            item_->move(0, foundation::monotonicNow());
            rate_ = 0;
            paused = true;
        } else {
            ended = item_;
            ended->finish(foundation::monotonicNow());
            // With the action none, rate_ stays as it was while the item rests at its end, so a
            // seek back resumes without another play().
            if (action_ == ActionAtItemEnd::pause && rate_ != 0) {
                rate_ = 0;
                paused = true;
            }
        }
    }
    // Order matters here: rate observers hear of the pause first, then the hook runs, then the
    // notification goes out. ended keeps the item alive throughout, even if a callback replaces
    // it.
    if (paused) tellRate(0);
    if (!ended) return;
    itemDidReachEnd(ended);
    foundation::NotificationCenter::defaultCenter()->post(foundation::AVPlayerItemDidPlayToEndTimeNotification, ended);
}

void Player::itemDidReachEnd(const std::shared_ptr<PlayerItem>&) {}

}  // namespace media
