/*
 * Connects the vault grid, the item preview and the PIN screen to the analytics service by turning
 * each view model stream into a stream of events handed to bind. Streams whose values don't matter
 * are paired with a fixed event; the others are mapped so that the value picks the case or travels
 * in the event. Where an event depends on a second stream, withLatestFrom samples it at the moment
 * of the first.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageAnalyticPresentable.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

void AnalyticsService::bindSecretStorageAnalytics(const SecretStorageAnalyticPresentable& viewModel) {
    using Event = SecretStorageEvent;
    using Tap = SecretStorageAnalyticPresentable::Tap;
    using AlertTap = SecretStorageAnalyticPresentable::GalleryAlertTap;
    const auto taps = viewModel.taps();
    // Both lambdas capture by value, because the filters run on taps that come after this function
    // has returned.
    auto tapped = [taps](Tap tap) { return taps.filter([tap](Tap t) { return t == tap; }); };

    bind(always(viewModel.viewObservable(), Event(Event::Case::view)));
    // Open when no PIN guards the vault at the tap.
    bind(tapped(Tap::lock).withLatestFrom(viewModel.pinSet()).map([](bool pinSet) { return Event::lock(!pinSet); }));
    bind(always(tapped(Tap::addMedia), Event(Event::Case::addMedia)));
    bind(always(tapped(Tap::select), Event(Event::Case::select)));
    // Repeats are dropped before the selecting state is sampled: while selecting, taps on items 3,
    // 3 and 5 log two events. A tap outside selection mode logs nothing.
    bind(viewModel.selectedIndexPaths()
             .distinctUntilChanged()
             .withLatestFrom(viewModel.isSelecting())
             .filter([](bool selecting) { return selecting; })
             .map([](bool) { return Event(Event::Case::selectItem); }));
    bind(always(viewModel.galleryViews(), Event(Event::Case::galleryView)));
    // Keeping both copies is reported as the gallery's cancel.
    bind(viewModel.galleryAlertTaps().map([](AlertTap tap) {
        return Event(tap == AlertTap::remove ? Event::Case::galleryRemove : Event::Case::galleryCancel);
    }));
    bind(viewModel.toolbarTaps().map([](SecretToolbarTap tap) {
        return Event(tap == SecretToolbarTap::export_ ? Event::Case::export_ : Event::Case::delete_);
    }));
    bind(viewModel.addedItemCounts().map([](const int64_t& count) { return Event::galleryAddMedia(count); }));
    bind(always(viewModel.deleteConfirmations(), Event(Event::Case::confirmDelete)));
    // withLatestFrom emits nothing until its second stream has a value, so appearances before the
    // no-access state go unlogged and each one after it logs an event.
    bind(viewModel.viewWillAppear().withLatestFrom(viewModel.noPhotoAccess()).map([](const rx::Unit&) {
        return Event(Event::Case::noPhotoAccess);
    }));
    bind(always(viewModel.permissionsSettingsTaps(), Event(Event::Case::settings)));
}

void AnalyticsService::bindSecretAssetPreviewAnalytics(const SecretAssetPreviewAnalyticPresentable& viewModel) {
    using Event = SecretAssetPreviewEvent;
    bind(always(viewModel.viewObservable(), Event(Event::Case::view)));
    bind(viewModel.toolbarTaps().map([](SecretToolbarTap tap) {
        return Event(tap == SecretToolbarTap::export_ ? Event::Case::export_ : Event::Case::delete_);
    }));
    bind(always(viewModel.deleteConfirmations(), Event(Event::Case::confirmDelete)));
}

void AnalyticsService::bindPinAnalytics(const PinViewModelAnalyticPresentable& viewModel) {
    // The mode is read once, here at binding, and is reused for each showing of this view model.
    bind(always(viewModel.viewObservable(), SetPinEvent::view(viewModel.pinMode())));
    bind(always(viewModel.pinSavedObservable(), SetPinEvent::success()));
}

}  // namespace vevizor
