#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Media/Player.hpp"

namespace media {

class PlayerLooper;

// A player over a queue of items: the first is current; with the default action at item end
// (advance) an item that ends leaves the queue and the next one plays at the same rate.
class QueuePlayer : public Player {
public:
    static std::shared_ptr<QueuePlayer> make(std::vector<std::shared_ptr<PlayerItem>> items = {});

    // The queue, current item first.
    std::vector<std::shared_ptr<PlayerItem>> items() const;
    void advanceToNextItem();
    // False when `item` is in a player already, or `after` is given and not in the queue.
    bool canInsert(const std::shared_ptr<PlayerItem>& item, const std::shared_ptr<PlayerItem>& after) const;
    // After `after`, or at the end when it is null. An item that cannot be inserted is ignored.
    void insert(const std::shared_ptr<PlayerItem>& item, const std::shared_ptr<PlayerItem>& after);
    void remove(const std::shared_ptr<PlayerItem>& item);
    void removeAllItems();

    // Replaces the first item (null: removes it).
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item) override;
    void setActionAtItemEnd(ActionAtItemEnd action) override;

    std::string description() const override { return "<QueuePlayer>"; }

    QueuePlayer();  // use make

protected:
    void itemDidReachEnd(const std::shared_ptr<PlayerItem>& item) override;

private:
    friend class PlayerLooper;

    // Lock held. Removes the item at `index`, making the next one current when it was the first.
    void removeLocked(std::size_t index);

    std::vector<std::shared_ptr<PlayerItem>> queue_;
    // Told about every item that left the queue at its end (a looper puts it back).
    std::function<void(const std::shared_ptr<PlayerItem>&)> endedItemObserver_;
};

}  // namespace media
