#pragma once

#include <functional>
#include <concepts>
#include <map>
#include <mutex>
#include <utility>
#include <memory>
#include <variant>
#include <vector>

namespace declarative {

namespace detail {

// Told when something it read while evaluating bodies changes.
class Invalidation {
public:
    virtual ~Invalidation() = default;
    virtual void invalidate() = 0;
};

// A source of changes that bodies read: reading it inside an evaluation registers the evaluator.
class ChangeSignal {
public:
    void track() const;
    void fire() const;

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::weak_ptr<Invalidation>> readers_;
};

// Logs the platform's warning when a published field changes off the main thread.
void warnIfPublishedOffMain();

// Installs `invalidation` as the reader of every signal tracked on this thread while alive.
class TrackingScope {
public:
    explicit TrackingScope(std::shared_ptr<Invalidation> invalidation);
    ~TrackingScope();
    TrackingScope(const TrackingScope&) = delete;
    TrackingScope& operator=(const TrackingScope&) = delete;
    static std::shared_ptr<Invalidation> current();

private:
    std::shared_ptr<Invalidation> previous_;
};

}  // namespace detail

// A two-way reference to a value someone else owns.
template <class T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}
    // A binding that always reads `value` and ignores writes.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](const T&) {});
    }
    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }
    T operator*() const { return get(); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};

// View-local state: copies of a view share it, so it lives as long as the host keeps the view.
// Writing a different value makes every host that read it evaluate again.
template <class T>
class State {
public:
    explicit State(T initial = T{}) : box_(std::make_shared<Box>(std::move(initial))) {}
    const T& get() const {
        box_->signal.track();
        return box_->value;
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    void set(T value) const {
        if constexpr (std::equality_comparable<T>) {
            if (box_->value == value) return;
        }
        box_->value = std::move(value);
        box_->signal.fire();
    }
    Binding<T> binding() const {
        auto box = box_;
        return Binding<T>(
            [box] {
                box->signal.track();
                return box->value;
            },
            [self = *this](const T& value) { self.set(value); });
    }

private:
    struct Box {
        explicit Box(T initial) : value(std::move(initial)) {}
        T value;
        detail::ChangeSignal signal;
    };
    std::shared_ptr<Box> box_;
};

// Ends a subscription when cancelled or destroyed.
class AnyCancellable {
public:
    AnyCancellable() = default;
    explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    AnyCancellable(AnyCancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    AnyCancellable& operator=(AnyCancellable&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    AnyCancellable(const AnyCancellable&) = delete;
    AnyCancellable& operator=(const AnyCancellable&) = delete;
    ~AnyCancellable() { cancel(); }
    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    // Keeps the subscription in `set` (it ends when the set is cleared or destroyed).
    void store(std::vector<AnyCancellable>& set) && { set.push_back(std::move(*this)); }

private:
    std::function<void()> cancel_;
};

using Cancellables = std::vector<AnyCancellable>;

// Values sent to subscribers in order, on the sender's thread. A subscriber may cancel itself or
// others during a delivery.
template <class T>
class Publisher {
public:
    Publisher() : core_(std::make_shared<Core>()) {}
    // Subscribers get what is sent after this call; `initial` (when given) first.
    AnyCancellable sink(std::function<void(const T&)> receive) const {
        auto receiver = std::make_shared<std::function<void(const T&)>>(std::move(receive));
        int id;
        {
            std::lock_guard lock(core_->mutex);
            id = core_->next++;
            core_->receivers[id] = receiver;
        }
        if (current_) (*receiver)(current_());
        std::weak_ptr<Core> weak = core_;
        return AnyCancellable([weak, id] {
            if (auto core = weak.lock()) {
                std::lock_guard lock(core->mutex);
                core->receivers.erase(id);
            }
        });
    }
    // Delivered outside the lock, so receivers may subscribe or cancel.
    void send(const T& value) const {
        std::vector<std::pair<int, std::shared_ptr<std::function<void(const T&)>>>> receivers;
        {
            std::lock_guard lock(core_->mutex);
            receivers.assign(core_->receivers.begin(), core_->receivers.end());
        }
        for (auto& [id, receiver] : receivers) {
            bool live;
            {
                std::lock_guard lock(core_->mutex);
                live = core_->receivers.count(id) > 0;
            }
            if (live) (*receiver)(value);
        }
    }
    // A publisher of the same stream whose new subscribers get `current()` at once.
    Publisher withCurrentValue(std::function<T()> current) const {
        Publisher copy = *this;
        copy.current_ = std::move(current);
        return copy;
    }

private:
    struct Core {
        std::mutex mutex;
        int next = 0;
        std::map<int, std::shared_ptr<std::function<void(const T&)>>> receivers;
    };
    std::shared_ptr<Core> core_;
    std::function<T()> current_;
};

using Void = std::monostate;

// A reference-typed model whose published fields announce each change before it is made.
// Bodies that read a published field evaluate again after it changes.
class ObservableObject {
public:
    virtual ~ObservableObject() = default;
    const Publisher<Void>& objectWillChange() const { return willChange_; }

private:
    template <class T>
    friend class Published;
    Publisher<Void> willChange_;
    detail::ChangeSignal signal_;
};

template <class T>
class Published {
public:
    Published(ObservableObject& owner, T initial)
        : owner_(&owner), storage_(std::make_shared<Storage>(std::move(initial))) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // A copy: the field may change on another thread (which the platform warns about).
    T get() const {
        owner_->signal_.track();
        std::lock_guard lock(storage_->mutex);
        return storage_->value;
    }
    T operator*() const { return get(); }
    // Announces the change to the owner, then to the field's subscribers (with the new value),
    // then stores it: subscribers see the new value while the field still holds the old one.
    void set(T value) {
        detail::warnIfPublishedOffMain();
        owner_->willChange_.send(Void{});
        changes_.send(value);
        {
            std::lock_guard lock(storage_->mutex);
            storage_->value = std::move(value);
        }
        owner_->signal_.fire();
    }
    Published& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    // The field's stream: the current value at once, then every new value.
    Publisher<T> publisher() const {
        std::weak_ptr<Storage> weak = storage_;
        return changes_.withCurrentValue([weak] {
            auto storage = weak.lock();
            if (!storage) return T{};
            std::lock_guard lock(storage->mutex);
            return storage->value;
        });
    }

private:
    struct Storage {
        explicit Storage(T initial) : value(std::move(initial)) {}
        std::mutex mutex;
        T value;
    };
    ObservableObject* owner_;
    std::shared_ptr<Storage> storage_;
    Publisher<T> changes_;
};

}  // namespace declarative
