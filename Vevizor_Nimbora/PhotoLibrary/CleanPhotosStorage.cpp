#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

template <class T>
std::vector<T> readList(const foundation::UserDefaults& defaults, const std::string& key) {
    auto data = defaults.dataForKey(key);
    if (!data) return {};
    try {
        return foundation::JSONDecoder().decode<std::vector<T>>(*data);
    } catch (...) {
        return {};
    }
}

template <class T>
void writeList(foundation::UserDefaults& defaults, const std::vector<T>& list, const std::string& key) {
    foundation::Data data;
    try {
        data = foundation::JSONEncoder().encode(list);
    } catch (...) {
        return;
    }
    defaults.set(foundation::Value(std::move(data)), key);
}

}  // namespace

UserDefaultsCleanPhotosStorage::UserDefaultsCleanPhotosStorage(std::shared_ptr<foundation::UserDefaults> defaults)
    : defaults_(std::move(defaults)) {}

std::shared_ptr<UserDefaultsCleanPhotosStorage> UserDefaultsCleanPhotosStorage::shared() {
    return std::make_shared<UserDefaultsCleanPhotosStorage>(DefaultStorage::shared()->defaults());
}

#define VEVIZOR_LIST(getter, setter, type, key)                                                      \
    std::vector<type> UserDefaultsCleanPhotosStorage::getter() const { return readList<type>(*defaults_, key); } \
    void UserDefaultsCleanPhotosStorage::setter(const std::vector<type>& value) { writeList(*defaults_, value, key); }

VEVIZOR_LIST(similarPhotos, setSimilarPhotos, Section<GalleryAsset>, "similarPhotos")
VEVIZOR_LIST(similarLivePhotos, setSimilarLivePhotos, Section<GalleryAsset>, "similarLivePhotos")
VEVIZOR_LIST(notRelevantPhotos, setNotRelevantPhotos, GalleryAsset, "notRelevantPhotos")
VEVIZOR_LIST(notRelevantLivePhotos, setNotRelevantLivePhotos, GalleryAsset, "notRelevantLivePhotos")
VEVIZOR_LIST(screenshots, setScreenshots, GalleryAsset, "screenshots")
VEVIZOR_LIST(videos, setVideos, GalleryAsset, "videos")
#undef VEVIZOR_LIST

int64_t UserDefaultsCleanPhotosStorage::lastCachedAlgorithmVersion() const {
    return defaults_->integerForKey("lastCachedAlgorithmVersion");
}

void UserDefaultsCleanPhotosStorage::setLastCachedAlgorithmVersion(int64_t value) {
    defaults_->set(foundation::Value(value), "lastCachedAlgorithmVersion");
}

}  // namespace vevizor
