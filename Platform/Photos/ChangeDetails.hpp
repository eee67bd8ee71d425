#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/FetchResult.hpp"

namespace photos {

// How one fetch result differs from the same query run after a change. Removed indexes count in the
// result before, inserted and changed ones in the result after; a move goes from an index among the
// kept objects (before, without the removed ones) to its index after.
class ChangeDetails final : public foundation::Object {
public:
    // None when `after` holds the same objects, unchanged, in the same order.
    static std::shared_ptr<ChangeDetails> between(std::shared_ptr<FetchResult> before, std::shared_ptr<FetchResult> after);

    const std::shared_ptr<FetchResult>& fetchResultBeforeChanges() const { return before_; }
    const std::shared_ptr<FetchResult>& fetchResultAfterChanges() const { return after_; }
    bool hasIncrementalChanges() const { return true; }

    const std::vector<size_t>& removedIndexes() const { return removedIndexes_; }
    std::vector<AssetPtr> removedObjects() const { return before_->objectsAt(removedIndexes_); }
    const std::vector<size_t>& insertedIndexes() const { return insertedIndexes_; }
    std::vector<AssetPtr> insertedObjects() const { return after_->objectsAt(insertedIndexes_); }
    const std::vector<size_t>& changedIndexes() const { return changedIndexes_; }
    std::vector<AssetPtr> changedObjects() const { return after_->objectsAt(changedIndexes_); }

    bool hasMoves() const { return !moves_.empty(); }
    void enumerateMoves(const std::function<void(size_t fromIndex, size_t toIndex)>& body) const;

    ChangeDetails(std::shared_ptr<FetchResult> before, std::shared_ptr<FetchResult> after) : before_(std::move(before)), after_(std::move(after)) {}

private:
    std::shared_ptr<FetchResult> before_;
    std::shared_ptr<FetchResult> after_;
    std::vector<size_t> removedIndexes_;
    std::vector<size_t> insertedIndexes_;
    std::vector<size_t> changedIndexes_;
    std::vector<std::pair<size_t, size_t>> moves_;
};

// One committed change of the library, as delivered to observers: the library's visible assets
// after the commit, against which any fetch result can be compared.
class Change final : public foundation::Object {
public:
    explicit Change(std::shared_ptr<const std::vector<AssetPtr>> libraryAfter) : libraryAfter_(std::move(libraryAfter)) {}

    // None when the change does not touch `fetchResult` (or it is the empty result with no query).
    std::shared_ptr<ChangeDetails> changeDetails(const std::shared_ptr<FetchResult>& fetchResult) const;

private:
    std::shared_ptr<const std::vector<AssetPtr>> libraryAfter_;
};

}  // namespace photos
