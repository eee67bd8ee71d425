#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"

namespace foundation {
class UserDefaults;
class Value;
}

namespace vevizor {

// The classic engine's results between launches. A list that is absent or unreadable reads as empty;
// a list that cannot be encoded leaves the stored one in place.
class CleanPhotosStorage {
public:
    virtual ~CleanPhotosStorage() = default;
    virtual std::vector<Section<GalleryAsset>> similarPhotos() const = 0;
    virtual void setSimilarPhotos(const std::vector<Section<GalleryAsset>>& value) = 0;
    virtual std::vector<Section<GalleryAsset>> similarLivePhotos() const = 0;
    virtual void setSimilarLivePhotos(const std::vector<Section<GalleryAsset>>& value) = 0;
    virtual std::vector<GalleryAsset> notRelevantPhotos() const = 0;
    virtual void setNotRelevantPhotos(const std::vector<GalleryAsset>& value) = 0;
    virtual std::vector<GalleryAsset> notRelevantLivePhotos() const = 0;
    virtual void setNotRelevantLivePhotos(const std::vector<GalleryAsset>& value) = 0;
    virtual std::vector<GalleryAsset> screenshots() const = 0;
    virtual void setScreenshots(const std::vector<GalleryAsset>& value) = 0;
    virtual std::vector<GalleryAsset> videos() const = 0;
    virtual void setVideos(const std::vector<GalleryAsset>& value) = 0;
    virtual int64_t lastCachedAlgorithmVersion() const = 0;
    virtual void setLastCachedAlgorithmVersion(int64_t value) = 0;

    // A similar fetcher's two lists in one go: the not-relevant photos, then the groups.
    virtual void setPhotoAnalysis(const std::vector<Section<GalleryAsset>>& groups,
                                  const std::vector<GalleryAsset>& notRelevant) {
        setNotRelevantPhotos(notRelevant);
        setSimilarPhotos(groups);
    }
    virtual void setLivePhotoAnalysis(const std::vector<Section<GalleryAsset>>& groups,
                                      const std::vector<GalleryAsset>& notRelevant) {
        setNotRelevantLivePhotos(notRelevant);
        setSimilarLivePhotos(groups);
    }
};

// The lists as JSON data values in user defaults. Thread-safe. DefaultStorage answers its
// CleanPhotosStorage part with one over its own defaults.
class UserDefaultsCleanPhotosStorage : public virtual CleanPhotosStorage {
public:
    explicit UserDefaultsCleanPhotosStorage(std::shared_ptr<foundation::UserDefaults> defaults);
    ~UserDefaultsCleanPhotosStorage() override;
    // Over the app's shared store.
    static std::shared_ptr<UserDefaultsCleanPhotosStorage> shared();

    std::vector<Section<GalleryAsset>> similarPhotos() const override;
    void setSimilarPhotos(const std::vector<Section<GalleryAsset>>& value) override;
    std::vector<Section<GalleryAsset>> similarLivePhotos() const override;
    void setSimilarLivePhotos(const std::vector<Section<GalleryAsset>>& value) override;
    std::vector<GalleryAsset> notRelevantPhotos() const override;
    void setNotRelevantPhotos(const std::vector<GalleryAsset>& value) override;
    std::vector<GalleryAsset> notRelevantLivePhotos() const override;
    void setNotRelevantLivePhotos(const std::vector<GalleryAsset>& value) override;
    std::vector<GalleryAsset> screenshots() const override;
    void setScreenshots(const std::vector<GalleryAsset>& value) override;
    std::vector<GalleryAsset> videos() const override;
    void setVideos(const std::vector<GalleryAsset>& value) override;
    int64_t lastCachedAlgorithmVersion() const override;
    void setLastCachedAlgorithmVersion(int64_t value) override;
    // Both lists encoded first, then stored one right after the other, so that the defaults write
    // them to the file together.
    void setPhotoAnalysis(const std::vector<Section<GalleryAsset>>& groups,
                          const std::vector<GalleryAsset>& notRelevant) override;
    void setLivePhotoAnalysis(const std::vector<Section<GalleryAsset>>& groups,
                              const std::vector<GalleryAsset>& notRelevant) override;

private:
    struct Encodings;
    // The list's new value, none when the defaults still hold what this storage last wrote for it.
    template <class T>
    std::optional<foundation::Value> encodeList(const std::vector<T>& list, const std::string& key);
    template <class T>
    void writeList(const std::vector<T>& list, const std::string& key);
    void store(const std::string& key, std::optional<foundation::Value> value);

    std::shared_ptr<foundation::UserDefaults> defaults_;
    std::unique_ptr<Encodings> encodings_;
};

}  // namespace vevizor
