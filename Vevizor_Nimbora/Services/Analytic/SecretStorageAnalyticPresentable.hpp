#pragma once

#include <cstdint>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageEvent.hpp"

namespace vevizor {

// The vault's toolbar over a selection or a preview.
enum class SecretToolbarTap { export_, delete_ };

// The vault grid's moments.
class SecretStorageAnalyticPresentable : public virtual AnalyticPresentable {
public:
    enum class Tap { lock, addMedia, select, cancel, openSettings };
    enum class GalleryAlertTap { remove, keepBoth };

    virtual rx::Observable<Tap> taps() const = 0;
    // Whether a PIN guards the vault, as the PIN state says it (its latest value, then every change).
    virtual rx::Observable<bool> pinSet() const = 0;
    // Every item tap, and whether the grid is selecting at the moment.
    virtual rx::Observable<foundation::IndexPath> selectedIndexPaths() const = 0;
    virtual rx::Observable<bool> isSelecting() const = 0;
    // The photo picker was presented.
    virtual rx::Observable<rx::Unit> galleryViews() const = 0;
    // The answer to "remove the originals from the library?" after an import.
    virtual rx::Observable<GalleryAlertTap> galleryAlertTaps() const = 0;
    virtual rx::Observable<SecretToolbarTap> toolbarTaps() const = 0;
    // The number of items of each finished import.
    virtual rx::Observable<int64_t> addedItemCounts() const = 0;
    virtual rx::Observable<rx::Unit> deleteConfirmations() const = 0;
    virtual rx::Observable<rx::Unit> viewWillAppear() const = 0;
    // One value once the no-photo-access state was published, replayed afterwards.
    virtual rx::Observable<rx::Unit> noPhotoAccess() const = 0;
    virtual rx::Observable<rx::Unit> permissionsSettingsTaps() const = 0;
};

// The vault's full-screen preview of one item.
class SecretAssetPreviewAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<SecretToolbarTap> toolbarTaps() const = 0;
    virtual rx::Observable<rx::Unit> deleteConfirmations() const = 0;
};

// The PIN screen: its mode, and each time a new PIN was stored. Nothing here carries the PIN.
class PinViewModelAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual PINMode pinMode() const = 0;
    virtual rx::Observable<rx::Unit> pinSavedObservable() const = 0;
};

}  // namespace vevizor
