#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

// Guards a callback that other threads may be running while its owner switches it off. After
// close() returns, the callback runs on no other thread and never starts again; close() from inside
// the callback does not wait for itself. Observers of user defaults and notifications use it.
class CallbackGate {
public:
    // True (and the caller is inside) unless closed.
    bool enter();
    void leave();
    void close();
    bool isOpen() const;

    // Enters for the lifetime of the pass.
    class Pass {
    public:
        explicit Pass(CallbackGate& gate) : gate_(gate), entered_(gate.enter()) {}
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() {
            if (entered_) gate_.leave();
        }
        explicit operator bool() const { return entered_; }

    private:
        CallbackGate& gate_;
        bool entered_;
    };

private:
    mutable std::mutex mutex_;
    std::condition_variable left_;
    bool open_ = true;
    std::vector<std::thread::id> inside_;
};

}  // namespace foundation
