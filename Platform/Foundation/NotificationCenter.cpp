/*
 * Keeps a list of registrations and hands each posted notification to those that match. A post
 * picks its targets under the mutex and calls them after releasing it, so callbacks can use the
 * center again. Each call passes through the registration's gate, which removal closes, so an
 * entry already picked or queued can still be stopped.
 */
#include "Platform/Foundation/NotificationCenter.hpp"

#include <algorithm>

#include "Platform/Foundation/CallbackGate.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"

namespace foundation {

namespace {
// One registration. Its fields are filled before it joins the list and only the gate changes
// afterwards, so a delivery can read them without the center's mutex. It is shared because posts
// and queued blocks may still hold it after its removal.
struct Entry {
    // The observer object or the block's token, as an Object (never reached through: it may be gone).
    const Object* identity = nullptr;
    // Set for selector observers: delivery stops once the observer is gone.
    std::weak_ptr<Object> observer;
    // Needed because an empty weak_ptr also reports expired: without this flag, block observers
    // would count as dead and be dropped at the next post.
    bool weaklyHeld = false;
    std::function<void(const Notification&)> deliver;
    std::optional<std::string> name;
    std::weak_ptr<Object> object;
    // Remembers that a sender was asked for even after that sender is destroyed; the entry then
    // matches nothing instead of everything.
    bool filtersObject = false;
    std::shared_ptr<DispatchQueue> queue;
    CallbackGate gate;

    bool isAlive() const { return !weaklyHeld || !observer.expired(); }
    bool matches(const Notification& notification) const {
        if (name && *name != notification.name) return false;
        if (!filtersObject) return true;
        auto sender = object.lock();
        // The null test matters: a destroyed sender locks to null, which would otherwise equal the
        // null object of a notification posted without one.
        return sender && sender == notification.object;
    }
};

// Carries no data; its address is what identifies a block registration when it is removed.
class ObserverToken final : public Object {
public:
    std::string description() const override { return "<NotificationObserverToken>"; }
};

// The pass is held for the whole call, so the gate knows that a delivery is in progress. Once the
// gate is closed the pass tests false and the notification is dropped.
void run(Entry& entry, const Notification& notification) {
    CallbackGate::Pass pass(entry.gate);
    if (pass) entry.deliver(notification);
}
}  // namespace

// One mutex guards both lists. Recorders are held weakly, so dropping the recorder is enough to
// end its recording.
struct NotificationCenter::State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<std::weak_ptr<NotificationRecorder>> recorders;
};

// Returns a copy, since other threads may go on recording once the lock is released.
std::vector<Notification> NotificationRecorder::posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
}

std::vector<std::string> NotificationRecorder::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& post : posts_) names.push_back(post.name);
    return names;
}

void NotificationRecorder::clear() {
    std::lock_guard lock(mutex_);
    posts_.clear();
}

void NotificationRecorder::record(const Notification& notification) {
    std::lock_guard lock(mutex_);
    posts_.push_back(notification);
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::~NotificationCenter() = default;

std::shared_ptr<NotificationCenter> NotificationCenter::defaultCenter() {
    static const auto center = std::make_shared<NotificationCenter>();
    return center;
}

// Shared by both kinds of observer: a null `weakObserver` marks a block registration, which has no
// lifetime to watch. The entry is built before the lock is taken, so the mutex covers only the
// append.
void NotificationCenter::addEntry(const Object* identity, const std::shared_ptr<Object>& weakObserver,
                                  std::function<void(const Notification&)> deliver, std::optional<std::string> name,
                                  const std::shared_ptr<Object>& object, std::shared_ptr<DispatchQueue> queue) {
    auto entry = std::make_shared<Entry>();
    entry->identity = identity;
    if (weakObserver) {
        entry->observer = weakObserver;
        entry->weaklyHeld = true;
    }
    entry->deliver = std::move(deliver);
    entry->name = std::move(name);
    if (object) {
        entry->object = object;
        entry->filtersObject = true;
    }
    entry->queue = std::move(queue);
    std::lock_guard lock(state_->mutex);
    state_->entries.push_back(std::move(entry));
}

std::shared_ptr<Object> NotificationCenter::addObserver(std::optional<std::string> name,
                                                        const std::shared_ptr<Object>& object,
                                                        std::shared_ptr<DispatchQueue> queue,
                                                        std::function<void(const Notification&)> block) {
    auto token = std::make_shared<ObserverToken>();
    addEntry(token.get(), nullptr, std::move(block), std::move(name), object, std::move(queue));
    return token;
}

void NotificationCenter::removeObserver(const Object* observer) { removeObserver(observer, std::nullopt, nullptr); }

void NotificationCenter::removeObserver(const Object* observer, const std::optional<std::string>& name,
                                        const Object* object) {
    // Keeps the removed entries alive beyond the erase, so that their gates can be closed after
    // the mutex is released.
    std::vector<std::shared_ptr<Entry>> removed;
    {
        std::lock_guard lock(state_->mutex);
        auto& entries = state_->entries;
        // The stable form keeps the remaining entries in registration order, which is the delivery
        // order, and leaves the removed ones intact at the tail.
        auto keep = std::stable_partition(entries.begin(), entries.end(), [&](const std::shared_ptr<Entry>& entry) {
            // Filters must have been registered to be hit: removing for name "A" leaves an entry
            // that observes every name, and removing for an object leaves one without an object
            // filter.
            bool hit = entry->identity == observer && (!name || entry->name == name) &&
                       (!object || (entry->filtersObject && entry->object.lock().get() == object));
            return !hit;
        });
        removed.assign(keep, entries.end());
        entries.erase(keep, entries.end());
    }
    // Done outside the mutex because a running callback may need that mutex to add, remove or
    // post; waiting for it with the mutex held would deadlock.
    for (const auto& entry : removed) entry->gate.close();
}

void NotificationCenter::post(const std::string& name, const std::shared_ptr<Object>& object,
                              const Value::Dictionary& userInfo) {
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification) {
    // A snapshot of the targets: an observer added by a callback during this post does not receive
    // this notification, while one removed meanwhile is stopped by its gate.
    std::vector<std::shared_ptr<Entry>> targets;
    std::vector<std::shared_ptr<NotificationRecorder>> recorders;
    {
        std::lock_guard lock(state_->mutex);
        auto& entries = state_->entries;
        // Destroyed observers are forgotten here, at the next post of any name, not at the moment
        // they die.
        std::erase_if(entries, [](const std::shared_ptr<Entry>& entry) { return !entry->isAlive(); });
        for (const auto& entry : entries)
            if (entry->matches(notification)) targets.push_back(entry);
        std::erase_if(state_->recorders, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : state_->recorders)
            if (auto recorder = weak.lock()) recorders.push_back(std::move(recorder));
    }
    // Recorders come before observers, so a notification posted from inside a callback is recorded
    // after the one that caused it.
    for (const auto& recorder : recorders) recorder->record(notification);
    for (const auto& entry : targets) {
        if (entry->queue) {
            // Captures a copy of the notification, because the caller's may be gone when the queue
            // gets to it. The copy also keeps the sender alive until then.
            entry->queue->async([entry, notification] { run(*entry, notification); });
        } else {
            run(*entry, notification);
        }
    }
}

std::shared_ptr<NotificationRecorder> NotificationCenter::recordPosts() {
    auto recorder = std::make_shared<NotificationRecorder>();
    std::lock_guard lock(state_->mutex);
    state_->recorders.push_back(recorder);
    return recorder;
}

}  // namespace foundation
