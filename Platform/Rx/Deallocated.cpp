/*
 * Turns an object's destruction into a stream. The first request stores a replaying subject under
 * the object's address and hooks its destruction; later requests share that subject, and the hook
 * removes the entry before it emits.
 */
#include "Platform/Rx/Deallocated.hpp"

#include <mutex>
#include <unordered_map>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/ReplaySubject.hpp"

namespace rx {

namespace {
// One replaying subject per living object, made on first use and fed by the object's destructor.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const foundation::Object*, ReplaySubject<Unit>> subjects;
};

Registry& registry() {
    // Never deleted, so objects destroyed during static teardown can still reach it.
    static auto* instance = new Registry;
    return *instance;
}
}  // namespace

Observable<Unit> deallocated(foundation::Object& object) {
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto found = shared.subjects.find(&object);
    if (found != shared.subjects.end()) return found->second;
    ReplaySubject<Unit> subject(1);
    shared.subjects.emplace(&object, subject);
    const foundation::Object* key = &object;
    object.onDeallocate([key, subject] {
        {
            // Erased before emitting, so a new object at a reused address gets its own subject;
            // unlocked by then, so observers may call deallocated().
            auto& shared = registry();
            std::lock_guard lock(shared.mutex);
            shared.subjects.erase(key);
        }
        subject.onNext(Unit{});
        subject.onCompleted();
    });
    return subject;
}

}  // namespace rx
