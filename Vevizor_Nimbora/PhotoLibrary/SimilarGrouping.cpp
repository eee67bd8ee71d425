/*
 * Binds the generic grouping and clean-up templates to gallery records, wrapping each group of
 * alike photos in a section that carries its window's date.
 */
#include "Vevizor_Nimbora/PhotoLibrary/SimilarGrouping.hpp"

#include <cmath>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"

namespace vevizor {

bool SimilarGrouping::isSimilar(const std::shared_ptr<const vision::FeaturePrintObservation>& seed,
                                const std::shared_ptr<const vision::FeaturePrintObservation>& candidate,
                                float threshold) {
    if (!seed || !candidate) return false;
    float distance;
    try {
        distance = seed->computeDistance(*candidate);
    } catch (const foundation::Error&) {
        return false;
    }
    // The bound is exclusive: with a threshold of 0.5, a distance of 0.5 does not count as
    // similar.
    return !std::isnan(distance) && distance < threshold;
}

SimilarGrouping::Result SimilarGrouping::groupSimilar(Section<GalleryAsset> window, float threshold) {
    auto [groups, notRelevant] = groupRecords(std::move(window.values), threshold);
    Result result;
    // Only `values` was moved from, so `window.date` is still intact. The identifier is new on
    // each call, so regrouping the same photos changes it.
    for (auto& group : groups) result.groups.emplace_back(foundation::UUID().uuidString(), window.date, std::move(group));
    result.notRelevant = std::move(notRelevant);
    return result;
}

void SimilarGrouping::removeDeleted(Section<GalleryAsset>& section, const std::set<std::string>& ids) {
    // Deleting one photo of a pair empties `values`; the section itself stays for the caller to
    // drop.
    removeDeleted(
        section.values, ids, [](const GalleryAsset& a) { return a.id; }, [](const GalleryAsset& a) { return a.variance; },
        [](GalleryAsset& a, bool best) { a.isBestResult = best; });
}

}  // namespace vevizor
