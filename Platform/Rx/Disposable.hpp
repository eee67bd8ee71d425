#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace rx {

// Something that can be ended: a subscription, a scheduled action, a resource. Disposing is idempotent
// and safe from any thread.
class DisposableBase {
public:
    virtual ~DisposableBase() = default;
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;
};

class DisposeBag;

// A handle to a DisposableBase. Copies end the same thing. A handle may hold its target weakly: the
// subscription machinery hands out weak handles so that a handle kept after its subscription ended holds
// none of that subscription's closures. A default handle disposes nothing.
class Disposable {
public:
    Disposable() = default;
    Disposable(std::shared_ptr<DisposableBase> target) : strong_(std::move(target)) {}
    static Disposable weak(const std::shared_ptr<DisposableBase>& target);

    void dispose() const;
    bool isDisposed() const;
    // Puts this subscription into `bag`, which ends it with itself.
    void disposed(DisposeBag& bag) const;
    explicit operator bool() const { return strong_ || !weak_.expired(); }

private:
    std::shared_ptr<DisposableBase> strong_;
    std::weak_ptr<DisposableBase> weak_;
};

namespace Disposables {
// A handle that disposes nothing (and reports itself disposed only once disposed).
Disposable create();
// Runs `action` once, on the first dispose.
Disposable create(std::function<void()> action);
// Disposes all of them together.
Disposable create(std::vector<Disposable> disposables);
}  // namespace Disposables

// A set of disposables ended together. Adding to a disposed composite disposes the newcomer at once.
class CompositeDisposable final : public DisposableBase {
public:
    static std::shared_ptr<CompositeDisposable> make() { return std::make_shared<CompositeDisposable>(); }
    // Returns a key for remove(); 0 when the composite was already disposed.
    size_t insert(Disposable disposable);
    // Disposes and forgets the disposable inserted under `key`.
    void remove(size_t key);
    size_t count() const;
    void dispose() override;
    bool isDisposed() const override;

private:
    mutable std::mutex mutex_;
    bool disposed_ = false;
    size_t nextKey_ = 1;
    std::vector<std::pair<size_t, Disposable>> items_;
};

// Holds one disposable at a time: setting a new one disposes the previous; once disposed, every later
// one is disposed at once.
class SerialDisposable final : public DisposableBase {
public:
    static std::shared_ptr<SerialDisposable> make() { return std::make_shared<SerialDisposable>(); }
    void setDisposable(Disposable disposable);
    Disposable disposable() const;
    void dispose() override;
    bool isDisposed() const override;

private:
    mutable std::mutex mutex_;
    bool disposed_ = false;
    Disposable current_;
};

// Takes its disposable after it was made (subscriptions return theirs only after the subscribe call,
// while a synchronous source may already have ended them). Disposed before assignment, it disposes the
// assigned one at once.
class SingleAssignmentDisposable final : public DisposableBase {
public:
    void setDisposable(Disposable disposable);
    void dispose() override;
    bool isDisposed() const override { return disposed_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::atomic<bool> disposed_{false};
    Disposable current_;
};

// Ends its subscriptions when destroyed or replaced (`bag = DisposeBag()`).
class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();
    DisposeBag(const DisposeBag&) = delete;
    DisposeBag& operator=(const DisposeBag&) = delete;
    DisposeBag(DisposeBag&& other) noexcept;
    // Disposes what this bag held and takes over `other`'s subscriptions.
    DisposeBag& operator=(DisposeBag&& other) noexcept;

    void insert(Disposable disposable);

private:
    std::vector<Disposable> take();
    std::mutex mutex_;
    std::vector<Disposable> items_;
};

}  // namespace rx
