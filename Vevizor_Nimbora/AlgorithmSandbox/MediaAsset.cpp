/*
 * Makes the sliced engine's records and turns them into JSON and back. A fetch result becomes
 * light id-and-date slices, while full records are taken over from the classic engine's analysis.
 * Each field list is written once and used for both encoding and decoding, so the two directions
 * cannot drift apart.
 */
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"

#include "Platform/Foundation/JSONFields.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FeaturePrintArchive.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

namespace vevizor {

namespace {

// Members are set by name because the two slice types declare them in opposite order. The order of
// the fetch result is kept, which the time windows depend on.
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

// Empties the classic record: its id and feature print are moved out, so the caller must not use
// them afterwards. The values follow MediaAsset's declaration order.
MediaAsset MediaAsset::fromAnalysed(GalleryAsset&& record) {
    return MediaAsset{std::move(record.id), record.date, record.size, record.variance, std::move(record.fpo)};
}

std::vector<MediaAsset> MediaAsset::makeAnalysed(const std::vector<photos::AssetPtr>& assets) {
    // One analysis for both engines: the classic record carries everything this one needs.
    std::vector<MediaAsset> analysed;
    for (auto& record : GalleryAsset::makeAnalysed(assets)) analysed.push_back(fromAnalysed(std::move(record)));
    return analysed;
}

namespace {
// Every field but the feature print, which has an archive form of its own.
constexpr auto mediaAssetFields = [](auto& asset, auto&& field) {
    // These strings are the stored format: after renaming a key, JSON written earlier no longer
    // matches it.
    field("id", asset.id);
    field("size", asset.size);
    field("date", asset.date);
    field("variance", asset.variance);
};
// The generic parameter takes a const slice when encoding and a mutable one when decoding.
constexpr auto sliceFields = [](auto& slice, auto&& field) {
    field("date", slice.date);
    field("id", slice.id);
};
}  // namespace

void to_json(nlohmann::ordered_json& json, const MediaAsset& asset) {
    foundation::json::encodeFields(json, asset, mediaAssetFields);
    FeaturePrintArchive::encodeField(json, asset.fpo);
}

void from_json(const nlohmann::ordered_json& json, MediaAsset& asset) {
    foundation::json::decodeFields(json, asset, mediaAssetFields);
    asset.fpo = FeaturePrintArchive::decodeField(json);
}

void to_json(nlohmann::ordered_json& json, const AssetSlice& slice) {
    foundation::json::encodeFields(json, slice, sliceFields);
}

void from_json(const nlohmann::ordered_json& json, AssetSlice& slice) {
    foundation::json::decodeFields(json, slice, sliceFields);
}

}  // namespace vevizor
