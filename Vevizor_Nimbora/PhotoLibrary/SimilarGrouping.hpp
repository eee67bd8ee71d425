#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"

namespace vevizor {

// The greedy seed-to-candidate grouping of one time window, and the upkeep of a group when members
// leave the library.
struct SimilarGrouping {
    struct Result {
        // In the order of their seeds; members in the order they joined, the seed first.
        std::vector<Section<GalleryAsset>> groups;
        // Seeds that gathered nobody.
        std::vector<GalleryAsset> notRelevant;
    };

    // Whether two records are alike. Without both prints, or when the distance cannot be computed
    // or is not a number, they are not: a record nobody can compare must never be preselected.
    static bool isSimilar(const std::shared_ptr<const vision::FeaturePrintObservation>& seed,
                          const std::shared_ptr<const vision::FeaturePrintObservation>& candidate, float threshold);
    static bool isSimilar(const GalleryAsset& seed, const GalleryAsset& candidate, float threshold) {
        return isSimilar(seed.fpo, candidate.fpo, threshold);
    }

    static Result groupSimilar(Section<GalleryAsset> window, float threshold);

    // A group's photos in any order, as a hash key: views of the members' identifiers, which must
    // outlive it. An update finds the current group a regrouped one stands for by it.
    struct MemberSet {
        std::vector<std::string_view> ids;
        template <class Members, class IdOf>
        MemberSet(const Members& members, IdOf idOf) {
            ids.reserve(members.size());
            for (const auto& member : members) ids.emplace_back(idOf(member));
            std::ranges::sort(ids);
        }
        bool operator==(const MemberSet&) const = default;
        struct Hash {
            size_t operator()(const MemberSet& key) const noexcept {
                size_t hash = key.ids.size();
                for (auto id : key.ids) hash = (hash * 1099511628211ull) ^ std::hash<std::string_view>{}(id);
                return hash;
            }
        };
    };

    // Whether two groups hold the same photos, in any order: a regrouped group whose shown tiles are
    // these keeps them.
    static bool sameMembers(std::vector<std::string> a, std::vector<std::string> b) {
        std::ranges::sort(a);
        std::ranges::sort(b);
        return a == b;
    }

    // The same for any record with `id` and `fpo`: groups of the window's records, and the seeds
    // that gathered nobody. An identifier met again is skipped.
    template <class Record>
    static std::pair<std::vector<std::vector<Record>>, std::vector<Record>> groupRecords(std::vector<Record> values,
                                                                                        float threshold) {
        // Indexes first; the records move into their groups at the end.
        std::unordered_set<std::string_view> processed;
        processed.reserve(values.size());
        std::vector<std::vector<size_t>> groups;
        std::vector<size_t> alone;
        for (size_t i = 0; i < values.size(); ++i) {
            const auto& seed = values[i];
            if (!processed.insert(seed.id).second) continue;
            std::vector<size_t> group{i};
            for (size_t j = i + 1; j < values.size(); ++j) {
                const auto& candidate = values[j];
                if (processed.contains(candidate.id) || !isSimilar(seed.fpo, candidate.fpo, threshold)) continue;
                processed.insert(candidate.id);
                group.push_back(j);
            }
            if (group.size() >= 2)
                groups.push_back(std::move(group));
            else
                alone.push_back(i);
        }
        std::pair<std::vector<std::vector<Record>>, std::vector<Record>> result;
        result.first.reserve(groups.size());
        for (const auto& group : groups) {
            auto& members = result.first.emplace_back();
            members.reserve(group.size());
            for (size_t k : group) members.push_back(std::move(values[k]));
        }
        result.second.reserve(alone.size());
        for (size_t k : alone) result.second.push_back(std::move(values[k]));
        return result;
    }

    // The section without the members whose identifier is in `ids`; a lone survivor leaves too. The
    // rest are ordered by blur score, sharpest first (stable), and the first is marked best.
    template <class T, class IdOf, class VarianceOf, class SetBest>
    static void removeDeleted(std::vector<T>& members, const std::set<std::string>& ids, IdOf idOf,
                              VarianceOf varianceOf, SetBest setBest) {
        std::erase_if(members, [&](const T& member) { return ids.contains(idOf(member)); });
        if (members.size() == 1) members.clear();
        std::stable_sort(members.begin(), members.end(),
                         [&](const T& a, const T& b) { return varianceOf(a) > varianceOf(b); });
        for (size_t i = 0; i < members.size(); ++i) setBest(members[i], i == 0);
    }

    static void removeDeleted(Section<GalleryAsset>& section, const std::set<std::string>& ids);
};

}  // namespace vevizor
