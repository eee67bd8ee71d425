#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/LoadingState.hpp"

namespace foundation {
class DispatchQueue;
}
namespace photos {
class FetchResult;
}

namespace vevizor {

class MediaFetcher;
class CleanPhotosStorage;

// Keeps the screenshots or the videos list in step with the library: cached records are shown first,
// then the library is compared and only new assets are read. All state lives on the fetcher's own
// serial queue, so a change arriving during the first load waits for it.
template <class T>
class FlatAssetsFetcher final : public foundation::Object, public photos::ChangeObserver {
public:
    enum class FetchType { screenshot, video };
    using Element = std::shared_ptr<T>;
    using Mapper = std::function<Element(const GalleryAsset&, FetchType)>;

    static std::shared_ptr<FlatAssetsFetcher> make(FetchType type, Mapper mapper,
                                                   std::shared_ptr<MediaFetcher> mediaFetcher,
                                                   std::shared_ptr<CleanPhotosStorage> storage);

    FetchType type() const { return type_; }
    // The records behind the list, in the order they were added; the owner restores them from the
    // cache before the first load (once the load has begun, a restore is ignored).
    std::vector<GalleryAsset> galleryAssets() const;
    void setGalleryAssets(std::vector<GalleryAsset> assets);
    std::vector<Element> dataSource() const;

    // Registers for changes and queues the first load; call once.
    void fetch();
    void photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) override;

    // The whole list after every change; a new subscriber gets the last list.
    rx::ReplayRelay<std::vector<Element>> dataSourceSubject() const { return dataSourceSubject_; }
    rx::BehaviorRelay<LoadingState> loadingStateSubject() const { return loadingStateSubject_; }

private:
    FlatAssetsFetcher(FetchType type, Mapper mapper, std::shared_ptr<MediaFetcher> mediaFetcher,
                      std::shared_ptr<CleanPhotosStorage> storage);
    std::shared_ptr<photos::FetchResult> fetchCategory() const;
    void publish();
    void add(const std::vector<photos::AssetPtr>& assets);
    void remove(const std::set<std::string>& ids);
    void onQueue(std::function<void(FlatAssetsFetcher&)> work);

    const FetchType type_;
    const Mapper mapper_;
    const std::shared_ptr<MediaFetcher> mediaFetcher_;
    const std::shared_ptr<CleanPhotosStorage> storage_;
    const std::shared_ptr<foundation::DispatchQueue> queue_;
    // Owned by queue_.
    std::vector<Element> dataSource_;
    std::vector<GalleryAsset> galleryAssets_;
    std::shared_ptr<photos::FetchResult> fetchResult_;
    bool loadStarted_ = false;
    rx::ReplayRelay<std::vector<Element>> dataSourceSubject_{1};
    rx::BehaviorRelay<LoadingState> loadingStateSubject_{LoadingState::undefined()};
};

class CleanAssetsPreviewModel;
extern template class FlatAssetsFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
