#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

// Root of every reference type. Held by std::shared_ptr; weak references are std::weak_ptr.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Text used by "%@" and debug output.
    virtual std::string description() const;

    // Runs `handler` once from the destructor, on the destroying thread. Used for deallocation
    // signals; a handler must not touch the object.
    void onDeallocate(std::function<void()> handler);

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    std::mutex deallocationMutex_;
    std::vector<std::function<void()>> deallocationHandlers_;
};

}  // namespace foundation
