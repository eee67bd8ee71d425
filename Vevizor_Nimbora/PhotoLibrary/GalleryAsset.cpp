#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

#include "Platform/Foundation/JSONFields.hpp"
#include "Platform/Imaging/ImagingError.hpp"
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

namespace {
bool refusedByCodec(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const imaging::ImagingError&) {
        return true;
    } catch (const std::exception&) {
        return false;  // not the file's content: the caller leaves the asset out for now
    }
}
}  // namespace

std::optional<GalleryAsset> GalleryAsset::analysed(const photos::AssetPtr& asset) {
    static const auto options = [] {
        photos::ImageRequestOptions o;
        o.synchronous = true;
        return o;
    }();
    photos::Image thumbnail;
    std::exception_ptr failure;
    photos::ImageManager::defaultManager()->requestImage(
        asset, {200, 200}, photos::ImageContentMode::aspectFit, &options,
        [&](photos::Image image, const photos::ImageResultInfo& info) {
            thumbnail = std::move(image);
            failure = info.error;
        });
    if (!thumbnail) {
        // A file the codec refused (damaged, an unknown format, too large to decode) stays so: its record
        // has no print, so it never groups, and the caches keep it from being decoded at every launch.
        // A file that is not there (in the cloud, gone) is left out and tried again.
        if (refusedByCodec(failure)) return GalleryAsset(*asset);
        return std::nullopt;
    }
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

namespace {
// Every field but the feature print, which has an archive form of its own.
constexpr auto galleryAssetFields = [](auto& asset, auto&& field) {
    field("id", asset.id);
    field("size", asset.size);
    field("date", asset.date);
    field("pixelSize", asset.pixelSize);
    field("duration", asset.duration);
    field("timestamp", asset.timestamp);
    field("variance", asset.variance);
    field("isBestResult", asset.isBestResult);
};
}  // namespace

void to_json(nlohmann::ordered_json& json, const GalleryAsset& asset) {
    foundation::json::encodeFields(json, asset, galleryAssetFields);
    FeaturePrintArchive::encodeField(json, asset.fpo);
}

void from_json(const nlohmann::ordered_json& json, GalleryAsset& asset) {
    foundation::json::decodeFields(json, asset, galleryAssetFields);
    asset.fpo = FeaturePrintArchive::decodeField(json);
}

}  // namespace vevizor
