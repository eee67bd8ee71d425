/*
 * Sets out the contract between the vault screen and its logic. The view pushes events into Input
 * and subscribes to Output, whose streams the constructor derives from those inputs, from Sources
 * and from the private subjects. The analytics overrides expose the same inputs and subjects as
 * read-only streams, so they report what the screen itself acts on. Instances are to come from
 * make(), because the constructor alone leaves out the subscriptions that fill the list and react
 * to taps.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/PhotosUI/PickerViewController.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/CollectionView/SecretAssetCellViewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageProvider.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageAnalyticPresentable.hpp"

namespace vevizor {

class InformationViewPresentable;

// The vault's toolbar features.
enum class ToolbarFeature { export_, play, delete_ };

using SecretAssetCells = std::vector<std::shared_ptr<SecretAssetCellViewModel>>;

// The toolbar taps analytics counts (play is not one of them).
rx::Observable<SecretToolbarTap> secretToolbarTaps(const rx::Observable<ToolbarFeature>& features);

// The vault grid: selection, deletion, export, the preview, and imports from the photo picker.
class SecretStorageViewModel final : public BaseViewModel,
                                     public SecretStorageAnalyticPresentable,
                                     public photosui::PickerViewControllerDelegate {
public:
    // alertRemove and alertKeepBoth are the two answers to the question raised by Picker::alert;
    // each of them starts the import of the last pick.
    enum class Tap { lock, select, cancel, addMedia, alertRemove, alertKeepBoth, openSettings };

    struct Input {
        ViewModelInput<Tap> tap;
        // Read according to the mode: a preview while deselecting, a toggle while selecting. Paths
        // outside the current list are ignored.
        ViewModelInput<foundation::IndexPath> selectedIndexPath;
        ViewModelInput<ToolbarFeature> toolbarFeature;
        // Acts on the selection as it is at that moment, so the selection must not be cleared
        // between the delete_ prompt and this event.
        ViewModelInput<rx::Unit> deleteConfirmed;
        ReplayingInput<rx::Unit> galleryView;
        ViewModelInput<rx::Unit> viewWillAppear;
    };
    struct Output {
        struct Presentation {
            rx::Observable<PINMode> pin;
            // The text of the question to confirm, already worded for the number of selected
            // items.
            rx::Observable<std::string> delete_;
            // Never an empty list.
            rx::Observable<std::vector<foundation::URL>> shareActivity;
            rx::Observable<std::shared_ptr<SecretAssetCellViewModel>> preview;
            struct Picker {
                rx::Observable<photosui::PickerConfiguration> configuration;
                // A value asks whether to remove the originals; none: nothing was picked.
                rx::Observable<std::optional<rx::Unit>> alert;
            } picker;
            rx::Observable<rx::Unit> settings;
        } presentation;
        // Carries a model to show when access to the library was refused; nothing is sent when it
        // was granted.
        rx::Observable<std::shared_ptr<InformationViewPresentable>> permissions;
        rx::Observable<bool> isPinSet;
        rx::Observable<bool> isSelectHidden;
        rx::Observable<rx::Unit> scrollToTop;
        rx::Observable<std::string> selectTitle;
        rx::Observable<SelectionType> selectionType;
        rx::Observable<SecretAssetCells> selectedAssets;
        rx::Observable<SecretAssetCells> dataSource;
    };

    // How access to the library and the PIN flag are learnt (the device's own by default).
    struct Sources {
        // Called again for each view event, so a permission changed in the meantime is noticed.
        std::function<rx::Observable<bool>()> checkPhotoLibraryAccess;
        rx::Observable<bool> pinSet;
        // May be null, which means the shared library.
        std::shared_ptr<photos::Library> library;
    };
    static Sources deviceSources();

    static std::shared_ptr<SecretStorageViewModel> make(std::shared_ptr<SecretStorageProvidable> secretStorageProvider,
                                                        Sources sources = deviceSources());
    SecretStorageViewModel(std::shared_ptr<SecretStorageProvidable> secretStorageProvider, Sources sources);  // use make

    Input input;
    Output output;

    // Images and videos of the shared library, at most 20, as stored.
    photosui::PickerConfiguration pickerConfiguration() const;
    void pickerDidFinishPicking(photosui::PickerViewController& picker,
                                const std::vector<photosui::PickerResult>& results) override;

    // SecretStorageAnalyticPresentable
    rx::Observable<SecretStorageAnalyticPresentable::Tap> taps() const override;
    rx::Observable<bool> pinSet() const override { return sources_.pinSet; }
    rx::Observable<foundation::IndexPath> selectedIndexPaths() const override { return input.selectedIndexPath; }
    rx::Observable<bool> isSelecting() const override;
    rx::Observable<rx::Unit> galleryViews() const override { return input.galleryView; }
    rx::Observable<GalleryAlertTap> galleryAlertTaps() const override;
    rx::Observable<SecretToolbarTap> toolbarTaps() const override;
    rx::Observable<int64_t> addedItemCounts() const override;
    rx::Observable<rx::Unit> deleteConfirmations() const override { return input.deleteConfirmed; }
    rx::Observable<rx::Unit> viewWillAppear() const override { return input.viewWillAppear; }
    rx::Observable<rx::Unit> noPhotoAccess() const override;
    rx::Observable<rx::Unit> permissionsSettingsTaps() const override { return permissionsSettingsTapSubject_; }

private:
    // Defined in the .cpp; the methods here need just a shared_ptr to it, which the load callbacks
    // hold until the last of them is done.
    struct Import;
    void bind();
    void startImport();
    void importPickedResults(const std::shared_ptr<Import>& job);
    // Expects to run on main once all the loads of the job have ended.
    void finishImport(const std::shared_ptr<Import>& job);
    SecretAssetCells selected() const;

    std::shared_ptr<SecretStorageProvidable> secretStorageProvider_;
    Sources sources_;
    rx::PublishSubject<rx::Unit> permissionsSettingsTapSubject_;
    // Does not replay: a view that subscribes after the pick has ended will not get the question.
    rx::PublishSubject<std::optional<rx::Unit>> pickerAlertSubject_;
    rx::PublishSubject<std::vector<StorageAsset>> addedItemsSubject_;
    // Also the place where the current list is read synchronously, through value(), to resolve an
    // index path into a cell.
    rx::BehaviorSubject<SecretAssetCells> dataSourceSubject_{SecretAssetCells{}};
    rx::BehaviorSubject<SelectionType> selectionTypeSubject_{SelectionType::deselect};
    // Has no value until bind() sends the empty selection; from then on late subscribers get the
    // latest one.
    rx::ReplaySubject<SecretAssetCells> selectedAssetsSubject_{1};
    rx::PublishSubject<rx::Unit> scrollToTopSubject_;
    rx::ReplaySubject<std::shared_ptr<InformationViewPresentable>> permissionsSubject_{1};
    // From the remove-or-keep answer until the import is stored, while the loading overlay is up.
    rx::BehaviorSubject<bool> isImportingSubject_{false};
    // The last non-empty pick, kept until the next one.
    std::vector<photosui::PickerResult> picked_;
    // The latest answer; a running import keeps to the copy in its job.
    bool deleteAfterPicking_ = false;
};

}  // namespace vevizor
