/*
 * Keeps a list of handlers per object and runs them in the order added when the object is
 * destroyed. The destructor swaps the list out first, so no handler runs with the mutex held.
 */
#include "Platform/Foundation/Object.hpp"

#include <cstdio>

namespace foundation {

Object::~Object() {
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(deallocationMutex_);
        handlers.swap(deallocationHandlers_);
    }
    for (auto& handler : handlers) handler();
}

std::string Object::description() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "<Object: %p>", static_cast<const void*>(this));
    return buffer;
}

void Object::onDeallocate(std::function<void()> handler) {
    std::lock_guard lock(deallocationMutex_);
    deallocationHandlers_.push_back(std::move(handler));
}

}  // namespace foundation
