#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/BlurDetector.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FeaturePrintArchive.hpp"

namespace vevizor {

GalleryAsset::GalleryAsset(const photos::Asset& asset)
    : id(asset.localIdentifier()),
      size(fileSize(asset).value_or(0)),
      date(asset.creationDate().value_or(foundation::Date())),
      pixelSize{static_cast<double>(asset.pixelWidth()), static_cast<double>(asset.pixelHeight())},
      duration(asset.duration()),
      timestamp(date.timeIntervalSince1970()) {}

std::optional<GalleryAsset> GalleryAsset::analysed(const photos::AssetPtr& asset) {
    static const auto options = [] {
        photos::ImageRequestOptions o;
        o.synchronous = true;
        return o;
    }();
    photos::Image thumbnail;
    photos::ImageManager::defaultManager()->requestImage(
        asset, {200, 200}, photos::ImageContentMode::aspectFit, &options,
        [&](photos::Image image, const photos::ImageResultInfo&) { thumbnail = std::move(image); });
    if (!thumbnail) return std::nullopt;
    auto print = featurePrint(thumbnail);
    if (!print) return std::nullopt;
    auto buffer = pixelBuffer(thumbnail);
    if (!buffer) return std::nullopt;
    GalleryAsset record(*asset);
    record.fpo = std::move(print);
    record.variance = BlurDetector::shared().detect(*buffer);
    return record;
}

std::vector<GalleryAsset> GalleryAsset::makeAnalysed(const std::vector<photos::AssetPtr>& assets) {
    std::vector<GalleryAsset> records;
    for (const auto& asset : assets)
        if (auto record = analysed(asset)) records.push_back(std::move(*record));
    return records;
}

void to_json(nlohmann::ordered_json& json, const GalleryAsset& asset) {
    using foundation::json::encodeField;
    json = foundation::JSON::object();
    encodeField(json, "id", asset.id);
    encodeField(json, "size", asset.size);
    encodeField(json, "date", asset.date);
    encodeField(json, "pixelSize", asset.pixelSize);
    encodeField(json, "duration", asset.duration);
    encodeField(json, "timestamp", asset.timestamp);
    encodeField(json, "variance", asset.variance);
    encodeField(json, "isBestResult", asset.isBestResult);
    FeaturePrintArchive::encodeField(json, asset.fpo);
}

void from_json(const nlohmann::ordered_json& json, GalleryAsset& asset) {
    using foundation::json::decodeField;
    decodeField(json, "id", asset.id);
    decodeField(json, "size", asset.size);
    decodeField(json, "date", asset.date);
    decodeField(json, "pixelSize", asset.pixelSize);
    decodeField(json, "duration", asset.duration);
    decodeField(json, "timestamp", asset.timestamp);
    decodeField(json, "variance", asset.variance);
    decodeField(json, "isBestResult", asset.isBestResult);
    asset.fpo = FeaturePrintArchive::decodeField(json);
}

}  // namespace vevizor
