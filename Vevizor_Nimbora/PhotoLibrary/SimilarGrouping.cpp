#include "Vevizor_Nimbora/PhotoLibrary/SimilarGrouping.hpp"

#include <cmath>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"

namespace vevizor {

bool SimilarGrouping::isSimilar(const GalleryAsset& seed, const GalleryAsset& candidate, float threshold) {
    if (!seed.fpo || !candidate.fpo) return false;
    float distance;
    try {
        distance = seed.fpo->computeDistance(*candidate.fpo);
    } catch (const foundation::Error&) {
        return false;
    }
    return !std::isnan(distance) && distance < threshold;
}

SimilarGrouping::Result SimilarGrouping::groupSimilar(const Section<GalleryAsset>& window, float threshold) {
    Result result;
    std::set<std::string> processed;
    const auto& values = window.values;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& seed = values[i];
        if (processed.contains(seed.id)) continue;
        processed.insert(seed.id);
        Section<GalleryAsset> group(foundation::UUID().uuidString(), window.date, {seed});
        for (size_t j = i + 1; j < values.size(); ++j) {
            const auto& candidate = values[j];
            if (processed.contains(candidate.id) || !isSimilar(seed, candidate, threshold)) continue;
            processed.insert(candidate.id);
            group.values.push_back(candidate);
        }
        if (group.values.size() >= 2)
            result.groups.push_back(std::move(group));
        else
            result.notRelevant.push_back(seed);
    }
    return result;
}

void SimilarGrouping::removeDeleted(Section<GalleryAsset>& section, const std::set<std::string>& ids) {
    removeDeleted(
        section.values, ids, [](const GalleryAsset& a) { return a.id; }, [](const GalleryAsset& a) { return a.variance; },
        [](GalleryAsset& a, bool best) { a.isBestResult = best; });
}

}  // namespace vevizor
