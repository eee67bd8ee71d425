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
    return !std::isnan(distance) && distance < threshold;
}

std::string SimilarGrouping::groupIdentifier(foundation::Date date, const std::vector<std::string>& memberIds) {
    // Two 64-bit FNV-1a hashes of the date's bits and the identifiers, each ended by a zero byte.
    uint64_t first = 14695981039346656037ull, second = 0x6c62272e07bb0142ull;
    auto add = [&](const void* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            auto byte = static_cast<const uint8_t*>(bytes)[i];
            first = (first ^ byte) * 1099511628211ull;
            second = (second ^ byte) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
        }
    };
    double seconds = date.timeIntervalSinceReferenceDate();
    add(&seconds, sizeof seconds);
    for (const auto& id : memberIds) add(id.c_str(), id.size() + 1);
    foundation::UUID::Bytes bytes;
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(first >> (8 * i));
        bytes[8 + i] = static_cast<uint8_t>(second >> (8 * i));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x80);  // version 8: made by the caller's own scheme
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    return foundation::UUID(bytes).uuidString();
}

SimilarGrouping::Result SimilarGrouping::groupSimilar(Section<GalleryAsset> window, float threshold) {
    auto [groups, notRelevant] = groupRecords(std::move(window.values), threshold);
    Result result;
    for (auto& group : groups) {
        std::vector<std::string> ids;
        for (const auto& member : group) ids.push_back(member.id);
        result.groups.emplace_back(groupIdentifier(window.date, ids), window.date, std::move(group));
    }
    result.notRelevant = std::move(notRelevant);
    return result;
}

void SimilarGrouping::removeDeleted(Section<GalleryAsset>& section, const std::set<std::string>& ids) {
    removeDeleted(
        section.values, ids, [](const GalleryAsset& a) { return a.id; }, [](const GalleryAsset& a) { return a.variance; },
        [](GalleryAsset& a, bool best) { a.isBestResult = best; });
}

}  // namespace vevizor
