/*
 * Turns toolbar taps on one vault item into requests that the screen and its coordinator carry
 * out. The constructor derives the outputs from the item and the inputs, and bind adds the
 * subscriptions that close the preview and delete the item. Deletion takes two steps: the toolbar
 * tap only emits a question, and the provider is called once deleteConfirmed answers it.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/SecretAssetPreviewViewModel.hpp"

#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

std::shared_ptr<SecretAssetPreviewViewModel> SecretAssetPreviewViewModel::make(std::shared_ptr<SecretAssetCellViewModel> viewModel,
                                                                               std::shared_ptr<SecretStorageProvidable> provider) {
    auto preview = std::make_shared<SecretAssetPreviewViewModel>(std::move(viewModel), std::move(provider));
    preview->bind();
    return preview;
}

SecretAssetPreviewViewModel::SecretAssetPreviewViewModel(std::shared_ptr<SecretAssetCellViewModel> viewModel,
                                                         std::shared_ptr<SecretStorageProvidable> provider)
    : provider_(std::move(provider)) {
    // The item is copied here, not moved, because output.viewModel takes it below.
    viewModelSubject_.onNext(viewModel);
    auto features = input.toolbarFeature;
    auto feature = [features](ToolbarFeature wanted) {
        return features.filter([wanted](const ToolbarFeature& f) { return f == wanted; });
    };
    using Cell = std::shared_ptr<SecretAssetCellViewModel>;
    output.viewModelObservable = viewModelSubject_;
    output.viewModel = viewModel;
    output.close = closeSubject_;
    output.delete_ = feature(ToolbarFeature::delete_).map([](const ToolbarFeature&) { return L10n::SecretStorage::deleteItems(1); });
    // Only a file the vault holds as its own is played, shared or shown; a link is never handed on.
    auto vault = provider_;
    // A tap takes the item current at that moment; one that is not a video, or for which the vault
    // gives no file, is dropped without an event.
    output.video = feature(ToolbarFeature::play)
                       .withLatestFrom(viewModelSubject_.asObservable())
                       .compactMap([vault](const Cell& cell) -> std::optional<foundation::URL> {
                           if (!cell->mediaType.isVideo() || !vault->vaultFile(cell->mediaType.url())) return std::nullopt;
                           return cell->mediaType.url();
                       });
    output.shareActivity = feature(ToolbarFeature::export_)
                               .withLatestFrom(viewModelSubject_.asObservable())
                               .compactMap([vault](const Cell& cell) -> std::optional<foundation::URL> {
                                   if (!vault->vaultFile(cell->mediaType.url())) return std::nullopt;
                                   return cell->mediaType.url();
                               });
    // The contents are fetched while the item is delivered, so the read runs on whichever thread
    // the subscriber chose.
    output.imageData = viewModelSubject_.compactMap([vault](const Cell& cell) { return vault->contentsOf(cell->mediaType.imageURL()); });
}

void SecretAssetPreviewViewModel::bind() {
    auto close = closeSubject_;
    input.tap.subscribe([close](const Tap&) { close.onNext(Close::back); }).disposed(disposeBag);
    auto provider = provider_;
    // Taken once at binding, so the deletion applies to the item the preview was opened with.
    auto item = output.viewModel->mediaType;
    input.deleteConfirmed
        .subscribe([close, provider, item](const rx::Unit&) {
            // Closing is announced first, so the screen can start to leave before the provider
            // changes the item under it.
            close.onNext(Close::delete_);
            provider->update({item}, true, [](bool) {});
        })
        .disposed(disposeBag);
}

rx::Observable<SecretToolbarTap> SecretAssetPreviewViewModel::toolbarTaps() const {
    return secretToolbarTaps(input.toolbarFeature);
}

}  // namespace vevizor
