#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/DispatchTime.hpp"
#include "Platform/Foundation/Object.hpp"

namespace foundation {

class DispatchQueue;

// Counts outstanding work; notifications and waiters run once the count returns to zero.
class DispatchGroup : public Object {
public:
    DispatchGroup();
    ~DispatchGroup() override;

    void enter();
    // A leave without a matching enter traps, as the platform does.
    void leave();
    // Submits `work` to `queue` as part of the group.
    void async(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> work);
    // Runs `work` on `queue` once the group is empty (at once if it is empty now).
    void notify(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> work);
    void wait();
    DispatchTimeoutResult wait(DispatchTime deadline);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace foundation
