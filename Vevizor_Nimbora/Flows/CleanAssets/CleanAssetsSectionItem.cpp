/*
 * Converts the kinds of grid rows to their texts and back through one table, so the two directions
 * cannot disagree.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionItem.hpp"

#include <array>
#include <utility>

namespace vevizor {

namespace {
// The size is fixed at one entry for each of the eight kinds, so a new kind needs both an entry
// and a larger size. A text may differ from its enumerator, as "similar_photos" does.
constexpr std::array<std::pair<CleanAssetsSectionItem, std::string_view>, 8> rawValues{{
    {CleanAssetsSectionItem::description, "description"},
    {CleanAssetsSectionItem::videoDescription, "videoDescription"},
    {CleanAssetsSectionItem::screenshots, "screenshots"},
    {CleanAssetsSectionItem::sectionDescription, "sectionDescription"},
    {CleanAssetsSectionItem::similar, "similar_photos"},
    {CleanAssetsSectionItem::livePhotos, "live_photos"},
    {CleanAssetsSectionItem::videos, "videos"},
    {CleanAssetsSectionItem::allKindOfImages, "allKindOfImages"},
}};
}  // namespace

std::string rawValue(CleanAssetsSectionItem item) {
    for (const auto& [kind, raw] : rawValues)
        if (kind == item) return std::string(raw);
    // Reached when a kind has no entry in the table.
    return {};
}

std::optional<CleanAssetsSectionItem> cleanAssetsSectionItem(std::string_view rawValue) {
    for (const auto& [kind, raw] : rawValues)
        if (raw == rawValue) return kind;
    // The match is exact: "similar_photos" gives similar, while "similar" gives none.
    return std::nullopt;
}

}  // namespace vevizor
