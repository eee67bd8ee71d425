#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/ReplaySubject.hpp"

namespace foundation {
class DispatchQueue;
enum class QualityOfService;
}  // namespace foundation
namespace photos {
class FetchResult;
}

namespace vevizor {

class MediaFetcher;
class MonthAssetsCalendarModel;

// Every image of the library by calendar month, newest month first, for swipe cleaning; months the
// swipe trash emptied stay listed. Insertions and removals rebuild the whole list from a new fetch;
// edits are ignored. Loads and rebuilds run one after another on the fetcher's own serial queue.
class FlatAllKindOfImagesFetcher final : public foundation::Object, public photos::ChangeObserver {
public:
    using Month = std::shared_ptr<MonthAssetsCalendarModel>;

    static std::shared_ptr<FlatAllKindOfImagesFetcher> make(std::shared_ptr<MediaFetcher> mediaFetcher);

    // Registers for changes and loads in the background: at utility priority during the first launch
    // of the install, user-initiated afterwards. Each call loads again.
    void fetch();
    void photoLibraryDidChange(const std::shared_ptr<photos::Change>& change) override;

    // The last list built.
    std::vector<Month> dataSource() const;
    // Every list built, on a background queue; a new subscriber gets the last one.
    rx::ReplaySubject<std::vector<Month>> dataSourceSubject() const { return dataSourceSubject_; }
    // True after each load that fetch() started has published its list (not after rebuilds).
    rx::ReplaySubject<bool> assetsLoaded() const { return assetsLoaded_; }

    // The months of `assets` (newest first, as fetched) in the device's current locale, calendar and
    // time zone, with an empty month for each month id of the swipe deletion record that has no photo
    // left, sorted by id, newest first. Each month reads its swipe decisions.
    static std::vector<Month> makeMonths(const std::vector<photos::AssetPtr>& assets);

    static foundation::QualityOfService loadQualityOfService();

private:
    explicit FlatAllKindOfImagesFetcher(std::shared_ptr<MediaFetcher> mediaFetcher);
    void load();

    const std::shared_ptr<MediaFetcher> mediaFetcher_;
    const std::shared_ptr<foundation::DispatchQueue> queue_;
    // Owned by queue_.
    std::vector<Month> dataSource_;
    std::shared_ptr<photos::FetchResult> fetchResult_;
    rx::ReplaySubject<bool> assetsLoaded_{1};
    rx::ReplaySubject<std::vector<Month>> dataSourceSubject_{1};
};

}  // namespace vevizor
