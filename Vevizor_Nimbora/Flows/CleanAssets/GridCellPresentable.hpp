#pragma once

#include <cstdint>

#include "Platform/Photos/Asset.hpp"
#include "Platform/Rx/Observable.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Selectable.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"

namespace vevizor {

// How the video screens read the tile they were opened for.
class GridCellPresentable : public Selectable {
public:
    // The library asset once fetched; reading it does not start the fetch.
    virtual rx::Observable<photos::AssetPtr> assetObservable() const = 0;
    virtual const GalleryAsset& galleryAsset() const = 0;
    virtual int64_t size() const = 0;
};

}  // namespace vevizor
