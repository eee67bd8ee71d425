/*
 * Works out how a fetch result differs from an earlier one: removed, inserted, changed and moved
 * objects. Change::changeDetails reruns the stored query of a fetch on the later library and hands
 * both results to ChangeDetails::between, which matches assets by library order. Null means that
 * there is nothing to report.
 */
#include "Platform/Photos/ChangeDetails.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace photos {

namespace {

// Indexes (into `sequence`) of a longest strictly increasing subsequence.
std::vector<size_t> longestIncreasing(const std::vector<size_t>& sequence) {
    // For {1, 2, 0} the entries end as {2, 1}: index 2 replaced index 0 as the smallest tail of
    // length 1. They are therefore not the answer themselves; following `previous` back from the
    // last entry gives {0, 1}.
    std::vector<size_t> tails;  // index into sequence of the smallest tail of each length
    std::vector<size_t> previous(sequence.size(), FetchResult::notFound);
    for (size_t i = 0; i < sequence.size(); ++i) {
        // lower_bound finds the first tail not less than the value, so an equal value replaces a
        // tail and never lengthens the run, which keeps it strictly increasing.
        auto it = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                   [&](size_t tail, size_t value) { return sequence[tail] < value; });
        if (it != tails.begin()) previous[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<size_t> result;
    for (size_t i = tails.empty() ? FetchResult::notFound : tails.back(); i != FetchResult::notFound; i = previous[i])
        result.push_back(i);
    std::reverse(result.begin(), result.end());
    return result;
}

}  // namespace

std::shared_ptr<ChangeDetails> ChangeDetails::between(std::shared_ptr<FetchResult> before, std::shared_ptr<FetchResult> after) {
    const auto& old = before->objects();
    const auto& now = after->objects();
    // Compares pointers, not records: untouched assets stay the same object across snapshots, so
    // this is a cheap exit.
    if (old.size() == now.size() && std::equal(old.begin(), old.end(), now.begin())) return nullptr;

    auto details = std::make_shared<ChangeDetails>(before, after);
    // An asset keeps its library order for life, so it identifies the asset across snapshots.
    std::unordered_map<int64_t, size_t> afterPositions;
    afterPositions.reserve(now.size());
    for (size_t i = 0; i < now.size(); ++i) afterPositions.emplace(now[i]->libraryOrder(), i);

    std::vector<bool> kept(now.size(), false);
    std::vector<size_t> keptAfterPositions;  // after-index of each kept object, in before order
    for (size_t i = 0; i < old.size(); ++i) {
        auto found = afterPositions.find(old[i]->libraryOrder());
        if (found == afterPositions.end()) {
            // Removed indexes refer to the old result; inserted and changed ones refer to the new.
            details->removedIndexes_.push_back(i);
            continue;
        }
        kept[found->second] = true;
        keptAfterPositions.push_back(found->second);
        const AssetPtr& was = old[i];
        const AssetPtr& is = now[found->second];
        // A new object with an equal record is no change; the pointer test spares the record
        // comparison for shared objects.
        if (was != is && !(was->record() == is->record())) details->changedIndexes_.push_back(found->second);
    }
    for (size_t i = 0; i < now.size(); ++i)
        if (!kept[i]) details->insertedIndexes_.push_back(i);
    // They were gathered in old order, which a move can make unsorted.
    std::sort(details->changedIndexes_.begin(), details->changedIndexes_.end());

    // Kept objects out of their relative order are moves; the longest ordered run stays put.
    std::vector<size_t> staying = longestIncreasing(keptAfterPositions);
    std::vector<bool> stays(keptAfterPositions.size(), false);
    for (size_t i : staying) stays[i] = true;
    // `from` counts kept objects only, as if removals were already done; `to` is an index in the
    // new result. A B C D becoming D B C removes A and keeps positions {1, 2, 0}: B and C stay,
    // and D moves from 2 to 0.
    for (size_t i = 0; i < keptAfterPositions.size(); ++i)
        if (!stays[i]) details->moves_.emplace_back(i, keptAfterPositions[i]);

    // Reached with nothing recorded when objects were replaced by ones with equal records.
    if (details->removedIndexes_.empty() && details->insertedIndexes_.empty() && details->changedIndexes_.empty() &&
        details->moves_.empty())
        return nullptr;
    return details;
}

void ChangeDetails::enumerateMoves(const std::function<void(size_t, size_t)>& body) const {
    for (const auto& [from, to] : moves_) body(from, to);
}

std::shared_ptr<ChangeDetails> Change::changeDetails(const std::shared_ptr<FetchResult>& fetchResult) const {
    // Without a query the fetch cannot be repeated on the later library, so null here does not
    // prove that nothing changed.
    if (!fetchResult || !fetchResult->query()) return nullptr;
    const FetchQuery& query = *fetchResult->query();
    auto after = std::make_shared<FetchResult>(query.run(*libraryAfter_), query);
    return ChangeDetails::between(fetchResult, std::move(after));
}

}  // namespace photos
