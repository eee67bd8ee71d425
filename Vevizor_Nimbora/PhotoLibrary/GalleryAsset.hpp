#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Geometry.hpp"
#include "Platform/Photos/Asset.hpp"

namespace vision {
class FeaturePrintObservation;
}

namespace vevizor {

// The classic engine's record of one library asset: listed (screenshots, videos) or analysed (with a
// feature print and a blur score). One record per identifier: equality and hashing use `id` alone.
struct GalleryAsset {
    std::string id;
    int64_t size = 0;
    foundation::Date date;
    foundation::CGSize pixelSize;
    double duration = 0;
    double timestamp = 0;
    int8_t variance = 0;
    bool isBestResult = false;
    std::shared_ptr<const vision::FeaturePrintObservation> fpo;

    GalleryAsset() = default;
    // The listed record of `asset`.
    explicit GalleryAsset(const photos::Asset& asset);

    // The analysed records of `assets` in their order; an asset whose thumbnail, feature print or
    // drawn buffer cannot be made is left out, but one whose file the codec refused (damaged, too
    // large to decode) has a record without a print, which never groups and is not analysed again.
    // Blocks the caller for the whole list.
    static std::vector<GalleryAsset> makeAnalysed(const std::vector<photos::AssetPtr>& assets);
    // The analysed record of one asset, none when it cannot be made. Safe on any thread.
    static std::optional<GalleryAsset> analysed(const photos::AssetPtr& asset);

    friend bool operator==(const GalleryAsset& lhs, const GalleryAsset& rhs) { return lhs.id == rhs.id; }
};

// JSON form of the classic caches; every key is required on reading.
void to_json(nlohmann::ordered_json& json, const GalleryAsset& asset);
void from_json(const nlohmann::ordered_json& json, GalleryAsset& asset);

// What the classic fetchers' tile elements offer (the tile model conforms). All of it is fixed when the
// tile is made: a fetcher publishes a new tile rather than changing one.
class GalleryAssetIdentifiable {
public:
    virtual ~GalleryAssetIdentifiable() = default;
    virtual std::string id() const = 0;
    virtual foundation::Date date() const = 0;
    virtual int64_t size() const = 0;
    virtual bool isBestResult() const = 0;
    virtual int8_t variance() const = 0;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::GalleryAsset> {
    size_t operator()(const vevizor::GalleryAsset& asset) const noexcept { return std::hash<std::string>{}(asset.id); }
};
