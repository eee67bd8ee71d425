/*
 * Turns the vault screen's taps into streams for the view and into changes to the stored items.
 * The constructor wires the outputs and bind() adds the subscriptions that change state; make()
 * runs the two in that order. The select mode, the cell list and the selection live in subjects
 * these subscriptions share, so one index path previews a cell or toggles it depending on the
 * mode. An import goes from pickerDidFinishPicking() through the remove-or-keep answer to
 * startImport(), importPickedResults() on a global queue and finishImport() on main. The grid's
 * list comes from the provider's assetsSubject(), not from the import itself.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/Storage/SecretStorageViewModel.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchGroup.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/PhotosUI/UniformType.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "Vevizor_Nimbora/Views/InformationView.hpp"
#include "Vevizor_Nimbora/Views/LoaderView.hpp"

namespace vevizor {

namespace {

using Cells = SecretAssetCells;

// Keeps the plain flag and its subject in step: the flag is for code that reads the cell later,
// the subject for whoever is bound to it now. Changing one without the other would leave a reused
// cell model out of date.
void setCheckboxHidden(const std::shared_ptr<SecretAssetCellViewModel>& cell, bool hidden) {
    cell->isCheckboxHidden = hidden;
    cell->isCheckboxHiddenSubject.onNext(hidden);
}

}  // namespace

// One import: the picked results and, as they are stored, the copies with the item each came from.
struct SecretStorageViewModel::Import {
    struct Stored {
        StorageAsset asset;
        // Empty when the picker gave no asset identifier; such a copy has no known original, so
        // finishImport() has nothing to delete for it.
        std::optional<std::string> localIdentifier;
        // A live photo keeps only its still in the vault, so its original must not be deleted.
        bool keepsOriginal = false;
    };
    std::vector<photosui::PickerResult> results;
    bool deleteAfterPicking = false;
    // Guards stored while the load callbacks append to it.
    std::mutex mutex;
    std::vector<Stored> stored;
    std::shared_ptr<foundation::DispatchGroup> group = std::make_shared<foundation::DispatchGroup>();

    // Takes the result of a save as it is: an empty asset means that nothing was stored, so the
    // item is left out and its original is never put up for deletion.
    void add(std::optional<StorageAsset> asset, const std::optional<std::string>& id, bool keepsOriginal) {
        if (!asset) return;
        std::lock_guard lock(mutex);
        stored.push_back({std::move(*asset), id, keepsOriginal});
    }
};

// The null library stands for the shared one, which pickerConfiguration() and
// importPickedResults() fall back to.
SecretStorageViewModel::Sources SecretStorageViewModel::deviceSources() {
    return {[] { return Permissions::requestPhotoLibraryAccessSilently(); }, PinStorage::standard().pinSetObservable(),
            nullptr};
}

std::shared_ptr<SecretStorageViewModel> SecretStorageViewModel::make(std::shared_ptr<SecretStorageProvidable> provider,
                                                                     Sources sources) {
    auto viewModel = std::make_shared<SecretStorageViewModel>(std::move(provider), std::move(sources));
    // bind() asks for a weak pointer to this object, so it runs once a shared_ptr owns it and not
    // from the constructor.
    viewModel->bind();
    return viewModel;
}

SecretStorageViewModel::SecretStorageViewModel(std::shared_ptr<SecretStorageProvidable> provider, Sources sources)
    : secretStorageProvider_(std::move(provider)), sources_(std::move(sources)) {
    // Holds its own copy of the tap input, so the streams built from it do not refer back to the
    // view model.
    auto tapped = [taps = input.tap](Tap tap) {
        return taps.filter([tap](const Tap& t) { return t == tap; }).map([](const Tap&) { return rx::Unit{}; });
    };
    auto& presentation = output.presentation;
    // The flag is read at the moment of the tap: with a PIN set the lock tap leads to switchOff,
    // without one to set. A tap that comes before pinSet has given a value produces nothing.
    presentation.pin = tapped(Tap::lock).withLatestFrom(sources_.pinSet).map([](const bool& pinSet) {
        return pinSet ? PINMode::switchOff : PINMode::set;
    });
    auto selectedAssets = selectedAssetsSubject_;
    auto features = input.toolbarFeature;
    auto feature = [features](ToolbarFeature wanted) {
        return features.filter([wanted](const ToolbarFeature& f) { return f == wanted; });
    };
    // The text counts the selection as it stands at the tap, so three selected cells give
    // deleteItems(3). Nothing is deleted here; that waits for deleteConfirmed in bind().
    presentation.delete_ = feature(ToolbarFeature::delete_).withLatestFrom(selectedAssets.asObservable()).map([](const Cells& cells) {
        return L10n::SecretStorage::deleteItems(static_cast<int64_t>(cells.size()));
    });
    // Only files the vault holds as its own are handed on: a link is never shared.
    presentation.shareActivity = feature(ToolbarFeature::export_)
                                     .withLatestFrom(selectedAssets.asObservable())
                                     .map([vault = secretStorageProvider_](const Cells& cells) {
                                         // Builds the list in selection order and drops each cell
                                         // without a vault file. If none is left, the filter below
                                         // swallows the tap and no share sheet is asked for.
                                         std::vector<foundation::URL> urls;
                                         for (const auto& cell : cells)
                                             if (vault->vaultFile(cell->mediaType.url())) urls.push_back(cell->mediaType.url());
                                         return urls;
                                     })
                                     .filter([](const std::vector<foundation::URL>& urls) { return !urls.empty(); });
    auto dataSource = dataSourceSubject_;
    auto mode = selectionTypeSubject_;
    // The counterpart of the toggle in bind(): both listen to the same index paths, and the mode
    // lets just one of them act.
    presentation.preview = input.selectedIndexPath
                               .filter([mode](const foundation::IndexPath&) { return mode.value() == SelectionType::deselect; })
                               .compactMap([dataSource](const foundation::IndexPath& path) -> std::optional<std::shared_ptr<SecretAssetCellViewModel>> {
                                   const auto cells = dataSource.value();
                                   // The path may belong to a list that has since shrunk. With
                                   // five cells, item 4 is the last one accepted and item 5 is
                                   // dropped.
                                   if (path.item < 0 || path.item >= static_cast<int64_t>(cells.size())) return std::nullopt;
                                   return cells[path.item];
                               });
    auto self = this;
    // The configuration is built once, while the constructor runs, and each addMedia tap hands out
    // that same value.
    presentation.picker.configuration = tapped(Tap::addMedia).map([config = self->pickerConfiguration()](const rx::Unit&) { return config; });
    presentation.picker.alert = pickerAlertSubject_;
    presentation.settings = permissionsSettingsTapSubject_;
    output.permissions = permissionsSubject_;
    output.isPinSet = sources_.pinSet;
    // Follows the list, so the select button goes away when the last item is removed and comes
    // back with the first one added.
    output.isSelectHidden = dataSourceSubject_.map([](const Cells& cells) { return cells.empty(); });
    output.scrollToTop = scrollToTopSubject_;
    output.selectTitle = selectionTypeSubject_.map([](const SelectionType& type) {
        return type == SelectionType::deselect ? L10n::Reusable::select() : L10n::Optimize::Button::Title::deselectAll();
    });
    output.selectionType = selectionTypeSubject_;
    output.selectedAssets = selectedAssetsSubject_;
    output.dataSource = dataSourceSubject_;
}

photosui::PickerConfiguration SecretStorageViewModel::pickerConfiguration() const {
    photosui::PickerConfiguration configuration;
    configuration.photoLibrary = sources_.library ? sources_.library : photos::Library::shared();
    configuration.filter = photosui::PickerFilter::anyOf(true, true);
    configuration.selectionLimit = 20;
    configuration.preferredAssetRepresentationMode = photosui::AssetRepresentationMode::current;
    return configuration;
}

// Walks the whole list rather than keeping a separate record of taps, so the result follows the
// grid's order and not the order in which cells were tapped.
SecretAssetCells SecretStorageViewModel::selected() const {
    Cells picked;
    for (const auto& cell : dataSourceSubject_.value())
        if (cell->isSelected) picked.push_back(cell);
    return picked;
}

// Subscriptions that need the view model hold it weakly, since they sit in its own disposeBag and
// a strong reference would keep it alive. The others work through captured subjects.
void SecretStorageViewModel::bind() {
    std::weak_ptr<SecretStorageViewModel> weak = weakAs<SecretStorageViewModel>();
    auto dataSource = dataSourceSubject_;
    auto mode = selectionTypeSubject_;
    auto selectedAssets = selectedAssetsSubject_;

    input.tap
        .subscribe([mode](const Tap& tap) {
            // Other taps pass through here untouched; they are picked up by their own filters.
            if (tap == Tap::select) mode.onNext(SelectionType::select);
            if (tap == Tap::cancel) mode.onNext(SelectionType::deselect);
        })
        .disposed(disposeBag);
    input.tap.filter([](const Tap& tap) { return tap == Tap::openSettings; })
        .map([](const Tap&) { return rx::Unit{}; })
        .subscribe(permissionsSettingsTapSubject_.asObserver())
        .disposed(disposeBag);
    input.tap.filter([](const Tap& tap) { return tap == Tap::alertRemove || tap == Tap::alertKeepBoth; })
        .subscribe([weak](const Tap& tap) {
            auto self = weak.lock();
            if (!self) return;
            // Must be set before startImport(), which copies the flag into the job.
            self->deleteAfterPicking_ = tap == Tap::alertRemove;
            self->startImport();
        })
        .disposed(disposeBag);

    // Every mode value, the first included, resets the checkboxes and the selection.
    selectionTypeSubject_
        .subscribe([dataSource, selectedAssets](const SelectionType& type) {
            for (const auto& cell : dataSource.value()) {
                setCheckboxHidden(cell, type == SelectionType::deselect);
                if (type == SelectionType::deselect) {
                    cell->isSelected = false;
                    cell->isSelectedSubject.onNext(false);
                }
            }
            // The mode subject replays its current value on subscription, so this runs at once and
            // gives the selection an empty first value. Without it, the withLatestFrom streams
            // would have nothing to combine with until a cell is tapped.
            selectedAssets.onNext({});
        })
        .disposed(disposeBag);

    // The stored list, on main where the selection lives: unselected cells. An item already listed
    // keeps its cell model, so the grid keeps its cell as it is (bound to that model) and inserts or
    // removes only what changed; each model serves one entry.
    secretStorageProvider_->assetsSubject()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([dataSource, mode, vault = secretStorageProvider_](const std::vector<StorageAsset>& assets) {
            // Indexes the present models by id. Each id maps to a list because the same id may
            // appear in more than one entry.
            std::unordered_map<foundation::UUID, Cells> listed;
            for (const auto& cell : dataSource.value()) listed[cell->uuid].push_back(cell);
            Cells cells;
            for (const auto& asset : assets) {
                std::shared_ptr<SecretAssetCellViewModel> cell;
                if (auto found = listed.find(asset.id()); found != listed.end()) {
                    auto& same = found->second;
                    // The id alone is not enough: an item whose kind or URL has changed gets a
                    // fresh model, because a kept one would still describe the old file.
                    auto kept = std::find_if(same.begin(), same.end(), [&](const auto& model) { return model->mediaType == asset; });
                    if (kept != same.end()) {
                        cell = *kept;
                        // Taken out so that it cannot serve twice. If A is listed once and the new
                        // list is A, A, the first entry keeps the model and the second gets a new
                        // one. Going from A, B to B, C keeps B's model, creates C's and drops A's.
                        same.erase(kept);
                    }
                }
                if (!cell) cell = std::make_shared<SecretAssetCellViewModel>(asset.id(), asset, *vault);
                if (cell->isSelected) {
                    cell->isSelected = false;
                    cell->isSelectedSubject.onNext(false);
                }
                // Items that arrive while the user is selecting must show their checkbox at once,
                // since no mode change will follow to reveal it.
                setCheckboxHidden(cell, mode.value() == SelectionType::deselect);
                cells.push_back(cell);
            }
            // Published after the loop, so observers get a complete list whose cells already have
            // the right state.
            dataSource.onNext(cells);
        })
        .disposed(disposeBag);

    input.selectedIndexPath
        .filter([mode](const foundation::IndexPath&) { return mode.value() == SelectionType::select; })
        .subscribe([weak, dataSource, selectedAssets](const foundation::IndexPath& path) {
            auto self = weak.lock();
            const auto cells = dataSource.value();
            if (!self || path.item < 0 || path.item >= static_cast<int64_t>(cells.size())) return;
            auto cell = cells[path.item];
            // A second tap on the same cell takes it out again. The flag has to change before
            // selected() is called, because that method reads it.
            cell->isSelected = !cell->isSelected;
            cell->isSelectedSubject.onNext(cell->isSelected);
            selectedAssets.onNext(self->selected());
        })
        .disposed(disposeBag);

    // Uses the latest published selection. The true passed to update() marks a removal, where the
    // import passes false.
    input.deleteConfirmed
        .withLatestFrom(selectedAssetsSubject_.asObservable())
        .subscribe([weak, mode](const Cells& cells) {
            auto self = weak.lock();
            if (!self) return;
            std::vector<StorageAsset> assets;
            for (const auto& cell : cells) assets.push_back(cell->mediaType);
            self->secretStorageProvider_->update(assets, true, [mode](bool) {
                // The completion may come on another thread, so the mode is changed on main. Going
                // back to deselect hides the checkboxes and empties the selection through the mode
                // subscription above.
                foundation::DispatchQueue::main()->async([mode] { mode.onNext(SelectionType::deselect); });
            });
        })
        .disposed(disposeBag);

    auto permissions = permissionsSubject_;
    auto settingsTaps = permissionsSettingsTapSubject_;
    auto check = sources_.checkPhotoLibraryAccess;
    // A new view event replaces a check still in progress, so a late answer to an earlier one is
    // ignored.
    viewObservable()
        .flatMapLatest([check](const rx::Unit&) { return check().observeOn(rx::MainScheduler::instance()); })
        .subscribe([permissions, settingsTaps](const bool& granted) {
            if (granted) return;
            auto model = std::make_shared<InformationViewModel>();
            model->title_ = L10n::Permission::Denied::Photos::Information::title();
            model->subTitle_ = L10n::Permission::Denied::Photos::Information::detail();
            model->animationName_ = "permissionsEmptyState";
            model->buttonTitle_ = L10n::Button::Title::settings();
            // The button feeds the same subject as the openSettings tap, so presentation.settings
            // and the analytics stream see both.
            model->buttonTapObserver_ = settingsTaps.asObserver();
            permissions.onNext(model);
        })
        .disposed(disposeBag);
}

// ---- Import ----

void SecretStorageViewModel::pickerDidFinishPicking(photosui::PickerViewController&,
                                                    const std::vector<photosui::PickerResult>& results) {
    // An empty pick leaves picked_ as it was and sends an empty value, which the view can tell
    // apart from the question about the originals.
    if (results.empty()) return pickerAlertSubject_.onNext(std::nullopt);
    // Stored before the alert goes out, because the answer to it makes startImport() read picked_.
    picked_ = results;
    pickerAlertSubject_.onNext(rx::Unit{});
}

void SecretStorageViewModel::startImport() {
    // One import at a time; the pick stays until the next one, so each answer imports it.
    if (picked_.empty() || isImportingSubject_.value()) return;
    // The job takes its own copy of the pick and of the answer, so a later pick or answer cannot
    // alter an import that is under way.
    auto job = std::make_shared<Import>();
    job->results = picked_;
    job->deleteAfterPicking = deleteAfterPicking_;
    isImportingSubject_.onNext(true);
    // The loading overlay covers the screen until the import is stored; no tap reaches past it.
    auto config = MessageViewFactory::config(AlertType::center);
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    ui::MessagePresenter::shared().show(config, LoaderView::make());
    std::weak_ptr<SecretStorageViewModel> weak = weakAs<SecretStorageViewModel>();
    // The job is held strongly and the view model weakly: if the screen is gone before the queue
    // gets here, nothing is imported.
    foundation::DispatchQueue::global()->async([weak, job] {
        if (auto self = weak.lock()) self->importPickedResults(job);
    });
}

// Starts one load per result and returns without waiting for them. Each result enters the group
// once and leaves it once, on whichever path it takes; a missed leave would keep finishImport()
// from ever running. With three results, one of them without types, that one leaves at once and
// the group ends when the other two callbacks have left.
void SecretStorageViewModel::importPickedResults(const std::shared_ptr<Import>& job) {
    auto provider = secretStorageProvider_;
    auto library = sources_.library ? sources_.library : photos::Library::shared();
    for (const auto& result : job->results) {
        job->group->enter();
        auto leave = [job] { job->group->leave(); };
        const auto& itemProvider = result.itemProvider;
        const auto types = itemProvider ? itemProvider->registeredTypeIdentifiers() : std::vector<std::string>{};
        if (types.empty()) {
            leave();
            continue;
        }
        // The first registered type alone decides how the item is loaded.
        const auto type = types.front();
        const auto id = result.assetIdentifier;
        // Null when the picker gave no identifier or the library finds no such asset. The item can
        // still be imported as a file, then without a date.
        const auto original = id ? library->fetchAssets(std::vector<std::string>{*id})->firstObject() : nullptr;
        // The copy keeps the day the original was taken: the vault lists it by that day, not by the import's.
        const auto taken = original ? original->creationDate() : std::nullopt;
        const bool image = photosui::UniformType::conforms(type, photosui::UniformType::image);
        if (image || photosui::UniformType::conforms(type, photosui::UniformType::movie)) {
            // The copy is saved and added before leave(), so the group cannot finish with a file
            // still on its way. A failed load just leaves, and the other items go on.
            itemProvider->loadFileRepresentation(type, [job, provider, id, image, taken, leave](const std::optional<foundation::URL>& url,
                                                                                                std::exception_ptr error) {
                if (url && !error)
                    job->add(image ? provider->savePhoto(SecretStorage::Resource::fromURL(*url, taken)) : provider->saveVideo(*url, taken),
                             id, false);
                leave();
            });
        } else if (itemProvider->canLoadLivePhoto() && original) {
            // Reached when the first type is neither image nor movie. The still is requested from
            // the library asset, which is why this branch needs the original as well as a provider
            // that can load a live photo.
            photos::ImageManager::defaultManager()->requestImageDataAndOrientation(
                original, nullptr,
                [job, provider, id, taken, leave](std::optional<foundation::Data> data, std::string, int, const photos::ImageResultInfo&) {
                    if (data) job->add(provider->savePhoto(SecretStorage::Resource::fromData(std::move(*data), taken)), id, true);
                    leave();
                });
        } else {
            leave();
        }
    }
    std::weak_ptr<SecretStorageViewModel> weak = weakAs<SecretStorageViewModel>();
    // Registered after the loop, when each enter() has been made, so the group cannot count as
    // finished halfway through. If no item could be loaded, finishImport() still runs, with an
    // empty list, and takes the overlay down.
    job->group->notify(foundation::DispatchQueue::main(), [weak, job] {
        if (auto self = weak.lock()) self->finishImport(job);
    });
}

// Runs after the last leave(), so it reads stored without the mutex. The copies come in the order
// their loads finished, which may differ from the order of the pick.
void SecretStorageViewModel::finishImport(const std::shared_ptr<Import>& job) {
    std::vector<StorageAsset> assets;
    std::vector<std::string> originals;
    for (const auto& item : job->stored) {
        assets.push_back(item.asset);
        // An original is listed for deletion when the user chose removal, its identifier is known
        // and the vault holds the full item. For a photo with an identifier, a video without one
        // and a live photo, three assets are stored and one original is listed.
        if (job->deleteAfterPicking && item.localIdentifier && !item.keepsOriginal) originals.push_back(*item.localIdentifier);
    }
    std::weak_ptr<SecretStorageViewModel> weak = weakAs<SecretStorageViewModel>();
    auto provider = secretStorageProvider_;
    // The originals go only once their copies are listed in an index that reached the disk.
    provider->update(assets, false, [weak, provider, assets, originals](bool indexWritten) {
        foundation::DispatchQueue::main()->async([weak, provider, assets, originals, indexWritten] {
            // Comes before the check on the view model and uses the captured provider, so the
            // originals are dealt with even if the screen has closed.
            if (indexWritten) provider->deleteFromLibrary(originals);
            else if (!originals.empty()) foundation::debugPrint("The originals stay: the vault's index was not written");
            auto self = weak.lock();
            if (!self) return;
            self->addedItemsSubject_.onNext(assets);
            self->scrollToTopSubject_.onNext(rx::Unit{});
            // From here startImport() accepts a new answer again.
            self->isImportingSubject_.onNext(false);
            ui::MessagePresenter::shared().hideAll();
            // Not a success: the copies are listed only until the app ends, and the originals stayed.
            if (!indexWritten)
                self->configurateAlert(foundation::Error("SecretStorage", 1, "the vault's list of its items was not saved"),
                                       "secret_storage_screen");
        });
    });
}

// ---- Analytics ----

rx::Observable<SecretStorageAnalyticPresentable::Tap> SecretStorageViewModel::taps() const {
    using Out = SecretStorageAnalyticPresentable::Tap;
    // The two alert answers fall under default, because galleryAlertTaps() reports them.
    return input.tap.compactMap([](const Tap& tap) -> std::optional<Out> {
        switch (tap) {
            case Tap::lock: return Out::lock;
            case Tap::select: return Out::select;
            case Tap::cancel: return Out::cancel;
            case Tap::addMedia: return Out::addMedia;
            case Tap::openSettings: return Out::openSettings;
            default: return std::nullopt;
        }
    });
}

rx::Observable<bool> SecretStorageViewModel::isSelecting() const {
    return selectionTypeSubject_.map([](const SelectionType& type) { return type == SelectionType::select; });
}

rx::Observable<SecretStorageAnalyticPresentable::GalleryAlertTap> SecretStorageViewModel::galleryAlertTaps() const {
    using Out = GalleryAlertTap;
    return input.tap.compactMap([](const Tap& tap) -> std::optional<Out> {
        if (tap == Tap::alertRemove) return Out::remove;
        if (tap == Tap::alertKeepBoth) return Out::keepBoth;
        return std::nullopt;
    });
}

rx::Observable<SecretToolbarTap> secretToolbarTaps(const rx::Observable<ToolbarFeature>& features) {
    return features.compactMap([](const ToolbarFeature& feature) -> std::optional<SecretToolbarTap> {
        if (feature == ToolbarFeature::export_) return SecretToolbarTap::export_;
        if (feature == ToolbarFeature::delete_) return SecretToolbarTap::delete_;
        return std::nullopt;
    });
}

rx::Observable<SecretToolbarTap> SecretStorageViewModel::toolbarTaps() const { return secretToolbarTaps(input.toolbarFeature); }

// Counts what was stored, not what was picked: five picked items of which one failed to load give
// 4.
rx::Observable<int64_t> SecretStorageViewModel::addedItemCounts() const {
    return addedItemsSubject_.map([](const std::vector<StorageAsset>& items) { return static_cast<int64_t>(items.size()); });
}

// Fires on a refusal, since permissionsSubject_ gets no value when access is granted. That subject
// replays its last value, so a late subscriber still hears of it.
rx::Observable<rx::Unit> SecretStorageViewModel::noPhotoAccess() const {
    return permissionsSubject_.map([](const std::shared_ptr<InformationViewPresentable>&) { return rx::Unit{}; });
}

}  // namespace vevizor
