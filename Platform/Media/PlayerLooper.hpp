#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Foundation/Object.hpp"

namespace media {

class PlayerItem;
class QueuePlayer;

enum class PlayerLooperStatus : std::int64_t { unknown = 0, ready = 1, failed = 2, cancelled = 3 };

// Plays a template item over and over through a queue player, for as long as the looper is alive.
// The looper empties the player's queue and fills it with copies of the template item; each copy
// that ends is replaced by a new one at the back, so the player never runs out and the template item
// itself never plays (the end notifications name the copies). The player is held weakly.
class PlayerLooper : public foundation::Object {
public:
    static std::shared_ptr<PlayerLooper> make(const std::shared_ptr<QueuePlayer>& player,
                                              const std::shared_ptr<PlayerItem>& templateItem);

    PlayerLooperStatus status() const;
    std::exception_ptr error() const;
    // Copies that played to their end.
    std::int64_t loopCount() const;
    // The copies in the player's queue that the looper put there.
    std::vector<std::shared_ptr<PlayerItem>> loopingPlayerItems() const;
    // Stops adding copies; those queued still play.
    void disableLooping();

    std::string description() const override { return "<PlayerLooper>"; }

    PlayerLooper(const std::shared_ptr<QueuePlayer>& player, std::shared_ptr<PlayerItem> templateItem);  // use make

private:
    void itemEnded(const std::shared_ptr<PlayerItem>& item);

    std::weak_ptr<QueuePlayer> player_;
    const std::shared_ptr<PlayerItem> template_;
    mutable std::mutex mutex_;
    PlayerLooperStatus status_ = PlayerLooperStatus::unknown;
    std::exception_ptr error_;
    std::int64_t loopCount_ = 0;
    std::vector<std::weak_ptr<PlayerItem>> copies_;
};

}  // namespace media
