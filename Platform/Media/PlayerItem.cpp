/*
 * Keeps a playback position without a timer: it stores a position, the clock time it was true at
 * and a rate, and computes the present position from them on demand. The player calls load once it
 * has taken the item, then move, seek and finish, which each store a new starting point. Each
 * method takes the item's own mutex, so none may be called with it held.
 */
#include "Platform/Media/PlayerItem.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/URLAsset.hpp"

namespace media {

std::shared_ptr<PlayerItem> PlayerItem::make(const foundation::URL& url) { return make(URLAsset::make(url)); }

std::shared_ptr<PlayerItem> PlayerItem::make(std::shared_ptr<Asset> asset) {
    return std::make_shared<PlayerItem>(std::move(asset));
}

PlayerItem::PlayerItem(std::shared_ptr<Asset> asset) : asset_(std::move(asset)) {}
PlayerItem::~PlayerItem() = default;

// The copy shares the asset but starts with unknown status, so it has to be loaded by a player in
// its own right.
std::shared_ptr<PlayerItem> PlayerItem::copy() const { return make(asset_); }

PlayerItemStatus PlayerItem::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::exception_ptr PlayerItem::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

Time PlayerItem::duration() const {
    // asset_ is const and a ready item never leaves that state, so the asset is read after the
    // lock has been released.
    if (!isReady()) return Time::indefinite();
    return asset_->duration();
}

Time PlayerItem::currentTime() const {
    double now = foundation::Clock::current().monotonic();
    return Time::makeWithSeconds(positionAt(now), 600);
}

std::string PlayerItem::description() const {
    return "<PlayerItem " + (asset_ ? asset_->description() : std::string("no asset")) + ">";
}

void PlayerItem::load() {
    std::lock_guard lock(mutex_);
    // Loading is attempted once: a failed item stays failed and keeps its first error.
    if (status_ != PlayerItemStatus::unknown) return;
    try {
        if (!asset_) throw MediaError(MediaError::Kind::unreadable, "The item has no asset");
        asset_->load();
        double seconds = asset_->duration().seconds();
        // An asset without a finite length is refused because positions are clamped to the
        // duration and the player divides it into a delay.
        if (!asset_->isPlayable() || !std::isfinite(seconds)) {
            throw MediaError(MediaError::Kind::unreadable, "The asset has nothing to play");
        }
        duration_ = std::max(0.0, seconds);
        status_ = PlayerItemStatus::readyToPlay;
    } catch (...) {
        error_ = std::current_exception();
        status_ = PlayerItemStatus::failed;
    }
}

double PlayerItem::positionAt(double now) const {
    std::lock_guard lock(mutex_);
    // From position 2 at clock time 10 with rate 1.5, time 12 gives 2 + 2 * 1.5 = 5. Before
    // loading, duration_ is 0, so the result is 0.
    return std::clamp(position_ + (now - anchor_) * rate_, 0.0, duration_);
}

bool PlayerItem::isReady() const {
    std::lock_guard lock(mutex_);
    return status_ == PlayerItemStatus::readyToPlay;
}

double PlayerItem::durationSeconds() const {
    std::lock_guard lock(mutex_);
    return duration_;
}

void PlayerItem::move(double rate, double now) {
    // The position is worked out under the old rate before the new one is stored; otherwise the
    // time already played would be counted at the new rate.
    double position = positionAt(now);
    std::lock_guard lock(mutex_);
    position_ = position;
    anchor_ = now;
    rate_ = rate;
}

void PlayerItem::seek(double position, double now) {
    std::lock_guard lock(mutex_);
    position_ = std::clamp(position, 0.0, duration_);
    anchor_ = now;
    endReported_ = false;
}

void PlayerItem::finish(double now) {
    std::lock_guard lock(mutex_);
    // The exact duration is stored, so the resting position does not depend on how early or late
    // the player's work item ran.
    position_ = duration_;
    anchor_ = now;
    rate_ = 0;
    endReported_ = true;
}

bool PlayerItem::endReported() const {
    std::lock_guard lock(mutex_);
    return endReported_;
}

}  // namespace media
