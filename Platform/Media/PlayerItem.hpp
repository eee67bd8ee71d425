#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/Time.hpp"

namespace media {

class Asset;
class Player;

enum class PlayerItemStatus : std::int64_t { unknown = 0, readyToPlay = 1, failed = 2 };

// What a player plays: an asset and a position on its timeline. The status is unknown until a player
// takes the item; it then becomes ready to play, or failed when the asset cannot be played (a missing
// file, for one), in which case nothing is shown and time stays at zero. The item keeps its position
// when it leaves a player. Thread-safe.
class PlayerItem : public foundation::Object {
public:
    static std::shared_ptr<PlayerItem> make(const foundation::URL& url);
    static std::shared_ptr<PlayerItem> make(std::shared_ptr<Asset> asset);

    const std::shared_ptr<Asset>& asset() const { return asset_; }
    PlayerItemStatus status() const;
    // Why the item failed (null otherwise).
    std::exception_ptr error() const;
    // Indefinite until the item is ready.
    Time duration() const;
    Time currentTime() const;

    // A new item over the same asset, at its start.
    std::shared_ptr<PlayerItem> copy() const;

    std::string description() const override;

    explicit PlayerItem(std::shared_ptr<Asset> asset);  // use make
    ~PlayerItem() override;

private:
    friend class Player;

    // The timeline, driven by the player that holds the item. Seconds; `now` is monotonic clock time.
    void load();
    double positionAt(double now) const;
    bool isReady() const;
    double durationSeconds() const;
    // Moves at `rate` from where it is at `now`.
    void move(double rate, double now);
    // Jumps to `position` (clamped to the item) and goes on at the same rate.
    void seek(double position, double now);
    // Stops at the end and remembers that the end was reached.
    void finish(double now);
    bool endReported() const;

    const std::shared_ptr<Asset> asset_;
    mutable std::mutex mutex_;
    PlayerItemStatus status_ = PlayerItemStatus::unknown;
    std::exception_ptr error_;
    double duration_ = 0;
    double position_ = 0;
    double rate_ = 0;
    double anchor_ = 0;
    bool endReported_ = false;
    // The player the item is in, if any: an item belongs to one player at a time.
    std::weak_ptr<Player> owner_;
};

}  // namespace media
