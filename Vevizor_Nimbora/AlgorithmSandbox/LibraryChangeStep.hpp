#pragma once

#include <memory>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"

namespace vevizor {

// How the sliced fetchers take a library change, on the fetcher's own queue: a change that touches
// its fetch result moves it on to the result the change left (`FetchChange`), hands the removals and
// insertions on and saves, while loading (an edit alone saves the unchanged state too).
// The fetchers befriend it and give it `phFetchResult_`, `setLoading`, `removeAssets`, `insertAssets`
// and `save`.
struct LibraryChangeStep {
    template <class Fetcher>
    static void apply(const std::shared_ptr<foundation::DispatchQueue>& queue, std::weak_ptr<Fetcher> weak,
                      std::shared_ptr<photos::Change> change) {
        queue->async([weak = std::move(weak), change = std::move(change)] {
            auto self = weak.lock();
            if (!self) return;
            auto taken = FetchChange::advance(self->phFetchResult_, *change);
            if (!taken) return;
            self->setLoading(true);
            if (!taken->removed.empty()) self->removeAssets(taken->removed);
            if (!taken->inserted.empty()) self->insertAssets(taken->inserted);
            self->save();
            self->setLoading(false);
        });
    }
};

}  // namespace vevizor
