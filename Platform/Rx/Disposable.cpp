/*
 * Implements the handles and containers that end subscriptions and other resources. A handle
 * forwards to a target held strongly or weakly, while the containers collect handles and end them
 * together or as they are replaced. Containers move their contents out under the mutex and dispose
 * them after releasing it, so a disposal may call back into the same container without deadlocking
 * on its non-recursive mutex.
 */
#include "Platform/Rx/Disposable.hpp"

#include <algorithm>

namespace rx {

namespace {

// dispose() swaps the closure into a local, so its captures are freed when that call returns, even
// if handles to this object live on. isDisposed() is already true while the action runs.
class ActionDisposable final : public DisposableBase {
public:
    explicit ActionDisposable(std::function<void()> action) : action_(std::move(action)) {}
    void dispose() override {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            // The exchange lets one caller through; a concurrent second caller returns at once,
            // possibly before the action has finished.
            if (disposed_.exchange(true)) return;
            action.swap(action_);
        }
        if (action) action();
    }
    bool isDisposed() const override { return disposed_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::atomic<bool> disposed_{false};
    std::function<void()> action_;
};

class GroupDisposable final : public DisposableBase {
public:
    explicit GroupDisposable(std::vector<Disposable> items) : items_(std::move(items)) {}
    void dispose() override {
        std::vector<Disposable> items;
        {
            std::lock_guard lock(mutex_);
            if (disposed_.exchange(true)) return;
            items.swap(items_);
        }
        for (auto& item : items) item.dispose();
    }
    bool isDisposed() const override { return disposed_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::atomic<bool> disposed_{false};
    std::vector<Disposable> items_;
};

}  // namespace

// The handle does not keep the target alive, so something else must own it; once the target is
// gone, dispose() does nothing.
Disposable Disposable::weak(const std::shared_ptr<DisposableBase>& target) {
    Disposable handle;
    handle.weak_ = target;
    return handle;
}

void Disposable::dispose() const {
    if (strong_) {
        strong_->dispose();
    } else if (auto target = weak_.lock()) {
        target->dispose();
    }
}

// An expired weak target counts as disposed, and so does a default handle, which has neither
// pointer.
bool Disposable::isDisposed() const {
    if (strong_) return strong_->isDisposed();
    auto target = weak_.lock();
    return !target || target->isDisposed();
}

void Disposable::disposed(DisposeBag& bag) const { bag.insert(*this); }

namespace Disposables {
// The null action becomes an empty function that dispose() skips, yet the flag is still set.
Disposable create() { return Disposable(std::make_shared<ActionDisposable>(nullptr)); }
Disposable create(std::function<void()> action) {
    return Disposable(std::make_shared<ActionDisposable>(std::move(action)));
}
Disposable create(std::vector<Disposable> disposables) {
    return Disposable(std::make_shared<GroupDisposable>(std::move(disposables)));
}
}  // namespace Disposables

// Keys start at 1, so the 0 returned after disposal never matches an entry in remove().
size_t CompositeDisposable::insert(Disposable disposable) {
    {
        std::lock_guard lock(mutex_);
        if (!disposed_) {
            size_t key = nextKey_++;
            items_.emplace_back(key, std::move(disposable));
            return key;
        }
    }
    disposable.dispose();
    return 0;
}

// Does nothing for an unknown key, or after dispose() has emptied the list.
void CompositeDisposable::remove(size_t key) {
    Disposable removed;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(items_.begin(), items_.end(), [key](auto& item) { return item.first == key; });
        if (it == items_.end()) return;
        removed = std::move(it->second);
        items_.erase(it);
    }
    removed.dispose();
}

size_t CompositeDisposable::count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void CompositeDisposable::dispose() {
    std::vector<std::pair<size_t, Disposable>> items;
    {
        std::lock_guard lock(mutex_);
        if (disposed_) return;
        disposed_ = true;
        items.swap(items_);
    }
    for (auto& item : items) item.second.dispose();
}

bool CompositeDisposable::isDisposed() const {
    std::lock_guard lock(mutex_);
    return disposed_;
}

void SerialDisposable::setDisposable(Disposable disposable) {
    Disposable previous;
    {
        std::lock_guard lock(mutex_);
        if (!disposed_) {
            previous = std::move(current_);
            current_ = std::move(disposable);
        } else {
            // The rejected newcomer takes the place of the previous one, so the single call below
            // ends whichever has to go.
            previous = std::move(disposable);
        }
    }
    previous.dispose();
}

Disposable SerialDisposable::disposable() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void SerialDisposable::dispose() {
    Disposable current;
    {
        std::lock_guard lock(mutex_);
        if (disposed_) return;
        disposed_ = true;
        current = std::move(current_);
    }
    current.dispose();
}

bool SerialDisposable::isDisposed() const {
    std::lock_guard lock(mutex_);
    return disposed_;
}

// The flag is tested under the mutex that dispose() holds while setting it, so a racing assignment
// is either stored first and ended there, or sees the flag and is ended here.
void SingleAssignmentDisposable::setDisposable(Disposable disposable) {
    {
        std::lock_guard lock(mutex_);
        if (!disposed_.load(std::memory_order_acquire)) {
            current_ = std::move(disposable);
            return;
        }
    }
    disposable.dispose();
}

void SingleAssignmentDisposable::dispose() {
    Disposable current;
    {
        std::lock_guard lock(mutex_);
        if (disposed_.exchange(true)) return;
        current = std::move(current_);
    }
    current.dispose();
}

DisposeBag::~DisposeBag() {
    for (auto& item : take()) item.dispose();
}

DisposeBag::DisposeBag(DisposeBag&& other) noexcept : items_(other.take()) {}

DisposeBag& DisposeBag::operator=(DisposeBag&& other) noexcept {
    if (this == &other) return *this;
    // Taken before locking this bag, so the two mutexes are never held together and bags assigned
    // to each other on two threads cannot deadlock.
    auto incoming = other.take();
    std::vector<Disposable> previous;
    {
        std::lock_guard lock(mutex_);
        previous.swap(items_);
        items_ = std::move(incoming);
    }
    for (auto& item : previous) item.dispose();
    return *this;
}

void DisposeBag::insert(Disposable disposable) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(disposable));
}

// Leaves the bag empty but still usable: a later insert() starts a new list.
std::vector<Disposable> DisposeBag::take() {
    std::lock_guard lock(mutex_);
    std::vector<Disposable> items;
    items.swap(items_);
    return items;
}

}  // namespace rx
