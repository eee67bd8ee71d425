#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Task.hpp"

namespace foundation {

// An object whose state is confined to its own serial executor. An isolated method starts with
// `co_await isolated();` and from then on runs on the executor, continuing there after every await.
// Other work of the actor may run while it is suspended at an await (actors are re-entrant).
class Actor : public Object {
public:
    explicit Actor(std::string label = "actor");

    const std::shared_ptr<DispatchQueue>& executor() const { return executor_; }
    detail::HopAwaiter isolated() const { return detail::HopAwaiter{executor_}; }
    // True when the calling code runs on this actor's executor.
    bool isIsolated() const;
    void assertIsolated(const char* what = nullptr) const;

protected:
    explicit Actor(std::shared_ptr<DispatchQueue> executor) : executor_(std::move(executor)) {}

private:
    std::shared_ptr<DispatchQueue> executor_;
};

// The actor of the main run loop.
class MainActor {
public:
    static Actor& shared();
    // `co_await MainActor::run();` moves the calling task onto the main run loop.
    static detail::HopAwaiter run() { return shared().isolated(); }
};

}  // namespace foundation
