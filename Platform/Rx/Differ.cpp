/*
 * Decides which matched elements of two lists can stay in place. The final indexes of the pairs,
 * taken in initial order, go through a longest increasing subsequence search, and the pairs
 * outside it are not kept.
 */
#include "Platform/Rx/Differ.hpp"

#include "Platform/Foundation/Diagnostics.hpp"

namespace rx::detail {

std::vector<size_t> longestIncreasing(const std::vector<size_t>& sequence) {
    // Patience sorting: tails[k] is the index ending the best run of length k + 1.
    std::vector<size_t> tails;
    std::vector<size_t> previous(sequence.size(), SIZE_MAX);
    for (size_t i = 0; i < sequence.size(); ++i) {
        // Finds the first tail whose value is not smaller, so an equal value replaces that tail
        // instead of lengthening the run.
        auto position = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                         [&](size_t tail, size_t value) { return sequence[tail] < value; });
        if (position != tails.begin()) previous[i] = *(position - 1);
        if (position == tails.end()) {
            tails.push_back(i);
        } else {
            *position = i;
        }
    }
    std::vector<size_t> run;
    // SIZE_MAX marks the start of a run and also covers an empty sequence.
    for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i]) run.push_back(i);
    std::reverse(run.begin(), run.end());
    return run;
}

// Final indexes 2, 0, 1 give the run at positions 1 and 2, so the result is false, true, true.
std::vector<bool> keptPairs(const std::vector<std::pair<size_t, size_t>>& pairs) {
    std::vector<size_t> targets;
    targets.reserve(pairs.size());
    for (const auto& pair : pairs) targets.push_back(pair.second);
    std::vector<bool> kept(pairs.size(), false);
    for (size_t index : longestIncreasing(targets)) kept[index] = true;
    return kept;
}

void reportDuplicateIdentity(const std::string& where) {
    foundation::debugPrint("Duplicate identity in the " + where +
                           " sections or items; the changes cannot be computed, reloading all data");
}

}  // namespace rx::detail
