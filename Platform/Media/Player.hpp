#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/Time.hpp"

namespace foundation {
class DispatchWorkItem;
}

namespace media {

class PlayerItem;

enum class ActionAtItemEnd : std::int64_t { advance = 0, pause = 1, none = 2 };
enum class TimeControlStatus : std::int64_t { paused = 0, waitingToPlayAtSpecifiedRate = 1, playing = 2 };

// A headless player: no picture or sound, only the timeline. While the rate is not zero the current
// item's time follows foundation::Clock; when it reaches the item's end the player applies its action at
// item end and then posts AVPlayerItemDidPlayToEndTimeNotification on the main thread, with the item as
// object, through the default notification centre. An item that is at its end stays there when played
// again until it is sought back. A negative rate plays backwards and stops (rate zero) at the start.
// Main thread; an item can be in one player at a time (giving it to a second one traps).
class Player : public foundation::Object {
public:
    static std::shared_ptr<Player> make(std::shared_ptr<PlayerItem> item = nullptr);
    static std::shared_ptr<Player> make(const foundation::URL& url);

    std::shared_ptr<PlayerItem> currentItem() const;
    virtual void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    // play() sets the rate to 1, pause() to 0.
    void play();
    void pause();
    float rate() const;
    void setRate(float rate);
    TimeControlStatus timeControlStatus() const;
    // Calls `observer` with the new rate after each change of it (play, pause, setRate, an item's end
    // pausing the player), on the thread that changed it, for as long as the token is kept.
    std::shared_ptr<void> observeRate(std::function<void(float rate)> observer);

    bool isMuted() const;
    void setMuted(bool muted);

    // The current item's time (zero without an item).
    Time currentTime() const;
    // Moves the current item to `time` (clamped to it). The completion runs later on the main thread,
    // with false when there was nothing to seek (no item, or one that is not ready).
    void seek(Time time, std::function<void(bool finished)> completionHandler = nullptr);

    // Plain players pause by default and cannot advance (setting advance traps); queue players advance.
    ActionAtItemEnd actionAtItemEnd() const;
    virtual void setActionAtItemEnd(ActionAtItemEnd action);

    std::string description() const override { return "<Player>"; }

    Player();  // use make
    ~Player() override;

protected:
    // Lock held. Makes `item` current (null: none), taking it over from nothing and loading it.
    void setCurrentItemLocked(std::shared_ptr<PlayerItem> item);
    // Lock held. Starts or stops the current item and plans the next end of item.
    void updateLocked();
    // Lock held. Takes `item` into this player; traps when another player holds it.
    void adoptLocked(const std::shared_ptr<PlayerItem>& item);
    // True while some player holds `item`.
    static bool hasOwner(const PlayerItem& item);
    // Lock held. Lets `item` go (it stops where it is).
    void releaseLocked(const std::shared_ptr<PlayerItem>& item);
    // Called on main, without the lock, when `item` has reached its end and the action at item end
    // (other than advance) is applied; before the notification is posted. Queue players advance here.
    virtual void itemDidReachEnd(const std::shared_ptr<PlayerItem>& item);

    mutable std::mutex mutex_;
    std::shared_ptr<PlayerItem> item_;
    float rate_ = 0;
    bool muted_ = false;
    ActionAtItemEnd action_ = ActionAtItemEnd::pause;

private:
    void edgeReached(std::uint64_t generation);
    void tellRate(float rate);

    std::vector<std::weak_ptr<std::function<void(float)>>> rateObservers_;

    std::shared_ptr<foundation::DispatchWorkItem> pending_;
    std::uint64_t generation_ = 0;
};

}  // namespace media
