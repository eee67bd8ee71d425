#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"

#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FeaturePrintArchive.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

namespace vevizor {

namespace {

template <class S>
std::vector<S> makeSlices(const photos::FetchResult& result) {
    std::vector<S> slices;
    slices.reserve(result.count());
    for (const auto& asset : result.objects()) {
        S slice;
        slice.id = asset->localIdentifier();
        slice.date = asset->creationDate().value_or(foundation::Date());
        slices.push_back(std::move(slice));
    }
    return slices;
}

}  // namespace

std::vector<MediaAsset::Slice> MediaAsset::Slice::slices(const photos::FetchResult& result) {
    return makeSlices<Slice>(result);
}

std::vector<AssetSlice> AssetSlice::slices(const photos::FetchResult& result) { return makeSlices<AssetSlice>(result); }

MediaAsset MediaAsset::fromAnalysed(GalleryAsset&& record) {
    return MediaAsset{std::move(record.id), record.date, record.size, record.variance, std::move(record.fpo)};
}

std::vector<MediaAsset> MediaAsset::makeAnalysed(const std::vector<photos::AssetPtr>& assets) {
    // One analysis for both engines: the classic record carries everything this one needs.
    std::vector<MediaAsset> analysed;
    for (auto& record : GalleryAsset::makeAnalysed(assets)) analysed.push_back(fromAnalysed(std::move(record)));
    return analysed;
}

void to_json(nlohmann::ordered_json& json, const MediaAsset& asset) {
    using foundation::json::encodeField;
    json = foundation::JSON::object();
    encodeField(json, "id", asset.id);
    encodeField(json, "size", asset.size);
    encodeField(json, "date", asset.date);
    encodeField(json, "variance", asset.variance);
    FeaturePrintArchive::encodeField(json, asset.fpo);
}

void from_json(const nlohmann::ordered_json& json, MediaAsset& asset) {
    using foundation::json::decodeField;
    decodeField(json, "id", asset.id);
    decodeField(json, "size", asset.size);
    decodeField(json, "date", asset.date);
    decodeField(json, "variance", asset.variance);
    asset.fpo = FeaturePrintArchive::decodeField(json);
}

void to_json(nlohmann::ordered_json& json, const AssetSlice& slice) {
    json = foundation::JSON::object();
    foundation::json::encodeField(json, "date", slice.date);
    foundation::json::encodeField(json, "id", slice.id);
}

void from_json(const nlohmann::ordered_json& json, AssetSlice& slice) {
    foundation::json::decodeField(json, "date", slice.date);
    foundation::json::decodeField(json, "id", slice.id);
}

}  // namespace vevizor
