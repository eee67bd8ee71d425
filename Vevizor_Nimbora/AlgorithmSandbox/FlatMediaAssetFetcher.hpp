#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAsset.hpp"

namespace foundation {
class DispatchQueue;
}
namespace photos {
class FetchResult;
}

namespace vevizor {

// The creation date (now when there is none) cut to its minute in the current calendar.
foundation::Date creationDateTruncatedToMinute(const photos::Asset& asset);

// The sliced engine's flat list of one category (screenshots or videos), with the total of the file
// sizes. The cached list is shown first; only assets new since then are read. Loads and changes run
// one after another on the fetcher's own serial queue.
template <class T>
class FlatMediaAssetFetcher final : public foundation::Object, public photos::ChangeObserver {
public:
    using Element = std::shared_ptr<T>;
    using Mapper = std::function<Element(const MediaAsset&)>;
    using Sorter = std::function<bool(const Element&, const Element&)>;
    using FetchResultMaker = std::function<std::shared_ptr<photos::FetchResult>()>;

    static std::shared_ptr<FlatMediaAssetFetcher> make(Mapper mapper, Sorter sorter, FetchResultMaker phFetchResultMaker,
                                                       StorageCommunicator<std::vector<MediaAsset>> storage);

    // Each subscription runs the first load once on the fetcher's queue, then emits and completes.
    rx::Observable<rx::Unit> fetch();
    void photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) override;

    std::vector<Element> dataSource() const;
    rx::ReplayRelay<std::vector<Element>> mediaAssetsSubject() const { return mediaAssetsSubject_; }
    rx::ReplayRelay<int64_t> totalBytesSizeSubject() const { return totalBytesSizeSubject_; }
    rx::BehaviorRelay<bool> isLoadingSubject() const { return isLoadingSubject_; }

private:
    friend struct LibraryChangeStep;
    FlatMediaAssetFetcher(Mapper mapper, Sorter sorter, FetchResultMaker phFetchResultMaker,
                          StorageCommunicator<std::vector<MediaAsset>> storage);
    void load();
    void setLoading(bool value);
    void publish();
    void add(const std::vector<photos::AssetPtr>& assets, bool minuteRecords);
    void removeAssets(const std::set<std::string>& ids);
    void insertAssets(const std::vector<photos::AssetPtr>& assets);
    void save();

    const Mapper mapper_;
    const Sorter sorter_;
    const FetchResultMaker phFetchResultMaker_;
    const StorageCommunicator<std::vector<MediaAsset>> storage_;
    const std::shared_ptr<foundation::DispatchQueue> queue_;
    // Owned by queue_.
    std::vector<Element> dataSource_;
    int64_t totalBytesSize_ = 0;
    std::shared_ptr<photos::FetchResult> phFetchResult_;
    rx::ReplayRelay<std::vector<Element>> mediaAssetsSubject_{1};
    rx::ReplayRelay<int64_t> totalBytesSizeSubject_{1};
    rx::BehaviorRelay<bool> isLoadingSubject_{false};
};

class CleanAssetsPreviewModel;
extern template class FlatMediaAssetFetcher<CleanAssetsPreviewModel>;

}  // namespace vevizor
