#pragma once

#include <cstdint>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

// The swipe trash bin's moments. `itemCount` is the number of photos of the grid's first section,
// on every change of the grid.
class SwipeTrashBinAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<int64_t> itemCount() const = 0;
    virtual rx::Observable<rx::Unit> closeTaps() const = 0;
    virtual rx::Observable<rx::Unit> cellTaps() const = 0;
    virtual rx::Observable<rx::Unit> emptyTrashTaps() const = 0;
    virtual rx::Observable<rx::Unit> restoreAllTaps() const = 0;
    // Confirmed delete requests.
    virtual rx::Observable<rx::Unit> deleteAssetsRequests() const = 0;
    // The library's answer: true deleted, false refused or failed.
    virtual rx::Observable<bool> photosDeleted() const = 0;
};

}  // namespace vevizor
