#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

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

bool sameRecord(const GalleryAsset& a, const GalleryAsset& b) {
    return a.id == b.id && a.size == b.size && a.date == b.date && a.pixelSize == b.pixelSize &&
           a.duration == b.duration && a.timestamp == b.timestamp && a.variance == b.variance &&
           a.isBestResult == b.isBestResult && a.fpo == b.fpo;
}
bool sameElement(const GalleryAsset& a, const GalleryAsset& b) { return sameRecord(a, b); }
bool sameElement(const Section<GalleryAsset>& a, const Section<GalleryAsset>& b) {
    return a.id == b.id && a.date == b.date && std::ranges::equal(a.values, b.values, sameRecord);
}
const std::string& keyOf(const GalleryAsset& record) { return record.id; }
const std::string& keyOf(const Section<GalleryAsset>& section) { return section.id; }

}  // namespace

// The JSON text of one list as the encoder writes it (a compact array), made from the text of each
// element; an element equal in every field to one of the last encoding reuses that text, so a list
// of thousands of groups that an update touched in a few is not encoded anew.
template <class T>
struct UserDefaultsCleanPhotosStorage::EncodedList {
    std::unordered_map<std::string, std::pair<T, std::string>> elements;

    foundation::Data encode(const std::vector<T>& list) {
        std::unordered_map<std::string, std::pair<T, std::string>> next;
        std::string text = "[";
        for (const auto& element : list) {
            if (text.size() > 1) text += ',';
            auto found = elements.find(keyOf(element));
            std::string fragment = found != elements.end() && sameElement(found->second.first, element)
                                       ? found->second.second
                                       : foundation::json::serialize(foundation::json::encode(element));
            text += fragment;
            next.insert_or_assign(keyOf(element), std::pair{element, std::move(fragment)});
        }
        text += ']';
        elements = std::move(next);
        return foundation::Data::fromString(text);
    }
};

struct UserDefaultsCleanPhotosStorage::Encodings {
    std::mutex mutex;
    std::map<std::string, EncodedList<Section<GalleryAsset>>> sections;
    std::map<std::string, EncodedList<GalleryAsset>> records;
    auto& of(const std::string& key, const std::vector<Section<GalleryAsset>>&) { return sections[key]; }
    auto& of(const std::string& key, const std::vector<GalleryAsset>&) { return records[key]; }
};

// A list equal to the stored one is not written again: every write rewrites the whole store.
template <class T>
void UserDefaultsCleanPhotosStorage::writeList(const std::vector<T>& list, const std::string& key) {
    foundation::Data data;
    {
        std::lock_guard lock(encodings_->mutex);
        auto& encoded = encodings_->of(key, list);
        try {
            data = encoded.encode(list);
        } catch (...) {
            encoded.elements.clear();
            return;
        }
    }
    if (defaults_->dataForKey(key) == data) return;
    defaults_->set(foundation::Value(std::move(data)), key);
}


UserDefaultsCleanPhotosStorage::UserDefaultsCleanPhotosStorage(std::shared_ptr<foundation::UserDefaults> defaults)
    : defaults_(std::move(defaults)), encodings_(std::make_unique<Encodings>()) {}

UserDefaultsCleanPhotosStorage::~UserDefaultsCleanPhotosStorage() = default;

std::shared_ptr<UserDefaultsCleanPhotosStorage> UserDefaultsCleanPhotosStorage::shared() {
    return std::make_shared<UserDefaultsCleanPhotosStorage>(DefaultStorage::shared()->defaults());
}

#define VEVIZOR_LIST(getter, setter, type, key)                                                      \
    std::vector<type> UserDefaultsCleanPhotosStorage::getter() const { return readList<type>(*defaults_, key); } \
    void UserDefaultsCleanPhotosStorage::setter(const std::vector<type>& value) { writeList(value, key); }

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
    auto stored = defaults_->objectForKey("lastCachedAlgorithmVersion");
    if (stored && stored->int64Value() == value) return;
    defaults_->set(foundation::Value(value), "lastCachedAlgorithmVersion");
}

}  // namespace vevizor
