#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/Value.hpp"

namespace foundation {

class DispatchQueue;

struct Notification {
    std::string name;
    // The sender; observers registered for an object get only its notifications.
    std::shared_ptr<Object> object;
    Value::Dictionary userInfo;

    const Value* userInfoValue(const std::string& key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : &it->second;
    }
};

// Collects what a center posts while it is alive (test hook).
class NotificationRecorder {
public:
    std::vector<Notification> posts() const;
    std::vector<std::string> names() const;
    void clear();
    void record(const Notification& notification);

private:
    mutable std::mutex mutex_;
    std::vector<Notification> posts_;
};

// Broadcasts named notifications to observers, in the order they registered. A name of none
// observes every name. Thread-safe; observers may add and remove observers while being called.
// Once a removal returns, the removed observer is not running on another thread and is not called
// again (a delivery queued before the removal is dropped).
class NotificationCenter : public Object {
public:
    static std::shared_ptr<NotificationCenter> defaultCenter();

    // Selector-style observers: the center holds `observer` weakly and calls `method` on it
    // synchronously on the posting thread; a destroyed observer is skipped and forgotten.
    template <class T>
    void addObserver(const std::shared_ptr<T>& observer, void (T::*method)(const Notification&),
                     std::optional<std::string> name, const std::shared_ptr<Object>& object = nullptr) {
        static_assert(std::is_base_of_v<Object, T>, "observers are Objects");
        std::weak_ptr<T> weak = observer;
        addEntry(static_cast<const Object*>(observer.get()), observer, [weak, method](const Notification& n) {
            if (auto strong = weak.lock()) ((*strong).*method)(n);
        }, std::move(name), object, nullptr);
    }
    template <class T>
    void addObserver(const std::shared_ptr<T>& observer, void (T::*method)(), std::optional<std::string> name,
                     const std::shared_ptr<Object>& object = nullptr) {
        static_assert(std::is_base_of_v<Object, T>, "observers are Objects");
        std::weak_ptr<T> weak = observer;
        addEntry(static_cast<const Object*>(observer.get()), observer, [weak, method](const Notification&) {
            if (auto strong = weak.lock()) ((*strong).*method)();
        }, std::move(name), object, nullptr);
    }

    // Block observers: with no queue the block runs synchronously on the posting thread, otherwise it
    // is queued on `queue`. The center keeps the block until the returned token is removed.
    std::shared_ptr<Object> addObserver(std::optional<std::string> name, const std::shared_ptr<Object>& object,
                                        std::shared_ptr<DispatchQueue> queue,
                                        std::function<void(const Notification&)> block);

    // Removes every registration of `observer` (an observer object or a block token).
    void removeObserver(const Object* observer);
    void removeObserver(const std::shared_ptr<Object>& observer) { removeObserver(observer.get()); }
    // Removes the registrations of `observer` for `name` (none: any) and `object` (null: any).
    void removeObserver(const Object* observer, const std::optional<std::string>& name, const Object* object = nullptr);

    // Calls every matching observer before returning (queued blocks are only queued).
    void post(const std::string& name, const std::shared_ptr<Object>& object = nullptr,
              const Value::Dictionary& userInfo = {});
    void post(const Notification& notification);

    // Records every post of this center while the returned recorder is alive.
    std::shared_ptr<NotificationRecorder> recordPosts();

    std::string description() const override { return "<NotificationCenter>"; }

    NotificationCenter();
    ~NotificationCenter() override;

private:
    struct State;
    void addEntry(const Object* identity, const std::shared_ptr<Object>& weakObserver,
                  std::function<void(const Notification&)> deliver, std::optional<std::string> name,
                  const std::shared_ptr<Object>& object, std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<State> state_;
};

}  // namespace foundation
