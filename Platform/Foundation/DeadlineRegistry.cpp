/*
 * Keeps callbacks sorted by due time and runs them when their time comes. A threaded registry has
 * its own timer thread that sleeps until the earliest entry; otherwise a caller steps through them
 * with fireNext. Both ways pop an entry under the mutex and run its work after unlocking, so that
 * work may schedule or cancel in turn.
 */
#include "Platform/Foundation/DeadlineRegistry.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/PassingTime.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/ThreadPool.hpp"

namespace foundation::detail {

namespace {
struct Entry {
    DeadlineTarget target;
    std::function<void()> fire;
    bool parked;
    // earliestAwaited skips these entries; they still fire like the others.
    bool passing;
};
using Key = std::pair<double, DeadlineRegistry::Id>;  // time, then submission order
}  // namespace

struct DeadlineRegistry::State {
    std::function<double()> now;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<Key, Entry> entries;
    // Finds the key in `entries` for an id, which cancel needs. Both maps hold the same ids and
    // must change together.
    std::unordered_map<Id, double> times;
    Id nextId = 1;
    std::size_t parked = 0;
    bool threaded = false;
    bool stopping = false;
    std::thread timer;
};

namespace {
// Main-thread work is posted when called from another thread; everything else runs right here,
// before this returns.
void dispatch(Entry& entry) {
    if (entry.target == DeadlineTarget::main && !isMainThread())
        RunLoop::main().perform(std::move(entry.fire));
    else
        entry.fire();
}

// Pops the earliest entry due at `upTo`. Holding an activity token from the pop until the work has been
// handed on keeps quiescence checks from seeing a gap.
bool popDue(DeadlineRegistry::State& s, double upTo, Entry& out, double& at) {
    if (s.entries.empty() || s.entries.begin()->first.first > upTo) return false;
    auto node = s.entries.extract(s.entries.begin());
    at = node.key().first;
    s.times.erase(node.key().second);
    out = std::move(node.mapped());
    if (out.parked) --s.parked;
    return true;
}

void timerLoop(DeadlineRegistry::State* s) {
    std::unique_lock lock(s->mutex);
    while (!s->stopping) {
        if (s->entries.empty()) {
            s->changed.wait(lock);
            continue;
        }
        double wait = s->entries.begin()->first.first - s->now();
        if (wait > 0) {
            // Wakes on time or when the entries change, then looks again: asleep until 10 at time
            // 5, a new deadline at 7 cuts the wait to 2 seconds.
            s->changed.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        Entry entry;
        double at;
        if (!popDue(*s, s->now(), entry, at)) continue;
        Activity::begin();
        lock.unlock();
        dispatch(entry);
        // Destroys the captures while unlocked and before the activity ends, since their
        // destructors may do work too.
        entry.fire = nullptr;
        Activity::end();
        lock.lock();
    }
}
}  // namespace

DeadlineRegistry::DeadlineRegistry(bool threaded, std::function<double()> now) : state_(std::make_shared<State>()) {
    state_->now = std::move(now);
    state_->threaded = threaded;
    if (threaded) state_->timer = std::thread(timerLoop, state_.get());
}

DeadlineRegistry::~DeadlineRegistry() {
    if (state_->threaded) {
        {
            std::lock_guard lock(state_->mutex);
            // Set under the lock, so the timer cannot miss it between testing the flag and going
            // to sleep. Entries still waiting are dropped without firing.
            state_->stopping = true;
        }
        state_->changed.notify_all();
        state_->timer.join();
    }
}

DeadlineRegistry::Id DeadlineRegistry::schedule(double at, DeadlineTarget target, std::function<void()> fire,
                                                bool parked, bool passing) {
    std::unique_lock lock(state_->mutex);
    Id id = state_->nextId++;
    // Without a timer thread, immediate work that is already due runs inside this call. Its id
    // never enters the maps, so cancelling it returns false.
    if (!state_->threaded && target == DeadlineTarget::immediate && at <= state_->now()) {
        lock.unlock();
        fire();
        return id;
    }
    // Ids only grow, so entries with equal times fire in the order they were scheduled.
    state_->entries.emplace(Key{at, id}, Entry{target, std::move(fire), parked, passing || PassingTime::isActive()});
    state_->times.emplace(id, at);
    if (parked) ++state_->parked;
    state_->changed.notify_all();
    Activity::notify();  // a loop waiting for quiescence re-checks what is due
    return id;
}

bool DeadlineRegistry::cancel(Id id) {
    std::function<void()> dropped;  // destroyed outside the lock: captures may schedule or cancel
    std::lock_guard lock(state_->mutex);
    auto time = state_->times.find(id);
    // Not found means it was cancelled before or has already been popped to fire.
    if (time == state_->times.end()) return false;
    auto entry = state_->entries.find(Key{time->second, id});
    if (entry->second.parked) --state_->parked;
    dropped = std::move(entry->second.fire);
    state_->entries.erase(entry);
    state_->times.erase(time);
    state_->changed.notify_all();
    return true;
}

std::optional<double> DeadlineRegistry::earliest() const {
    std::lock_guard lock(state_->mutex);
    if (state_->entries.empty()) return std::nullopt;
    return state_->entries.begin()->first.first;
}

std::optional<double> DeadlineRegistry::earliestAwaited() const {
    std::lock_guard lock(state_->mutex);
    // The map is in time order, so the first entry that is not passing is the earliest such one.
    for (const auto& [key, entry] : state_->entries)
        if (!entry.passing) return key.first;
    return std::nullopt;
}

std::size_t DeadlineRegistry::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

std::size_t DeadlineRegistry::parkedCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->parked;
}

bool DeadlineRegistry::commitIfNoneDue(double upTo, const std::function<void()>& commit) {
    std::lock_guard lock(state_->mutex);
    if (!state_->entries.empty() && state_->entries.begin()->first.first <= upTo) return false;
    // Runs under the lock, so no deadline can slip in between the check and the commit. The
    // callback must not call this registry, as the mutex is not recursive.
    commit();
    return true;
}

// Fires at most one entry. `willFire` gets the entry's own time before its work starts, so a
// caller can move its clock there first.
bool DeadlineRegistry::fireNext(double upTo, const std::function<void(double)>& willFire) {
    Entry entry;
    double at;
    {
        std::lock_guard lock(state_->mutex);
        if (!popDue(*state_, upTo, entry, at)) return false;
        Activity::begin();
    }
    if (willFire) willFire(at);
    dispatch(entry);
    entry.fire = nullptr;
    Activity::end();
    return true;
}

}  // namespace foundation::detail
