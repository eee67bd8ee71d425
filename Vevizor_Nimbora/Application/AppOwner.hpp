#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace vevizor {

// The one owner of the app's process-lifetime objects (the photo engine's facade, the theme manager,
// the date helper, the placeholder tiles). There is one owner per installed device: the first use after
// a device is installed (foundation::setEnvironment) makes a new owner, so a second device in one process
// (tests, the console) starts from fresh state, bound to its own defaults. An owner ends its objects in
// the reverse order of their making, when the next device's owner replaces it or when `end()` is called;
// the app's `main` calls it before the process exits, so no object outlives the platform state it was
// made with.
class AppOwner {
  public:
    // The owner of the installed device.
    static std::shared_ptr<AppOwner> current();
    // Ends the current owner's objects now; the next use makes a new owner.
    static void end();

    AppOwner() = default;
    AppOwner(const AppOwner&) = delete;
    AppOwner& operator=(const AppOwner&) = delete;
    ~AppOwner();

    // The owner's object of type T (and `tag`, for several of one type), made by `make` on first use.
    // `make` runs without the owner's lock, so it may ask for other objects; when two threads make the
    // same object at once, the first one kept wins.
    template <class T, class Make>
    std::shared_ptr<T> object(Make&& make, int tag = 0) {
        if (auto found = find(typeid(T), tag)) return std::static_pointer_cast<T>(found);
        std::shared_ptr<T> made = make();
        return std::static_pointer_cast<T>(
            keep(typeid(T), tag, std::const_pointer_cast<std::remove_const_t<T>>(made)));
    }

    // How many objects the owner holds.
    size_t count() const;

  private:
    struct Entry {
        std::type_index type;
        int tag;
        std::shared_ptr<void> object;
    };
    std::shared_ptr<void> find(std::type_index type, int tag) const;
    std::shared_ptr<void> keep(std::type_index type, int tag, std::shared_ptr<void> object);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // in the order of their making
};

}  // namespace vevizor
