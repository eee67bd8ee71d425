#include "Vevizor_Nimbora/Extensions/DeletedAssetsCount.hpp"

#include <mutex>

#include "Platform/Foundation/UserDefaults.hpp"

namespace vevizor {

namespace {

void increment(const char* key, int64_t by) {
    // The read and the write belong together: two cleanings finishing at once both count.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto defaults = foundation::UserDefaults::standard();
    defaults->set(foundation::Value(defaults->integerForKey(key) + by), key);
}

}  // namespace

void incrementDeletedPhotosCount(int64_t by) { increment("deletedPhotosCount", by); }
void incrementDeletedVideosCount(int64_t by) { increment("deletedVideosCount", by); }

}  // namespace vevizor
