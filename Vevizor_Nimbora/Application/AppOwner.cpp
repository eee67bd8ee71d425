#include "Vevizor_Nimbora/Application/AppOwner.hpp"

#include "Platform/Foundation/Environment.hpp"

namespace vevizor {

namespace {

struct Holder {
    std::mutex mutex;
    std::shared_ptr<AppOwner> owner;
    uint64_t generation = 0;
};

// Never destroyed: static destructors run in an order the app does not choose, so the owner is ended by
// `end()` (or by the next device's owner), never by the exit.
Holder& holder() {
    static auto* shared = new Holder();
    return *shared;
}

}  // namespace

std::shared_ptr<AppOwner> AppOwner::current() {
    // Ended after the lock is released: its objects may ask for the new owner.
    std::shared_ptr<AppOwner> previous;
    auto& shared = holder();
    std::lock_guard lock(shared.mutex);
    const auto generation = foundation::environmentGeneration();
    if (!shared.owner || shared.generation != generation) {
        previous = std::move(shared.owner);
        shared.owner = std::make_shared<AppOwner>();
        shared.generation = generation;
    }
    return shared.owner;
}

void AppOwner::end() {
    std::shared_ptr<AppOwner> ending;
    {
        auto& shared = holder();
        std::lock_guard lock(shared.mutex);
        ending = std::move(shared.owner);
    }
}

AppOwner::~AppOwner() {
    // Latest first: an object may use the ones made before it.
    std::vector<Entry> entries;
    {
        std::lock_guard lock(mutex_);
        entries = std::move(entries_);
    }
    while (!entries.empty()) entries.pop_back();
}

size_t AppOwner::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::shared_ptr<void> AppOwner::find(std::type_index type, int tag) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.type == type && entry.tag == tag) return entry.object;
    return nullptr;
}

std::shared_ptr<void> AppOwner::keep(std::type_index type, int tag, std::shared_ptr<void> object) {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.type == type && entry.tag == tag) return entry.object;
    entries_.push_back({type, tag, object});
    return object;
}

}  // namespace vevizor
