#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Photos/Asset.hpp"

namespace photos {
class FetchResult;
}
namespace vision {
class FeaturePrintObservation;
}

namespace vevizor {

struct GalleryAsset;

// A time window: the date of its first member and its members, in list order.
template <class S>
struct TimeWindow {
    foundation::Date date;
    std::vector<S> slices;
    bool operator==(const TimeWindow&) const = default;
};

namespace detail {
// Cuts dated slices into runs whose neighbours are at most `maxGap` seconds apart; runs of one are
// dropped. Neighbours are compared in list order, so the list is expected to be sorted by date.
template <class S>
std::vector<TimeWindow<S>> timeWindows(const std::vector<S>& slices, double maxGap) {
    std::vector<TimeWindow<S>> windows;
    std::vector<S> current;
    double previous = 0;
    auto close = [&] {
        if (current.size() >= 2) windows.push_back({current.front().date, std::move(current)});
        current.clear();
    };
    for (const auto& slice : slices) {
        double t = slice.date.timeIntervalSince1970();
        // A gap that is not a number fails the comparison and opens a new window.
        if (!current.empty() && !(std::abs(t - previous) <= maxGap)) close();
        current.push_back(S{slice.id, foundation::Date::fromTimeIntervalSince1970(t)});
        previous = t;
    }
    close();
    return windows;
}
}  // namespace detail

// The sliced engine's record of one library asset, analysed or only listed. Equality and hashing use
// `id` alone.
struct MediaAsset {
    std::string id;
    foundation::Date date;
    int64_t size = 0;
    int64_t variance = 0;
    std::shared_ptr<const vision::FeaturePrintObservation> fpo;

    // The light key of an asset; equality by `id`.
    struct Slice {
        std::string id;
        foundation::Date date;
        friend bool operator==(const Slice& lhs, const Slice& rhs) { return lhs.id == rhs.id; }

        static std::vector<Slice> slices(const photos::FetchResult& result);
        static std::vector<TimeWindow<Slice>> timeWindows(const std::vector<Slice>& slices, double maxGap) {
            return detail::timeWindows(slices, maxGap);
        }
    };

    Slice slice() const { return {id, date}; }

    // The analysed records of `assets` in their order; an asset whose thumbnail, feature print or drawn
    // buffer cannot be made is left out. Blocks the caller for the whole list.
    static std::vector<MediaAsset> makeAnalysed(const std::vector<photos::AssetPtr>& assets);
    // The record of an analysed classic record (both engines share one analysis).
    static MediaAsset fromAnalysed(GalleryAsset&& record);

    friend bool operator==(const MediaAsset& lhs, const MediaAsset& rhs) { return lhs.id == rhs.id; }
};

// The classic engine's window key; equality by `id`.
struct AssetSlice {
    foundation::Date date;
    std::string id;
    AssetSlice() = default;
    AssetSlice(std::string id, foundation::Date date) : date(date), id(std::move(id)) {}
    friend bool operator==(const AssetSlice& lhs, const AssetSlice& rhs) { return lhs.id == rhs.id; }

    static std::vector<AssetSlice> slices(const photos::FetchResult& result);
    static std::vector<TimeWindow<AssetSlice>> timeWindows(const std::vector<AssetSlice>& slices, double maxGap) {
        return detail::timeWindows(slices, maxGap);
    }
};

// Five keys: "id", "size", "date", "variance", "fpo", all required on reading.
void to_json(nlohmann::ordered_json& json, const MediaAsset& asset);
void from_json(const nlohmann::ordered_json& json, MediaAsset& asset);
void to_json(nlohmann::ordered_json& json, const AssetSlice& slice);
void from_json(const nlohmann::ordered_json& json, AssetSlice& slice);

// What the sliced fetchers' elements offer (the tile model conforms).
class MediaAssetFetchable {
public:
    virtual ~MediaAssetFetchable() = default;
    virtual const MediaAsset& mediaAsset() const = 0;
};

}  // namespace vevizor

template <>
struct std::hash<vevizor::MediaAsset> {
    size_t operator()(const vevizor::MediaAsset& asset) const noexcept { return std::hash<std::string>{}(asset.id); }
};
template <>
struct std::hash<vevizor::MediaAsset::Slice> {
    size_t operator()(const vevizor::MediaAsset::Slice& slice) const noexcept {
        return std::hash<std::string>{}(slice.id);
    }
};
template <>
struct std::hash<vevizor::AssetSlice> {
    size_t operator()(const vevizor::AssetSlice& slice) const noexcept { return std::hash<std::string>{}(slice.id); }
};
