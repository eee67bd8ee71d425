/*
 * Keeps the lists of analysis results as JSON in user defaults and skips writing a list that has
 * not changed. A list setter goes through encodeList, which yields a value only when one has to be
 * written, and then through store. The encodings and last written values are kept by key behind
 * one mutex; the getters bypass them and decode what the defaults hold.
 */
#include "Vevizor_Nimbora/PhotoLibrary/CleanPhotosStorage.hpp"

#include <map>
#include <mutex>

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/EncodedJSONList.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

// Reading is all or nothing: an exception while decoding gives an empty list, not the part already
// read.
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

}  // namespace

struct UserDefaultsCleanPhotosStorage::Encodings {
    std::mutex mutex;
    std::map<std::string, EncodedJSONList<Section<GalleryAsset>>> sections;
    std::map<std::string, EncodedJSONList<GalleryAsset>> records;
    // What was last stored under each key: the defaults share a stored data value, so an equal handle
    // tells that it is still there without copying or comparing the bytes.
    std::map<std::string, foundation::Value> written;
    // The unnamed list only selects the overload, and with it the map for that element type. The
    // first use of a key creates an empty encoding there.
    auto& of(const std::string& key, const std::vector<Section<GalleryAsset>>&) { return sections[key]; }
    auto& of(const std::string& key, const std::vector<GalleryAsset>&) { return records[key]; }
};

// A list equal to the one this storage last stored, still stored, is not written again: every write
// rewrites the defaults file.
template <class T>
std::optional<foundation::Value> UserDefaultsCleanPhotosStorage::encodeList(const std::vector<T>& list,
                                                                            const std::string& key) {
    // EncodedJSONList is not thread-safe, so the lock covers both the comparison and the encoding.
    std::lock_guard lock(encodings_->mutex);
    auto& encoded = encodings_->of(key, list);
    auto written = encodings_->written.find(key);
    // Skipping needs three things: an earlier write by this instance, an equal list, and the same
    // data still in the defaults. Setting one list twice thus writes it once, but if the key was
    // replaced or removed in between, it is written again.
    if (written != encodings_->written.end() && encoded.isLastEncoding(list)) {
        auto stored = defaults_->objectForKey(key);
        if (stored && stored->dataValue() && stored->dataValue() == written->second.dataValue()) return std::nullopt;
    }
    try {
        foundation::Value value(encoded.encode(list));
        encodings_->written.insert_or_assign(key, value);
        return value;
    } catch (...) {
        // A failed encode may already have taken elements out of the encoder, so the last write is
        // forgotten and the next list is encoded without a comparison. Returning none keeps the
        // stored list.
        encodings_->written.erase(key);
        return std::nullopt;
    }
}

// None means that there is nothing to write; it does not remove the key.
void UserDefaultsCleanPhotosStorage::store(const std::string& key, std::optional<foundation::Value> value) {
    if (value) defaults_->set(*value, key);
}

template <class T>
void UserDefaultsCleanPhotosStorage::writeList(const std::vector<T>& list, const std::string& key) {
    store(key, encodeList(list, key));
}

// Each list is skipped on its own: when only the groups changed, records is none and just
// "similarPhotos" is written.
void UserDefaultsCleanPhotosStorage::setPhotoAnalysis(const std::vector<Section<GalleryAsset>>& groups,
                                                      const std::vector<GalleryAsset>& notRelevant) {
    auto records = encodeList(notRelevant, "notRelevantPhotos");
    auto sections = encodeList(groups, "similarPhotos");
    store("notRelevantPhotos", std::move(records));
    store("similarPhotos", std::move(sections));
}

// The same steps as for photos under the live-photo keys, so neither analysis replaces the other's
// kept encodings.
void UserDefaultsCleanPhotosStorage::setLivePhotoAnalysis(const std::vector<Section<GalleryAsset>>& groups,
                                                          const std::vector<GalleryAsset>& notRelevant) {
    auto records = encodeList(notRelevant, "notRelevantLivePhotos");
    auto sections = encodeList(groups, "similarLivePhotos");
    store("notRelevantLivePhotos", std::move(records));
    store("similarLivePhotos", std::move(sections));
}

UserDefaultsCleanPhotosStorage::UserDefaultsCleanPhotosStorage(std::shared_ptr<foundation::UserDefaults> defaults)
    : defaults_(std::move(defaults)), encodings_(std::make_unique<Encodings>()) {}

// Defined here because the unique_ptr can delete Encodings only where that type is complete.
UserDefaultsCleanPhotosStorage::~UserDefaultsCleanPhotosStorage() = default;

// Each call makes a new instance that remembers no writes, so its first set of a list encodes and
// stores it even if the defaults hold an equal one.
std::shared_ptr<UserDefaultsCleanPhotosStorage> UserDefaultsCleanPhotosStorage::shared() {
    return std::make_shared<UserDefaultsCleanPhotosStorage>(DefaultStorage::shared()->defaults());
}

// The keys must match those in the two analysis setters, so that both ways of storing a list share
// one encoding and one last written value.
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
    // Looking at the object tells an absent key from a stored 0, which integerForKey reports
    // alike, so a first version of 0 is still written.
    auto stored = defaults_->objectForKey("lastCachedAlgorithmVersion");
    if (stored && stored->int64Value() == value) return;
    defaults_->set(foundation::Value(value), "lastCachedAlgorithmVersion");
}

}  // namespace vevizor
