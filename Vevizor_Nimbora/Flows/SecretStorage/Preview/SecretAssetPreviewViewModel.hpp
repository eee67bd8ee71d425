/*
 * Declares what the preview takes in and gives out: the screen sends taps and shows the picture,
 * while the coordinator answers the delete question and acts on the play, share and close streams.
 * The item is offered both as a stream and as a plain value for code that needs it at once.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace vevizor {

// The full-screen preview of one vault item: share, play (videos), delete, close.
class SecretAssetPreviewViewModel final : public BaseViewModel, public SecretAssetPreviewAnalyticPresentable {
public:
    enum class Tap { close };
    // Tells why the preview ends: delete_ follows a confirmed deletion, back a tap on the close
    // button.
    enum class Close { delete_, back };
    struct Input {
        ViewModelInput<Tap> tap;
        ViewModelInput<ToolbarFeature> toolbarFeature;
        ViewModelInput<rx::Unit> deleteConfirmed;
    };
    struct Output {
        rx::Observable<std::shared_ptr<SecretAssetCellViewModel>> viewModelObservable;
        // The same item that viewModelObservable emits, set in the constructor.
        std::shared_ptr<SecretAssetCellViewModel> viewModel;
        rx::Observable<Close> close;
        // The title of the confirmation question, not a finished deletion; the answer comes back
        // through deleteConfirmed.
        rx::Observable<std::string> delete_;
        rx::Observable<foundation::URL> video;
        rx::Observable<foundation::URL> shareActivity;
        // The shown item's picture, read through the vault's folder; nothing when it cannot be.
        rx::Observable<foundation::Data> imageData;
    };

    static std::shared_ptr<SecretAssetPreviewViewModel> make(std::shared_ptr<SecretAssetCellViewModel> viewModel,
                                                             std::shared_ptr<SecretStorageProvidable> provider);
    SecretAssetPreviewViewModel(std::shared_ptr<SecretAssetCellViewModel> viewModel,
                                std::shared_ptr<SecretStorageProvidable> provider);  // use make

    Input input;
    Output output;

    rx::Observable<SecretToolbarTap> toolbarTaps() const override;
    rx::Observable<rx::Unit> deleteConfirmations() const override { return input.deleteConfirmed; }

private:
    void bind();

    std::shared_ptr<SecretStorageProvidable> provider_;
    // Replays the item, which is emitted in the constructor before anything can subscribe.
    rx::ReplaySubject<std::shared_ptr<SecretAssetCellViewModel>> viewModelSubject_{1};
    // Replays nothing, so a listener must subscribe before the close happens.
    rx::PublishSubject<Close> closeSubject_;
};

}  // namespace vevizor
