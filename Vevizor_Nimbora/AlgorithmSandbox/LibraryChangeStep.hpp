#pragma once

#include <memory>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Photos/ChangeDetails.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"

namespace vevizor {

// How the sliced fetchers take a library change, on the fetcher's own queue: a change that touches
// its fetch result refetches it, hands the removals and insertions on and saves, while loading (an
// edit alone saves the unchanged state too).
// The fetchers befriend it and give it `phFetchResult_`, `phFetchResultMaker_`, `setLoading`,
// `removeAssets`, `insertAssets` and `save`.
struct LibraryChangeStep {
    template <class Fetcher>
    static void apply(const std::shared_ptr<foundation::DispatchQueue>& queue, std::weak_ptr<Fetcher> weak,
                      std::shared_ptr<photos::Change> change) {
        queue->async([weak = std::move(weak), change = std::move(change)] {
            auto self = weak.lock();
            if (!self) return;
            auto details = change->changeDetails(self->phFetchResult_);
            if (!details) return;
            self->setLoading(true);
            self->phFetchResult_ = self->phFetchResultMaker_();
            auto removed = localIdentifiers(details->removedObjects());
            if (!removed.empty()) self->removeAssets(removed);
            auto inserted = details->insertedObjects();
            if (!inserted.empty()) self->insertAssets(inserted);
            self->save();
            self->setLoading(false);
        });
    }
};

}  // namespace vevizor
