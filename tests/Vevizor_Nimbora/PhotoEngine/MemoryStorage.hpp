/*
 * Implements CleanPhotosStorage with plain members, so tests can run a facade without touching
 * disk. One macro generates the code for each cached list, and the algorithm version is written
 * out by hand beside them. A single mutex guards the values, while the read hook runs before that
 * mutex is taken.
 */
#pragma once

#include <functional>
#include <mutex>
#include <string_view>

#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

namespace vevizor::testing {

// The classic cache in memory, counting writes per list. `beforeRead`, when set, runs at the start of
// every read with the getter's name (a test can hold a reader there).
class MemoryStorage final : public CleanPhotosStorage {
public:
    using Groups = std::vector<Section<GalleryAsset>>;
    using Records = std::vector<GalleryAsset>;
    // A reader held in this hook does not hold the mutex, so setters can still run meanwhile. The
    // hook itself is read without a lock, so set it before other threads start reading.
    std::function<void(std::string_view getter)> beforeRead;

// Token pasting names the members: `videos` gives the value `videos_` and the counter
// `videosWrites`. Getters return a copy made under the lock, so a later write does not change a
// list already handed out. Both members are public, and a test that reads them directly bypasses
// the lock.
#define MEMORY_LIST(getter, setter, type)                    \
    type getter() const override {                           \
        if (beforeRead) beforeRead(#getter);                 \
        std::lock_guard lock(mutex_);                        \
        return getter##_;                                    \
    }                                                        \
    void setter(const type& value) override {                \
        std::lock_guard lock(mutex_);                        \
        getter##_ = value;                                   \
        ++getter##Writes;                                    \
    }                                                        \
    type getter##_;                                          \
    int getter##Writes = 0;

    MEMORY_LIST(similarPhotos, setSimilarPhotos, Groups)
    MEMORY_LIST(similarLivePhotos, setSimilarLivePhotos, Groups)
    MEMORY_LIST(notRelevantPhotos, setNotRelevantPhotos, Records)
    MEMORY_LIST(notRelevantLivePhotos, setNotRelevantLivePhotos, Records)
    MEMORY_LIST(screenshots, setScreenshots, Records)
    MEMORY_LIST(videos, setVideos, Records)
#undef MEMORY_LIST

    int64_t lastCachedAlgorithmVersion() const override {
        if (beforeRead) beforeRead("lastCachedAlgorithmVersion");
        std::lock_guard lock(mutex_);
        return version_;
    }
    // Unlike the list setters, this one counts no writes.
    void setLastCachedAlgorithmVersion(int64_t value) override {
        std::lock_guard lock(mutex_);
        version_ = value;
    }
    int64_t version_ = 0;

private:
    // Mutable because the const getters lock it too.
    mutable std::mutex mutex_;
};

}  // namespace vevizor::testing
